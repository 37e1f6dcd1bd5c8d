#pragma once
// Runs the real executable as a child process with its output in files, for the soak and
// fault-injection tests (which need the summary line, the sanitizer's report, or a kill).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gameprocess {

// `vantrel --headless` with the test's content, then `args`.
inline std::vector<std::string> headless(std::vector<std::string> args) {
    std::vector<std::string> all = {VANTREL_EXECUTABLE, "--headless", "--resources", VANTREL_CONTENT_DIR};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// Starts the child with stdout and stderr in files ("" for /dev/null); `inChild` runs in the
// child just before exec (resource limits, signal dispositions).
inline pid_t spawn(std::vector<std::string> args, const std::string& out, const std::string& err,
                   const std::function<void()>& inChild = {}) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int o = open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.empty() ? "/dev/null" : err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        if (inChild)
            inChild();
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// The exit code, or 128 + the signal that ended the child.
inline int wait(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline int run(std::vector<std::string> args, const std::string& out, const std::string& err) {
    return wait(spawn(std::move(args), out, err));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The JSON objects of a trace; a line cut short by a kill is left out.
inline std::vector<rapidjson::Document> readTrace(const std::string& path) {
    std::vector<rapidjson::Document> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        rapidjson::Document doc;
        doc.Parse(line.c_str());
        if (!doc.HasParseError() && doc.IsObject() && doc.HasMember("type"))
            lines.push_back(std::move(doc));
    }
    return lines;
}

inline bool isType(const rapidjson::Document& line, const char* type) {
    return std::string(line["type"].GetString()) == type;
}

// Polls the trace a running child writes until a line is `wanted` (for about a minute at most);
// `out` is the last such line then. False when none came.
inline bool awaitLine(const std::string& trace, const std::function<bool(const rapidjson::Document&)>& wanted,
                      rapidjson::Document& out) {
    for (int polls = 0; polls < 60000; ++polls) {
        bool found = false;
        for (auto& line : readTrace(trace)) {
            if (wanted(line)) {
                out = std::move(line);
                found = true;
            }
        }
        if (found)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// What AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer print when they find something.
inline bool hasSanitizerReport(const std::string& err) {
    return err.find("ERROR: AddressSanitizer") != std::string::npos ||
           err.find("ERROR: LeakSanitizer") != std::string::npos ||
           err.find("runtime error:") != std::string::npos;
}

// A fresh folder; in memory where the system has such a place, because soak runs save
// thousands of times and the disk's flushes would only slow them down.
inline std::string freshFolder(const std::string& name, bool inMemory) {
    std::filesystem::path base = inMemory && std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::filesystem::path dir = base / ("vantrel-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace gameprocess
