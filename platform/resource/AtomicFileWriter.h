#pragma once
// AtomicFileWriter: replaces whole files so that a crash or power cut at any moment leaves
// either the old or the new content in full. Each write goes to a temp file beside the target
// (".NAME.tmp.XXXXXX"), is flushed to disk, renamed over the target, and the folder is flushed.
// It remembers which targets' last write failed, so a full disk logs one line, not one a frame.
// Any thread.
#include <cstddef>
#include <mutex>
#include <set>
#include <string>

namespace vt {

class AtomicFileWriter {
public:
    // On failure the old file is kept, the temp file removed and false returned; the line that
    // says so goes to the log, or into `*logLine` when it is not null (a worker hands its lines
    // to the main thread). When only the folder flush fails, the new content is in place but
    // not yet durable: false and a line too. A target written again after failures gets a line.
    bool write(const char* data, std::size_t size, const std::string& fullPath, std::string* logLine);
    // True while the last write to `fullPath` failed.
    bool isFailing(const std::string& fullPath) const;
    // Removes temp files that writes cut short by a crash left in `dir`.
    void removeStaleTempFiles(const std::string& dir) const;

private:
    // Says whether the last write to `fullPath` failed; true when that changed.
    bool noteFailed(const std::string& fullPath, bool failed);

    mutable std::mutex mutex_;
    // Targets whose last write failed; their failure was logged once.
    std::set<std::string> failing_;
};

}  // namespace vt
