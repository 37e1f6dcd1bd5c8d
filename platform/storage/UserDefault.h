#pragma once
// UserDefault: the settings store, integer values by key, kept in "UserDefault.json" in the
// writable directory.
//
// The file is read on first use. A file that cannot be read as settings (bad JSON, wrong types)
// is logged and copied to "UserDefault.json.bad" before anything overwrites it; readable keys
// are kept. A folder, device or dangling link in its place is logged and never opened: no
// settings, replaced by the next flush. Changes live in memory until flush(), which replaces
// the file crash-safely, or flushInBackground(), which has the FileWriter's worker replace it.
// Either way the file ends with the newest values handed over. Once the store holds its keys,
// setting them and flushing in the background allocate nothing: the document is written into a
// buffer kept for the next one, which the writer copies into a job of its own.
// When the writable path changes, the next use reads the file there: values loaded from one
// folder are never written over another folder's settings.
//
// Threading: any thread. Every call takes the store's lock; a caller that reads a value and
// writes it back holds lock() across both, so no change made in between is lost.
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace vt {

class UserDefault {
public:
    static constexpr const char* FILE_NAME = "UserDefault.json";

    static UserDefault* getInstance();

    // Held across a read-modify-write (and its flush) that must not interleave with other
    // threads' changes. Re-entrant: the calls below may be made while holding it.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex_); }

    int getIntegerForKey(std::string_view key, int defaultValue = 0);
    void setIntegerForKey(std::string_view key, int value);
    // Writes every value; false + log when the file could not be replaced (the old one is kept).
    bool flush();
    // Hands every value to the FileWriter, so the caller does not wait for the disk: written on
    // its worker once it is started, else at once. A failed write is logged when its result
    // comes back. false + log when nothing could be handed over (an unreadable file whose copy
    // cannot be made yet). While an earlier one is still under way, this one is made when that
    // one is written (with the values as they are then). Main thread.
    bool flushInBackground();

    // True when no settings file existed when the store was (re)loaded.
    bool isFirstRun();

    // Drops unsaved changes and reads the file again from the current writable path (tests, and
    // start-up once the runtime has set the path).
    void reload();

    // Where the settings file lives, from the current writable path.
    static std::string getFilePath();

private:
    UserDefault() = default;
    void ensureLoaded();
    void load();
    bool parse(const std::string& text);
    bool backUpUnreadableFile();
    // The file's next content, or false (logged) while an unreadable file must not be replaced.
    bool document();
    void noteFlushResult(bool written, const std::string& path);

    std::recursive_mutex mutex_;
    // Keys looked up as views: a key the store holds is set without building a string.
    std::map<std::string, int, std::less<>> values_;
    // Kept from one flush to the next: the file's content, the path the settings would be at
    // now (to compare with loadedPath_) and the folder they go in.
    std::string document_;
    std::string currentPath_;
    std::string folder_;
    bool loaded_ = false;
    std::string loadedPath_;
    bool firstRun_ = false;
    // An unreadable file whose backup copy has not been written yet: flush must not replace it.
    std::string pendingBackup_;
    bool backupPending_ = false;
    // The last flush failed and was logged.
    bool flushFailing_ = false;
    // Background writes handed over whose result has not come back: one may still land on disk
    // after a flush() made now, so that flush hands its values over too, to land after them.
    int backgroundWrites_ = 0;
    // A background flush asked for while one was still under way: made when that one is written.
    bool backgroundAgain_ = false;
};

}  // namespace vt
