/*
 * Turns file writes under one folder into copies to IndexedDB, with the schedule deciding when
 * each may start. A write or a page hide is noted in the schedule, then startDueCopy() either
 * starts a copy or arms a timer that asks again. The end of a copy leads back to the same place,
 * so work noted meanwhile gets its turn. The C callbacks carry no object pointer and reach the
 * state through the singleton.
 */
#include "backends/web/WebSaveStore.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <utility>

#include "base/Log.h"
#include "resource/FileUtils.h"

extern "C" {
// WebSaves.js. Callbacks get (ok, error text or null).
int vantrel_saves_mount(const char* folder, void (*loaded)(int, const char*));
void vantrel_saves_copy(void (*copied)(int, const char*));
}

namespace vt {

namespace {

double nowSeconds() {
    return emscripten_get_now() / 1000.0;
}

}  // namespace

WebSaveStore& WebSaveStore::getInstance() {
    static WebSaveStore store;
    return store;
}

void WebSaveStore::mount(const std::string& folder, std::function<void(bool loaded)> onReady) {
    if (!folder_.empty()) {
        log("WebSaveStore: %s is mounted already; %s is not", folder_.c_str(), folder.c_str());
        if (onReady)
            onReady(false);
        return;
    }
    folder_ = folder;
    // The closing slash keeps the prefix test below to whole folder names: "/save/" does not match
    // "/save2/a".
    if (folder_.empty() || folder_.back() != '/')
        folder_ += '/';
    onReady_ = std::move(onReady);
    // Every file written under the folder is copied, whoever writes it (game, settings, host).
    FileUtils::getInstance()->setWriteObserver([](const std::string& path, bool) {
        WebSaveStore& store = getInstance();
        if (store.mounted_ && path.rfind(store.folder_, 0) == 0)
            store.syncSoon();
    });
    // The answer may come before the call returns (no IndexedDB at all).
    mounted_ = vantrel_saves_mount(folder_.c_str(), &WebSaveStore::loaded) != 0;
}

void WebSaveStore::loaded(int ok, const char* error) {
    WebSaveStore& store = getInstance();
    if (!ok)
        log("WebSaveStore: the saves in %s cannot be read back from IndexedDB (%s); this visit starts afresh "
            "and keeps its saves only while the page is open",
            store.folder_.c_str(), error ? error : "no reason given");
    else
        debug("WebSaveStore: saves read back into %s", store.folder_.c_str());
    // Emptied before the call, so a second answer cannot run it again.
    if (auto ready = std::exchange(store.onReady_, {}))
        ready(ok != 0);
}

void WebSaveStore::syncSoon() {
    schedule_.fileWritten(nowSeconds());
    startDueCopy();
}

void WebSaveStore::syncNow() {
    schedule_.pageHidden(nowSeconds());
    startDueCopy();
}

bool WebSaveStore::isSynced() const {
    return !mounted_ || (schedule_.isIdle() && !schedule_.isFailing());
}

void WebSaveStore::startDueCopy() {
    if (!mounted_)
        return;
    // No timer is armed on this path: copied() calls back here when the copy ends.
    if (schedule_.startIfDue(nowSeconds())) {
        vantrel_saves_copy(&WebSaveStore::copied);
        return;
    }
    armTimer();
}

void WebSaveStore::armTimer() {
    const auto next = schedule_.nextStart();
    // One timer at a time. It is not cancelled when a copy starts earlier; firing then merely asks
    // the schedule again.
    if (!next || timerArmed_)
        return;
    timerArmed_ = true;
    const double wait = std::fmax(0.0, *next - nowSeconds());
    // Rounded up so the timer does not fire before the due time: 0.2504 s becomes 251 ms.
    emscripten_async_call(&WebSaveStore::timerFired, nullptr, int(std::ceil(wait * 1000.0)));
}

void WebSaveStore::timerFired(void*) {
    WebSaveStore& store = getInstance();
    store.timerArmed_ = false;
    store.startDueCopy();
}

void WebSaveStore::copied(int ok, const char* error) {
    WebSaveStore& store = getInstance();
    // Read before finished() records this result, to tell a change from a repeat.
    const bool wasFailing = store.schedule_.isFailing();
    store.schedule_.finished(ok != 0, nowSeconds());
    // One line when copies start failing (a full quota fails each of them), one when they work again.
    if (!ok && !wasFailing)
        log("WebSaveStore: the saves could not be copied to IndexedDB (%s); tried again at the next save",
            error ? error : "no reason given");
    if (ok && wasFailing)
        log("WebSaveStore: the saves are copied to IndexedDB again");
    store.startDueCopy();
}

}  // namespace vt
