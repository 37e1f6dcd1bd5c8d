// vantrel: the desktop game, or with --headless the scripted driver that tests and tools use.
#include <cstdio>

#include "CommandLine.h"
#include "HeadlessDriver.h"
#include "app/Version.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = CommandLine::parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "vantrel: %s\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("vantrel %s\n", vt::buildVersion());
        return 0;
    }
    HeadlessDriver driver(*options);
    return driver.run();
}
