// Writes arbitrary bytes as the settings file and loads it: the store answers, keeps a copy of
// an unreadable file, and a flush writes a file that loads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "storage/UserDefault.h"

namespace {
void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietWithContent("settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vt::UserDefault* settings = vt::UserDefault::getInstance();
    const std::string path = vt::UserDefault::getFilePath();
    std::error_code ec;
    std::filesystem::remove(path + ".bad", ec);
    writeFile(path, data, size);
    settings->reload();
    const int before = settings->getIntegerForKey("gameOverCount", -7);
    settings->setIntegerForKey("fuzzKey", before);
    if (!settings->flush())
        std::abort();
    settings->reload();
    if (settings->getIntegerForKey("gameOverCount", -7) != before ||
        settings->getIntegerForKey("fuzzKey") != before)
        std::abort();
    return 0;
}
