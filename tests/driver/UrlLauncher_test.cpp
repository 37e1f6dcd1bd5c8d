// The desktop's opener of web addresses: a child process without a shell, reached through the
// desktop host's openURL as the desktop executable wires it.
#include "UrlLauncher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "java/DesktopHost.h"
#include "java/JavaCaller.h"

namespace {

namespace fs = std::filesystem;

// The activity's class name with slashes, as JNI writes it; the call below is addressed to this
// class.
constexpr const char* kHost = "com/vantrel/game/VantrelActivity";

// A file that does not exist reads as an empty string, so an opener that never ran shows up as a
// mismatch with the address.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test an empty folder named after the process id, so parallel runs do not collide. The
// launcher's program and session rule are static and outlive a test, so TearDown puts back
// xdg-open and the session requirement.
class UrlLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vantrel-urllauncher-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        vt::DesktopHost::getInstance().reset();
        vt::JavaCaller::setHost(nullptr);  // no VM here: the desktop host answers
        // Lets the openers start on a machine with no display, such as a build server.
        vt::UrlLauncher::setRequireGraphicalSession(false);
    }
    void TearDown() override {
        vt::DesktopHost::getInstance().reset();
        vt::UrlLauncher::setProgram("xdg-open");
        vt::UrlLauncher::setRequireGraphicalSession(true);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(UrlLauncherTest, OpensTheStorePageWithoutAShell) {
    // A stand-in opener that writes the one argument it received.
    const fs::path opener = dir_ / "opener.sh";
    const fs::path out = dir_ / "opened.txt";
    const fs::path canary = dir_ / "canary";
    // printf '%s' adds no newline and interprets nothing in the address, so the file can be
    // compared with it byte for byte.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    vt::UrlLauncher::setProgram(opener.string());
    vt::DesktopHost::getInstance().setUrlOpener(vt::UrlLauncher::open);  // as the desktop wires it

    // A shell would run both the $(...) and the part after the semicolon, and either one creates
    // the canary file.
    const std::string url =
        "https://example.com/app?id=1&x=$(touch " + canary.string() + ");touch " + canary.string();
    vt::JavaCaller::callStaticVoidMethod(kHost, "openURL", "(Ljava/lang/String;)V", {url});
    // The opener runs as a separate process, so its output can be read only once it has ended.
    ASSERT_TRUE(vt::UrlLauncher::waitForChildren(std::chrono::seconds(5)));
    EXPECT_EQ(readFile(out), url);
    EXPECT_FALSE(fs::exists(canary)) << "the address went through a shell";
}

TEST_F(UrlLauncherTest, RefusesAddressesThatAreNotWebPages) {
    const fs::path opener = dir_ / "opener.sh";
    const fs::path out = dir_ / "opened.txt";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    vt::UrlLauncher::setProgram(opener.string());
    // "--help" matters because the opener would read it as an option, not as an address.
    for (const char* url : {"file:///etc/passwd", "--help", "", "javascript:alert(1)"}) {
        EXPECT_FALSE(vt::UrlLauncher::open(url)) << url;
    }
    // Gives a child started by mistake time to write its file; without the wait the next check
    // could pass too early.
    ASSERT_TRUE(vt::UrlLauncher::waitForChildren(std::chrono::seconds(5)));
    EXPECT_FALSE(fs::exists(out));
    vt::UrlLauncher::setProgram((dir_ / "no-such-program").string());
    // A good address, but a program that cannot be started: the failure reaches the caller as
    // false.
    EXPECT_FALSE(vt::UrlLauncher::open("https://example.com"));

    // Without a graphical session the real opener is never started.
    vt::UrlLauncher::setProgram(opener.string());
    vt::UrlLauncher::setRequireGraphicalSession(true);
    const char* display = std::getenv("DISPLAY");
    // Copied because the pointer from getenv may not survive the unsetenv that follows.
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string savedWayland = wayland ? wayland : "";
    ::unsetenv("WAYLAND_DISPLAY");
    // The address is good and the opener works, so only the missing session can be the reason for
    // the refusal.
    EXPECT_FALSE(vt::UrlLauncher::open("https://example.com"));
    // Restored only if it was set before: an unset variable must stay unset, not come back as an
    // empty one.
    if (display)
        ::setenv("DISPLAY", saved.c_str(), 1);
    if (wayland)
        ::setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
    ASSERT_TRUE(vt::UrlLauncher::waitForChildren(std::chrono::seconds(5)));
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
