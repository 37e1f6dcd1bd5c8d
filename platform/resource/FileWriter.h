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
// Memory: a document is copied into a job of the writer's own, whose buffers are kept for the
// next write once the job's result is delivered; with callers that serialise into buffers of
// their own, a steady flow of saves allocates nothing on either thread.
//
// Threading: everything on the main thread; the worker only writes files.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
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
    // Called on the main thread with the file's path: whether the document (or a later one for
    // the same file that replaced it in the queue) is durably on disk.
    using Done = std::function<void(const std::string& fullPath, bool written)>;

    static FileWriter* getInstance();

    // Starts the worker; later writes are queued. Idempotent. Does nothing in a wasm build
    // without threads: writes stay immediate there. When the process ends, the worker
    // writes what is still queued before it stops (no result is delivered then).
    void start();
    // Writes what is queued, delivers the results and ends the worker: writes are immediate again.
    void stop();
    bool isStarted() const { return worker_.joinable(); }

    // Hands a copy of `data` over for `fullPath` (the caller may reuse its buffer at once).
    // Started: queued, true. Not started: written now, `done` called, and the write's result
    // returned.
    bool write(const std::string& fullPath, std::string_view data, Mode mode, Done done = {});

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
    // One document on its way, and then its result; kept for the next write once delivered.
    struct Job {
        std::string path;
        std::string data;
        Mode mode = Mode::Replace;
        std::vector<Done> done;
        bool written = false;
        std::string logLine;
    };
    using Jobs = std::list<Job>;

    FileWriter();
    ~FileWriter() = delete;
    void stopAtExit();
    void endWorker();
    void workerLoop();
    // A new free job, with room for a saved game.
    void addFreeJob();
    // A free job (a new one only when none is free) filled and put at the end of `into`; the
    // caller holds the lock.
    void fill(Jobs& into, const std::string& fullPath, std::string_view data, Mode mode, Done done);
    // Writes the job at the front of the queue; the caller holds `lock`, and nobody else writes.
    void writeFront(std::unique_lock<std::mutex>& lock);
    void run(Job& job);
    // Logs the jobs' lines and calls their `done`s, then frees them.
    void deliver(Jobs& jobs);
    // Back to the free jobs, buffers kept; takes the lock.
    void recycle(Jobs& jobs);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    // Jobs move between these lists and are never freed: handed over, written with their result
    // not yet delivered, and free for the next write.
    Jobs queue_;
    Jobs results_;
    Jobs free_;
    // One job is being written (by the worker or a flush): the next waits, so order holds.
    bool writing_ = false;
    bool held_ = false;
    bool stopping_ = false;
    unsigned long filesWritten_ = 0;
    std::thread worker_;
};

}  // namespace vt
