#pragma once
// FileUtils: the one door to the file system. Its own job is paths: the resource root, its
// search paths and the writable directory, and resolving content names against them. Reading a
// resolved file is FileReader's job, reading a property list PropertyList's, and replacing a
// file crash-safely AtomicFileWriter's; FileUtils hands each call on, so callers keep one door.
// Every POSIX call of the platform (outside the backends) lives behind these, so a phone port
// replaces their sources only.
//
// Lookup of a relative name: under each search path in the order added, then the root itself.
// A search path is taken relative to the root unless absolute. Absolute names are used as they
// are. Failures (missing file, unreadable file, malformed list) log one line and give an empty
// result; nothing here throws or aborts.
// Main thread, except the read functions, which are safe from any thread once the paths are set,
// and the writable path and the writes, which any thread may use (the settings store is written
// from the host's threads too).
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "resource/AtomicFileWriter.h"
#include "resource/Value.h"

namespace vt {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Directory that relative names resolve against; stored absolute with a trailing '/'. An
    // empty string means the current directory.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return root_; }

    // Directory for saves and settings; created (with parents) when missing and stored with a
    // trailing '/'. Temp files of writes cut short by a crash are removed from it. False + log
    // when it cannot be created (the path is still kept).
    bool setWritablePath(const std::string& dir);
    // Ends in '/'. Until a runtime sets one: "<system temp>/vantrel/", so a stray test never
    // writes into the player's real data directory.
    std::string getWritablePath() const;
    // The same into `into`, replacing what it held: no allocation once it has held the path.
    void getWritablePath(std::string& into) const;
    // True once a runtime has set a writable path (the default is only a stand-in).
    bool hasWritablePath() const;

    // Appended after the existing ones; a duplicate is ignored. Stored with a trailing '/'.
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Absolute, normalised path of an existing regular file, "" when none is found (no log:
    // callers that need the file log with their own context).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // What lies at `fullPath` when it is there but is no regular file: "a folder", "a device",
    // "a pipe", "a socket", or "a link to " one of those or to "nothing". "" when nothing is
    // there, or a regular file (or a link to one). No log; never opens the entry.
    std::string describeNonRegularFile(const std::string& fullPath) const;
    bool isAbsolutePath(const std::string& path) const;
    // Folder part of a path including the trailing '/', "" for a bare name.
    static std::string directoryOf(const std::string& path);

    // Whole-file reads; a missing or unreadable file gives an empty result and a log line.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<std::uint8_t> getDataFromFile(const std::string& name) const;

    // An XML property list whose root is a dict: dict, array, string, integer, real, true and
    // false are read (nested freely); date and data elements are skipped. Missing or malformed
    // files log and give an empty map.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueMap getValueMapFromData(const char* data, std::size_t size) const;

    // Replaces `fullPath` atomically (AtomicFileWriter): after a crash at any moment the file
    // holds either the old or the new content in full. On failure the old file is kept, the
    // temp file removed, a line logged and false returned. When only the final flush of the
    // folder fails, the new content is in place but not yet durable: false and a line too.
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    // The same write, for a worker thread: the line it would log (a failure, or a file written
    // again after failures) goes into `logLine` instead ("" when none), for the main thread.
    bool writeStringToFile(const std::string& data, const std::string& fullPath, std::string& logLine) const;
    // Told of every write above once it has ended, written or not, on the thread that wrote (a
    // page copies its saved folder to lasting storage after each). One observer; empty removes it.
    using WriteObserver = std::function<void(const std::string& fullPath, bool written)>;
    void setWriteObserver(WriteObserver observer);
    // True when `fullPath` is a regular file holding exactly `data`. No log.
    bool fileHolds(const std::string& fullPath, const std::string& data) const;
    // True while the last write to `fullPath` failed (its content may not be durable).
    bool isWriteFailing(const std::string& fullPath) const;

    // Creates the folder and its parents; true when it exists afterwards.
    bool createDirectory(const std::string& dir) const;

    // Back to the start-up state: root "", no search paths, default writable path (tests).
    void reset();

private:
    FileUtils() = default;
    std::string candidate(const std::string& dir, const std::string& name) const;

    std::string root_;
    std::vector<std::string> searchPaths_;
    // Guards the writable path, which writes from any thread read.
    mutable std::mutex pathMutex_;
    std::string writablePath_;
    WriteObserver writeObserver_;  // guarded by pathMutex_ too
    // Mutable: writing changes only its record of failing targets.
    mutable AtomicFileWriter writer_;
    bool written(const std::string& fullPath, bool ok) const;
};

}  // namespace vt
