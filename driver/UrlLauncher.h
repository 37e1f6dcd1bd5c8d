#pragma once
// Opens a web address with the desktop's opener (xdg-open) in a child process, without a shell,
// so no character of the address is ever interpreted. Never waits on the calling thread: the
// child is reaped by a small thread of its own.
#include <chrono>
#include <string>
#include <vector>

namespace vt {

class UrlLauncher {
public:
    // The program that receives the address as its only argument; looked up in PATH. Empty:
    // nothing is launched (the call is still logged by the desktop host).
    static void setProgram(std::string program);
    // With no graphical session (neither DISPLAY nor WAYLAND_DISPLAY) the desktop's opener would
    // fall back to a text browser that takes over the terminal, so by default nothing is opened
    // then. Tests with a stand-in opener turn this off.
    static void setRequireGraphicalSession(bool require);

    // Starts `program url`; false + log when the address is not http(s) or the start fails.
    static bool open(const std::string& url);
    // Starts argv[0] with the arguments as they are (no shell) and standard input from
    // /dev/null; false + log on failure.
    static bool spawnDetached(const std::vector<std::string>& argv);
    // Waits until every started child has ended; false on time-out (tests).
    static bool waitForChildren(std::chrono::milliseconds timeout);
};

}  // namespace vt
