// Quitting while telemetry requests are still in flight: the HTTP worker is cancelled and joined
// before the game is torn down, so every way out returns 0 with no sanitizer report, whatever
// the server does (never answers, drips, or shows a certificate that nobody signed).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "../net/TestHttpServer.h"
#include "GameProcess.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using vttest::TestHttpServer;

// scripts/soak asks for 100.
int tries(int fallback) {
    const char* asked = std::getenv("VANTREL_SOAK_QUITS");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : fallback;
}

// Starts a program found on PATH with its output thrown away; 0 when it cannot be started.
pid_t spawnQuiet(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return err == 0 ? pid : 0;
}

bool listening(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(s);
    return ok;
}

// `openssl s_server` with a throw-away self-signed certificate: libcurl refuses it in the
// handshake, after loading the system's authorities.
class SelfSignedTlsServer {
public:
    explicit SelfSignedTlsServer(const std::string& dir) {
        const std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
        const pid_t made = spawnQuiet({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                       key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1"});
        if (!made || gameprocess::wait(made) != 0)
            return;
        port_ = TestHttpServer::refusingPort();
        pid_ = spawnQuiet({"openssl", "s_server", "-quiet", "-www", "-accept",
                           "127.0.0.1:" + std::to_string(port_), "-cert", cert, "-key", key});
        for (int i = 0; pid_ && i < 500 && !listening(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (pid_ && !listening(port_))
            stop();
    }
    ~SelfSignedTlsServer() { stop(); }
    bool running() const { return pid_ != 0; }
    std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

private:
    void stop() {
        if (!pid_)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    int port_ = 0;
    pid_t pid_ = 0;
};

enum class Server { HttpNeverAnswers, HttpDrips, HttpsNeverAnswers, HttpsSelfSigned };

struct Servers {
    explicit Servers(Server kind, const std::string& dir) : kind(kind) {
        if (kind == Server::HttpDrips)
            plain.setMode(TestHttpServer::Mode::Trickle);
        else if (kind != Server::HttpsSelfSigned)
            plain.setMode(TestHttpServer::Mode::Hang);
        if (kind == Server::HttpsSelfSigned)
            tls = std::make_unique<SelfSignedTlsServer>(dir);
    }
    bool ready() const { return !tls || tls->running(); }
    std::string url() const {
        if (tls)
            return tls->baseUrl();
        std::string base = plain.baseUrl();
        // TLS to a server that never says a word: the request waits in the handshake.
        return kind == Server::HttpsNeverAnswers ? "https" + base.substr(4) : base;
    }
    Server kind;
    TestHttpServer plain;
    std::unique_ptr<SelfSignedTlsServer> tls;
};

class QuitWithRequestsInFlight : public testing::TestWithParam<Server> {};

// Each try quits a frame or a few after start-up, by one of the headless ways out: the quit
// command, the end of the script, the --frames limit.
TEST_P(QuitWithRequestsInFlight, EveryHeadlessWayOutReturnsZero) {
    const std::string work = gameprocess::freshFolder("quit-work", false);
    Servers servers(GetParam(), work);
    if (!servers.ready())
        GTEST_SKIP() << "openssl cannot make or serve a certificate here";
    const int n = tries(6);
    int zeros = 0;
    for (int i = 0; i < n; ++i) {
        const std::string script = work + "/script.txt", trace = work + "/trace.jsonl",
                          err = work + "/err.txt";
        const int frames = i % 5;
        std::vector<std::string> args = {"--data-dir", work + "/data",    "--trace",
                                         trace,        "--telemetry-url", servers.url()};
        switch (i % 3) {
            case 0:
                std::ofstream(script) << "frames " << frames << "\nquit\n";
                break;
            case 1:
                std::ofstream(script) << "frames " << frames << "\n";
                break;
            case 2:
                std::ofstream(script) << "# --frames ends this run\n";
                break;
        }
        args.insert(args.end(), {"--script", script});
        if (i % 3 == 2)
            args.insert(args.end(), {"--frames", std::to_string(frames + 1)});
        const int code = gameprocess::run(gameprocess::headless(args), "", err);
        const std::string errors = gameprocess::readFile(err);
        EXPECT_EQ(code, 0) << "try " << i << "\n" << errors.substr(0, 3000);
        EXPECT_FALSE(gameprocess::hasSanitizerReport(errors)) << "try " << i << "\n"
                                                              << errors.substr(0, 3000);
        int handedOver = 0;
        for (const auto& line : gameprocess::readTrace(trace))
            handedOver += gameprocess::isType(line, "http");
        EXPECT_GE(handedOver, 1) << "try " << i << ": start-up sends its reports";
        zeros += code == 0;
    }
    EXPECT_EQ(zeros, n);
    fs::remove_all(work);
}

const char* nameOf(Server server) {
    static const char* const names[] = {"HttpNeverAnswers", "HttpDrips", "HttpsNeverAnswers",
                                        "HttpsSelfSigned"};
    return names[static_cast<int>(server)];
}
void PrintTo(Server server, std::ostream* out) {
    *out << nameOf(server);
}
std::string serverName(const testing::TestParamInfo<Server>& info) {
    return nameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(Servers, QuitWithRequestsInFlight,
                         testing::Values(Server::HttpNeverAnswers, Server::HttpDrips,
                                         Server::HttpsNeverAnswers, Server::HttpsSelfSigned),
                         serverName);

// The window closes (SIGTERM reaches SDL as a quit) while the start-up reports wait on a
// server that never answers, in plain HTTP and in the TLS handshake. Only where the build has a
// window.
TEST(QuitTheWindowWithRequestsInFlight, ClosingTheWindowReturnsZero) {
    for (Server kind : {Server::HttpNeverAnswers, Server::HttpsNeverAnswers}) {
        const std::string work = gameprocess::freshFolder("quit-window-work", false);
        Servers servers(kind, work);
        const int n = tries(2);
        for (int i = 0; i < n; ++i) {
            const std::string err = work + "/err.txt";
            const std::size_t before = servers.plain.connections();
            std::vector<std::string> args = {VANTREL_EXECUTABLE, "--resources",  VANTREL_CONTENT_DIR,
                                             "--data-dir",       work + "/data", "--telemetry-url",
                                             servers.url()};
            const pid_t game = gameprocess::spawn(args, "", err, [] {
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
                setenv("SDL_AUDIODRIVER", "dummy", 1);
                // The software GL driver keeps allocations of its own until exit (reported from a
                // module already unloaded, so no suppression can name it); the game's own leaks
                // are checked by the headless cases above, which load no driver.
                setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            });
            // The server sees the connections of the start-up reports, then the window closes.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (servers.plain.connections() == before && std::chrono::steady_clock::now() < deadline &&
                   ::waitpid(game, nullptr, WNOHANG) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::kill(game, SIGTERM);
            const int code = gameprocess::wait(game);
            const std::string errors = gameprocess::readFile(err);
            if (code == 1 && errors.find("no window") != std::string::npos)
                GTEST_SKIP() << "no window with GL ES 2 here";
            EXPECT_EQ(code, 0) << servers.url() << " try " << i << "\n" << errors.substr(0, 3000);
            EXPECT_FALSE(gameprocess::hasSanitizerReport(errors)) << servers.url() << " try " << i << "\n"
                                                                  << errors.substr(0, 3000);
        }
        fs::remove_all(work);
    }
}

}  // namespace
