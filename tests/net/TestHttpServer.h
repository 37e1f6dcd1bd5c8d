/*
 * Binds a loopback port in the constructor and leaves an acceptor thread to hand each accepted
 * connection to its own worker. A worker reads up to the blank line that ends the headers, records
 * the target, copies the scripted reply under mutex_ and then plays it without the lock. Tests set
 * the script with answer() or setMode() and can block in waitForRequests() until enough targets
 * have been recorded. The loops on both kinds of thread poll stopping_ in short waits, which lets
 * stop() join them.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: records every request path and answers as
// told — a body, nothing at all (hang), a trickle, or megabytes of garbage. One thread per
// connection; stop() (or the destructor) ends them all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vttest {

class TestHttpServer {
public:
    enum class Mode { Answer, Hang, Trickle, Garbage, CloseAtOnce };

    TestHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Lets the bind succeed on a port that an earlier connection still holds in TIME_WAIT.
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the kernel for any free port, so servers in parallel tests do not collide;
        // getsockname() then tells which one was given.
        addr.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 64);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket listens and the members, even those declared below
        // acceptor_, are constructed.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~TestHttpServer() { stop(); }

    // A port on which nothing listens (connections are refused).
    static int refusingPort() {
        // Binding without listen() yields a port number that was free a moment ago; once the
        // socket is closed a connect to it is refused.
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return ntohs(addr.sin_port);
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Sets mode, status and body under one lock, so a worker never pairs a new status with an old
    // body. Workers that have already copied the script keep the old one.
    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        mode_ = Mode::Answer;
        status_ = status;
        body_ = std::move(body);
    }
    // garbageBytes matters only to Mode::Garbage; the default is 4 * 1048576 = 4194304 bytes.
    // Status and body are left alone, so going back to Mode::Answer repeats the last answer()
    // given.
    void setMode(Mode mode, std::size_t garbageBytes = 4 << 20) {
        std::lock_guard lock(mutex_);
        mode_ = mode;
        garbageBytes_ = garbageBytes;
    }

    // Request targets ("/Device.php?...") in order of arrival.
    std::vector<std::string> paths() const {
        std::lock_guard lock(mutex_);
        return paths_;
    }
    // Connections accepted so far (a TLS client that never gets an answer sends no path).
    std::size_t connections() const { return connections_; }
    // Also restarts the count that waitForRequests() looks at, but not connections().
    void clearPaths() {
        std::lock_guard lock(mutex_);
        paths_.clear();
    }
    // Returns false if fewer than n targets are recorded when the timeout ends. The predicate is
    // tested before waiting, so requests that arrived earlier count and n = 0 returns at once.
    bool waitForRequests(std::size_t n, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, timeout, [&] { return paths_.size() >= n; });
    }

    void stop() {
        // The exchange makes a second call, such as the destructor's after an explicit stop(), do
        // nothing.
        if (stopping_.exchange(true))
            return;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // The acceptor goes first: after this join nobody can add to workers_.
        if (acceptor_.joinable())
            acceptor_.join();
        // Swapped out under the lock but joined without it, because a worker may still need mutex_
        // to get through serve().
        std::vector<Worker> workers;
        {
            std::lock_guard lock(mutex_);
            workers.swap(workers_);
        }
        for (auto& w : workers) w.thread.join();
    }

private:
    struct Worker {
        std::thread thread;
        // Shared by the thread and the list entry, so the flag stays at one address while the
        // vector moves or erases its entries.
        std::shared_ptr<std::atomic<bool>> done;
    };

    // Joins the connections that have ended, so a long run does not pile up threads.
    void reapFinishedWorkers() {
        // The caller holds mutex_. Joining under it cannot deadlock here, since done is set only
        // after serve() has returned and the thread needs the lock no more.
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (*it->done) {
                it->thread.join();
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void acceptLoop() {
        while (!stopping_) {
            pollfd p{listener_, POLLIN, 0};
            // The 50 ms limit bounds how long a stop goes unnoticed; timeouts and errors both
            // return to the loop test.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                continue;
            // Counted before a byte is read, so a client that connects and sends nothing still
            // shows up.
            ++connections_;
            std::lock_guard lock(mutex_);
            reapFinishedWorkers();
            auto done = std::make_shared<std::atomic<bool>>(false);
            workers_.push_back({std::thread([this, fd, done] {
                                    serve(fd);
                                    *done = true;
                                }),
                                done});
        }
    }

    // Waits up to 50 ms at a time so stop() is never kept waiting.
    bool sendAll(int fd, const char* data, std::size_t n) {
        // Returns true only when all n bytes went out; a send error or a stop with bytes left
        // gives false.
        while (n > 0 && !stopping_) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            // MSG_NOSIGNAL turns a write to a client that has hung up into an error return;
            // SIGPIPE would end the whole test process.
            const ssize_t k = ::send(fd, data, n, MSG_NOSIGNAL);
            if (k <= 0)
                return false;
            data += k;
            n -= static_cast<std::size_t>(k);
        }
        return n == 0;
    }

    void serve(int fd) {
        std::string request;
        char buf[4096];
        // Searches the whole buffer each time, so a terminator split between two reads is still
        // found. If the client closes early, the loop ends and the reply is attempted anyway.
        while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
            if (k <= 0)
                break;
            request.append(buf, static_cast<std::size_t>(k));
        }
        Mode mode;
        int status;
        std::string body;
        std::size_t garbage;
        {
            std::lock_guard lock(mutex_);
            // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving substr(4, 2) = "/a". With
            // fewer than two spaces nothing is recorded.
            const auto sp1 = request.find(' ');
            const auto sp2 = request.find(' ', sp1 + 1);
            if (sp1 != std::string::npos && sp2 != std::string::npos) {
                paths_.push_back(request.substr(sp1 + 1, sp2 - sp1 - 1));
            }
            mode = mode_;
            status = status_;
            body = body_;
            garbage = garbageBytes_;
        }
        arrived_.notify_all();
        switch (mode) {
            case Mode::Answer: {
                const std::string head = "HTTP/1.1 " + std::to_string(status) +
                                         " X\r\nContent-Length: " + std::to_string(body.size()) +
                                         "\r\nConnection: close\r\n\r\n";
                // The && skips the body when the head could not be sent.
                sendAll(fd, head.data(), head.size()) && sendAll(fd, body.data(), body.size());
                break;
            }
            // Holds the connection open until stop(), even if the client has left.
            case Mode::Hang:
                while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                break;
            case Mode::Trickle: {
                // At one byte per 50 ms the promised 100000 bytes would take over 80 minutes, so
                // the client's own time limit must end the transfer.
                const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
                sendAll(fd, head.data(), head.size());
                for (int i = 0; i < 100000 && !stopping_; ++i) {
                    if (!sendAll(fd, "{", 1))
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                break;
            }
            case Mode::Garbage: {
                // No Content-Length: the client only learns the size by reading.
                const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
                sendAll(fd, head.data(), head.size());
                // Whole chunks are sent, so the size rounds up to a multiple of 65536: the default
                // is exactly 64 chunks, a request for 1 byte sends 65536, and 0 sends only the
                // head.
                std::vector<char> chunk(64 * 1024);
                unsigned seed = 12345;
                // A fixed seed gives the same bytes in every run; unsigned arithmetic wraps by
                // definition, and the shift skips the low bits, which repeat quickly in such a
                // generator.
                for (auto& c : chunk) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
                for (std::size_t sent = 0; sent < garbage && !stopping_; sent += chunk.size()) {
                    if (!sendAll(fd, chunk.data(), chunk.size()))
                        break;
                }
                break;
            }
            // The request has been read and recorded by now; only the reply is missing.
            case Mode::CloseAtOnce:
                break;
        }
        ::close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> connections_{0};
    std::thread acceptor_;
    // Guards workers_, paths_ and the script fields below; mutable so that paths() can lock it
    // while const.
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Worker> workers_;
    std::vector<std::string> paths_;
    Mode mode_ = Mode::Answer;
    int status_ = 200;
    std::string body_ = "{}";
    std::size_t garbageBytes_ = 4 << 20;
};

}  // namespace vttest
