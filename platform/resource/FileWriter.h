#pragma once
// FileWriter: the one background writer of the saved files. The main thread hands it a whole
// document; a worker thread replaces the file with FileUtils' crash-safe write (temp file, flush,
// rename, folder flush), so no flush to disk waits on the main thread.
//
// Order: documents reach the disk in the order they were handed over. A document for the file
// that is already last in line replaces that one's content (it would be overwritten at once):
// after a crash the disk always holds an ordered prefix of what was asked, never a later file
// without an earlier one.
//
// Until start() there is no worker: write() replaces the file at once on the calling thread and
// returns its result (tests and tools that read the file right after). Results, and the log lines
// of failed writes, reach the main thread through deliverResults() (each frame) and flush().
//
// Threading: everything on the main thread; the worker only writes files.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vt {

class FileWriter {
public:
    enum class Mode {
        Replace,
        // Nothing is written when the file already holds the document and its last write did not
        // fail (a failed folder flush leaves the bytes in place but not durable).
        ReplaceUnlessSame,
    };
    // Called on the main thread: whether the document (or a later one for the same file that
    // replaced it in the queue) is durably on disk.
    using Done = std::function<void(bool written)>;

    static FileWriter* getInstance();

    // Starts the worker; later writes are queued. Idempotent. Does nothing in a wasm build
    // without threads: writes stay immediate there. When the process ends, the worker
    // writes what is still queued before it stops (no result is delivered then).
    void start();
    // Writes what is queued, delivers the results and ends the worker: writes are immediate again.
    void stop();
    bool isStarted() const { return worker_.joinable(); }

    // Hands `data` over for `fullPath`. Started: queued, true. Not started: written now, `done`
    // called, and the write's result returned.
    bool write(const std::string& fullPath, std::string data, Mode mode, Done done = {});

    // Returns once everything handed over is on disk (jobs the worker has not begun are written
    // on this thread), then delivers the results, writing what their callers hand over in turn.
    // For exit and going to the background.
    void flush();
    // Logs the lines and calls the `done` of the writes finished since the last call.
    void deliverResults();

    // While held, the worker begins no job (flush still writes them): lets tests see the queue.
    void hold(bool held);
    std::size_t queuedJobs() const;
    // Files replaced so far (skipped unchanged documents not counted).
    unsigned long filesWritten() const;

private:
    struct Job {
        std::string path;
        std::string data;
        Mode mode = Mode::Replace;
        std::vector<Done> done;
    };
    struct Result {
        std::vector<Done> done;
        bool written = false;
        std::string logLine;
    };

    FileWriter();
    ~FileWriter() = delete;
    void stopAtExit();
    void endWorker();
    void workerLoop();
    // Takes the job at the front when no one else is writing; the caller holds the lock.
    Job takeFront();
    Result run(Job& job);
    void finish(Result result);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Job> queue_;
    std::vector<Result> results_;
    // One job is being written (by the worker or a flush): the next waits, so order holds.
    bool writing_ = false;
    bool held_ = false;
    bool stopping_ = false;
    unsigned long filesWritten_ = 0;
    std::thread worker_;
};

}  // namespace vt
