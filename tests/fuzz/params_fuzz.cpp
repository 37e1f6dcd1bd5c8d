// Feeds arbitrary bytes to the online-parameter answer: an answer that is not a JSON object
// changes nothing, and the leading-number reader never leaves the int range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "NetLogTool.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietWithContent("params");
    fuzz::runtime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    NetLogTool* tool = NetLogTool::getInstance();
    tool->applyParameters(R"({"bonus_l":"1","bonus_g":"2","bonus_b":"3"})");
    tool->applyParameters(body);
    if (body.empty() || body.find('{') == std::string::npos) {
        if (tool->getLBM() != 1 || tool->getGBM() != 2 || tool->getBBM() != 3)
            std::abort();
    }
    (void)NetLogTool::parseLeadingInt(body);
    return 0;
}
