// vantrel-page: the game on a web page (web/README.md). The address chooses the options; the
// content comes as one preloaded package at /content; the saves live in /data/vantrel. With
// ?test=1 no main loop runs and the page's script steps the frames (TestMode).
#include <emscripten/emscripten.h>

#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "PageOptions.h"
#include "RuntimeSetup.h"
#include "ScreenNotice.h"
#include "TestMode.h"
#include "TracedGame.h"
#include "WindowTrace.h"
#include "backends/web/BrowserAudioOutput.h"
#include "backends/web/WebHost.h"
#include "backends/web/WebSaveStore.h"
#include "backends/web/browser/BrowserRuntime.h"
#include "base/Log.h"

namespace {

// Lives as long as the page: main() returns while the browser goes on calling in.
struct Page {
    explicit Page(PageOptions pageOptions) : options(std::move(pageOptions)), game(trace) {}

    PageOptions options;
    WindowTrace trace;  // opened only by the test mode
    TracedGame game;
    std::unique_ptr<vt::BrowserRuntime> runtime;
    std::unique_ptr<TestMode> testMode;
};

Page* page = nullptr;

// Why the game cannot start, on the page in place of the loading line.
void showFailure(const std::string& text) {
    vt::log("page: %s", text.c_str());
    EM_ASM(
        {
            if (Module.vantrelFailed)
                Module.vantrelFailed(UTF8ToString($0));
        },
        text.c_str());
}

void hideLoadingLine() {
    EM_ASM({
        if (Module.setStatus)
            Module.setStatus("");
    });
}

// The data folder's file system, ready before the game reads its saves: what an earlier visit
// kept in IndexedDB is read back first (a browser without it plays on, saving into memory only).
void prepareDataFolder(const std::function<void()>& ready) {
    vt::WebSaveStore::getInstance().mount(PageOptions::SAVES_MOUNT, [ready](bool) { ready(); });
}

void start() {
    if (!prepareRuntime(page->options.game)) {
        showFailure("The game cannot start: its content or its data folder is missing (see the console).");
        return;
    }
    // The bridge's calls answered by the browser: sharing, new tabs; the rest as on the desktop.
    vt::WebHost::getInstance().install();
    vt::WebHost::getInstance().setNotice(ScreenNotice::show);
    const vt::Size frame(page->options.game.frameWidth, page->options.game.frameHeight);
    page->runtime =
        std::make_unique<vt::BrowserRuntime>(page->game, frame, vt::BrowserAudioOutput::openEngine());
    if (!page->runtime->open()) {
        showFailure("This browser gives the page no WebGL, which the game needs to draw.");
        return;
    }
    // A hidden page may never be shown again: what the game saved as it went is copied at once.
    page->runtime->setLifecycleObserver([](bool background) {
        if (background)
            vt::WebSaveStore::getInstance().syncNow();
    });
    hideLoadingLine();
    if (page->options.testMode) {
        page->testMode = std::make_unique<TestMode>(*page->runtime, page->trace);
        page->testMode->announceReady();
        return;
    }
    if (!page->runtime->launch()) {
        showFailure("The game did not start (see the console).");
        return;
    }
    page->runtime->runMainLoop();
}

}  // namespace

int main(int argc, char** argv) {
    page = new Page(PageOptions::fromQuery(argc > 1 ? argv[1] : ""));
    prepareDataFolder(start);
    return 0;
}
