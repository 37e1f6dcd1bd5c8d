#include "resource/FileWriter.h"

#include <cstdlib>
#include <utility>

#include "base/Log.h"
#include "resource/FileUtils.h"

namespace vt {

namespace {
// The room a new job starts with: a saved game and the settings fit in it, so the buffers of
// the few jobs in use do not grow while the game is played.
constexpr std::size_t kPathRoom = 256;
constexpr std::size_t kDocumentRoom = 8192;
constexpr std::size_t kDoneRoom = 8;
// Jobs made at once: the game's file, the settings, the next game's file in line and one being
// written, so even the first saves of a run make none.
constexpr int kFirstJobs = 4;
}  // namespace

// Never destroyed: runtimes held in statics flush it while the process ends.
FileWriter* FileWriter::getInstance() {
    static FileWriter* instance = new FileWriter();
    return instance;
}

// FileUtils first, so it is there as long as the worker.
FileWriter::FileWriter() {
    FileUtils::getInstance();
    for (int i = 0; i < kFirstJobs; ++i) addFreeJob();
}

void FileWriter::addFreeJob() {
    Job& fresh = free_.emplace_back();
    fresh.path.reserve(kPathRoom);
    fresh.data.reserve(kDocumentRoom);
    fresh.done.reserve(kDoneRoom);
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
    Jobs undelivered;
    {
        std::lock_guard lock(mutex_);
        undelivered.splice(undelivered.end(), results_);
    }
    recycle(undelivered);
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

void FileWriter::fill(Jobs& into, const std::string& fullPath, std::string_view data, Mode mode, Done done) {
    if (free_.empty())
        addFreeJob();
    into.splice(into.end(), free_, free_.begin());
    Job& job = into.back();
    job.path.assign(fullPath);
    job.data.assign(data);
    job.mode = mode;
    if (done)
        job.done.push_back(std::move(done));
}

bool FileWriter::write(const std::string& fullPath, std::string_view data, Mode mode, Done done) {
    std::unique_lock lock(mutex_);
    if (!worker_.joinable()) {
        Jobs now;
        fill(now, fullPath, data, mode, std::move(done));
        lock.unlock();
        run(now.front());
        const bool written = now.front().written;
        deliver(now);
        return written;
    }
    if (!queue_.empty() && queue_.back().path == fullPath) {
        Job& last = queue_.back();
        last.data.assign(data);
        last.mode = mode;
        if (done)
            last.done.push_back(std::move(done));
        return true;
    }
    fill(queue_, fullPath, data, mode, std::move(done));
    lock.unlock();
    wake_.notify_one();
    return true;
}

void FileWriter::writeFront(std::unique_lock<std::mutex>& lock) {
    Jobs current;
    current.splice(current.end(), queue_, queue_.begin());
    writing_ = true;
    lock.unlock();
    run(current.front());
    lock.lock();
    writing_ = false;
    results_.splice(results_.end(), current);
    finished_.notify_all();
    wake_.notify_all();
}

void FileWriter::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // One writer at a time; stopping writes what is left, held or not, then ends.
        wake_.wait(lock, [this] { return !writing_ && (queue_.empty() ? stopping_ : !held_ || stopping_); });
        if (queue_.empty())
            return;
        writeFront(lock);
    }
}

void FileWriter::run(Job& job) {
    FileUtils* files = FileUtils::getInstance();
    job.logLine.clear();
    if (job.mode == Mode::ReplaceUnlessSame && !files->isWriteFailing(job.path) &&
        files->fileHolds(job.path, job.data)) {
        job.written = true;
        return;
    }
    job.written = files->writeStringToFile(job.data, job.path, job.logLine);
    std::lock_guard lock(mutex_);
    ++filesWritten_;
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
        writeFront(lock);
    }
}

void FileWriter::deliverResults() {
    Jobs finished;
    {
        std::lock_guard lock(mutex_);
        if (results_.empty())
            return;
        finished.splice(finished.end(), results_);
    }
    deliver(finished);
}

void FileWriter::deliver(Jobs& jobs) {
    for (const Job& job : jobs) {
        if (!job.logLine.empty())
            log("%s", job.logLine.c_str());
        for (const Done& d : job.done) d(job.path, job.written);
    }
    recycle(jobs);
}

void FileWriter::recycle(Jobs& jobs) {
    for (Job& job : jobs) {
        job.done.clear();
        job.logLine.clear();
        job.written = false;
    }
    std::lock_guard lock(mutex_);
    free_.splice(free_.end(), jobs);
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
