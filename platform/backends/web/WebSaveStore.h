#pragma once
// WebSaveStore: the page's saved folder kept in the browser's IndexedDB. The files themselves
// live in memory (emscripten's IDBFS over MEMFS): every write is immediate, and this class copies
// the folder to IndexedDB soon after each one, at once when the page says it is going out of
// sight (syncNow), never two copies at a time (SaveSyncSchedule says when). Before the game starts, mount()
// reads back what an earlier visit kept.
//
// A browser without IndexedDB (or with storage turned off) still plays: the folder is plain
// memory, logged once, and nothing lasts beyond the page. A copy that fails is logged and tried
// again at the next write or hide.
//
// Links the JavaScript library WebSaves.js; the page links IDBFS (-lidbfs.js). Main thread.
#include <functional>
#include <string>

#include "backends/web/SaveSyncSchedule.h"

namespace vt {

class WebSaveStore {
public:
    static WebSaveStore& getInstance();

    // Mounts IndexedDB at `folder` (made when missing) and reads its files into it, then calls
    // `onReady(loaded)` once: false when nothing could be read back (the folder is then empty
    // memory); it may come before mount returns. From then on every file written under `folder`
    // is copied to IndexedDB. Once per page.
    void mount(const std::string& folder, std::function<void(bool loaded)> onReady);

    // A file under the folder changed: copied within SaveSyncSchedule::DELAY.
    void syncSoon();
    // The page is going out of sight (hidden, left) and the game has saved: copied at once
    // (after the copy that runs, if one does).
    void syncNow();

    // True when everything written is in IndexedDB (nothing waits, nothing runs, no copy failed).
    bool isSynced() const;
    const std::string& folder() const { return folder_; }

private:
    WebSaveStore() = default;
    static void loaded(int ok, const char* error);
    static void copied(int ok, const char* error);
    static void timerFired(void*);
    void startDueCopy();
    void armTimer();

    SaveSyncSchedule schedule_;
    std::string folder_;
    std::function<void(bool)> onReady_;
    bool mounted_ = false;  // IndexedDB is behind the folder
    bool timerArmed_ = false;
};

}  // namespace vt
