// https:// is verified as libcurl does by default: a server with a certificate that no
// authority signed is refused. The server is Python's, with a throw-away certificate.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "base/RefPtr.h"
#include "net/HttpClient.h"
#include "render/NullRenderer.h"
#include "scene/Director.h"

// POSIX leaves this declaration to the program. Passing it on gives the children the same
// environment as the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts argv with its standard output on a pipe; returns the pid (0 on failure).
pid_t spawnWithPipe(const std::vector<std::string>& argv, int* readFd, bool quiet = false) {
    int fds[2];
    if (::pipe(fds) != 0)
        return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe's write end becomes standard output, and the read end, which only the
    // parent uses, is closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // These pointers refer to the strings in argv, which must stay unchanged until the spawn call
    // returns. The array has to end with a null pointer.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number directly instead of setting
    // errno.
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    // The parent then closes its copy of the write end. If it stayed open, a read would not see
    // end of file when the child exits, and waiting for the port could block forever.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        return 0;
    }
    *readFd = fds[0];
    return pid;
}

// Waits for the command and reports whether it exited with status 0; death by signal counts as
// failure. The pipe is never read, so this suits commands that print little to standard output.
bool run(const std::vector<std::string>& argv) {
    int fd = -1;
    const pid_t pid = spawnWithPipe(argv, &fd, true);
    if (!pid)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fd);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(HttpsVerification, ASelfSignedServerIsRefused) {
    // The process id keeps test runs at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("vantrel-tls-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string cert = (dir / "cert.pem").string();
    const std::string key = (dir / "key.pem").string();
    if (!run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
              "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"})) {
        GTEST_SKIP() << "openssl is not available";
    }
    // Port 0 lets the system pick a free port, which the script prints. The flush is needed
    // because output to a pipe is buffered and serve_forever does not return.
    const std::string server =
        "import http.server, ssl, sys\n"
        "srv = http.server.HTTPServer(('127.0.0.1', 0), http.server.BaseHTTPRequestHandler)\n"
        "ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
        "ctx.load_cert_chain(sys.argv[1], sys.argv[2])\n"
        "srv.socket = ctx.wrap_socket(srv.socket, server_side=True)\n"
        "print(srv.server_address[1], flush=True)\n"
        "srv.serve_forever()\n";
    int fd = -1;
    const pid_t pid = spawnWithPipe({"python3", "-c", server, cert, key}, &fd);
    if (!pid)
        GTEST_SKIP() << "python3 is not available";
    char buf[32] = {};
    // Blocks until the server prints its port or exits. The spare zero byte keeps the text
    // terminated for atoi, and no output gives port 0.
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    const int port = n > 0 ? std::atoi(buf) : 0;

    if (port > 0) {
        vt::NullRenderer renderer;
        vt::Director::getInstance()->setRenderer(&renderer);
        vt::HttpClient* client = vt::HttpClient::getInstance();
        client->setTimeouts(3000, 5000);
        bool done = false;
        std::string error;
        long code = -1;
        auto request = vt::RefPtr<vt::HttpRequest>::adopt(new vt::HttpRequest());
        request->setUrl("https://127.0.0.1:" + std::to_string(port) +
                        "/app/GetOnlineParameter.php?app_type=4");
        // Captures locals by reference, so the client is destroyed before this block ends.
        request->setResponseCallback([&](vt::HttpClient*, vt::HttpResponse* r) {
            done = true;
            error = r->getErrorBuffer();
            code = r->getResponseCode();
        });
        client->sendImmediate(request.get());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < end) {
            vt::Director::getInstance()->mainLoop(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(done);
        // The handshake failed before any HTTP reply; -1 would mean that the handler never ran.
        EXPECT_EQ(code, 0);
        EXPECT_NE(error.find("certificate"), std::string::npos) << error;
        vt::HttpClient::destroyInstance();
        // Ends the Director's use of the local renderer before it goes out of scope.
        vt::Director::getInstance()->reset();
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    ::close(fd);
    fs::remove_all(dir);
    // Checked last because ASSERT leaves the function at once, which would skip stopping the
    // server and removing the directory.
    ASSERT_GT(port, 0) << "the TLS server did not start";
}

}  // namespace
