#include "resource/FileWriter.h"

#include <cstdlib>

#include "base/Log.h"
#include "resource/FileUtils.h"

namespace vt {

// Never destroyed: runtimes held in statics flush it while the process ends.
FileWriter* FileWriter::getInstance() {
    static FileWriter* instance = new FileWriter();
    return instance;
}

// FileUtils first, so it is there as long as the worker.
FileWriter::FileWriter() {
    FileUtils::getInstance();
}

void FileWriter::start() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A wasm build without threads writes on the calling thread (the browser's files live in
    // memory until the page syncs them, so nothing waits on a disk).
    return;
#endif
    std::lock_guard lock(mutex_);
    if (worker_.joinable())
        return;
    // Registered after FileUtils was made, so this runs before it goes away.
    static const bool endsWithTheProcess = std::atexit([] { getInstance()->stopAtExit(); }) == 0;
    (void)endsWithTheProcess;
    stopping_ = false;
    worker_ = std::thread([this] { workerLoop(); });
}

// At exit nothing handed over is lost, but nothing is left to deliver the results to either.
void FileWriter::stopAtExit() {
    endWorker();
    std::lock_guard lock(mutex_);
    results_.clear();
}

void FileWriter::stop() {
    endWorker();
    flush();
}

// The worker writes what is left in its queue, then ends.
void FileWriter::endWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

bool FileWriter::write(const std::string& fullPath, std::string data, Mode mode, Done done) {
    std::unique_lock lock(mutex_);
    if (!worker_.joinable()) {
        lock.unlock();
        Job job{fullPath, std::move(data), mode, {}};
        if (done)
            job.done.push_back(std::move(done));
        Result result = run(job);
        if (!result.logLine.empty())
            log("%s", result.logLine.c_str());
        for (const Done& d : result.done) d(result.written);
        return result.written;
    }
    if (!queue_.empty() && queue_.back().path == fullPath) {
        Job& last = queue_.back();
        last.data = std::move(data);
        last.mode = mode;
        if (done)
            last.done.push_back(std::move(done));
        return true;
    }
    queue_.push_back(Job{fullPath, std::move(data), mode, {}});
    if (done)
        queue_.back().done.push_back(std::move(done));
    lock.unlock();
    wake_.notify_one();
    return true;
}

FileWriter::Job FileWriter::takeFront() {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    return job;
}

void FileWriter::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // One writer at a time; stopping writes what is left, held or not, then ends.
        wake_.wait(lock, [this] { return !writing_ && (queue_.empty() ? stopping_ : !held_ || stopping_); });
        if (queue_.empty())
            return;
        Job job = takeFront();
        lock.unlock();
        Result result = run(job);
        lock.lock();
        finish(std::move(result));
    }
}

void FileWriter::finish(Result result) {
    writing_ = false;
    results_.push_back(std::move(result));
    finished_.notify_all();
    wake_.notify_all();
}

FileWriter::Result FileWriter::run(Job& job) {
    FileUtils* files = FileUtils::getInstance();
    Result result;
    result.done = std::move(job.done);
    if (job.mode == Mode::ReplaceUnlessSame && !files->isWriteFailing(job.path) &&
        files->fileHolds(job.path, job.data)) {
        result.written = true;
        return result;
    }
    result.written = files->writeStringToFile(job.data, job.path, result.logLine);
    std::lock_guard lock(mutex_);
    ++filesWritten_;
    return result;
}

void FileWriter::flush() {
    std::unique_lock lock(mutex_);
    for (;;) {
        finished_.wait(lock, [this] { return !writing_; });
        if (queue_.empty()) {
            if (results_.empty())
                break;
            // A result's caller may hand over a document of its own: written before flush returns.
            lock.unlock();
            deliverResults();
            lock.lock();
            continue;
        }
        Job job = takeFront();
        lock.unlock();
        Result result = run(job);
        lock.lock();
        finish(std::move(result));
    }
}

void FileWriter::deliverResults() {
    std::vector<Result> results;
    {
        std::lock_guard lock(mutex_);
        if (results_.empty())
            return;
        results.swap(results_);
    }
    for (const Result& r : results) {
        if (!r.logLine.empty())
            log("%s", r.logLine.c_str());
        for (const Done& d : r.done) d(r.written);
    }
}

void FileWriter::hold(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    wake_.notify_all();
}

std::size_t FileWriter::queuedJobs() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

unsigned long FileWriter::filesWritten() const {
    std::lock_guard lock(mutex_);
    return filesWritten_;
}

}  // namespace vt
