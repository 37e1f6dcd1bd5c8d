/*
 * Answers the game's static "share" call with the browser's own sharing and passes other calls on
 * to DesktopHost. install() puts it in place as the call host and as the opener of web addresses.
 * A share is asynchronous: share() keeps its text in sharing_, which also marks it as under way,
 * until shareEnded() takes the text out and tells the player the outcome.
 */
#include "backends/web/WebHost.h"

#include <utility>

#include "base/Log.h"
#include "java/DesktopHost.h"
#include "java/JavaCaller.h"

extern "C" {
// WebHost.js.
void vantrel_host_share(const char* text, void (*ended)(int outcome));
int vantrel_host_open(const char* url);
}

namespace vt {

namespace {

// These must agree with the outcomes WebHost.js reports; NOWHERE and unknown numbers take the
// default branch in shareEnded().
enum ShareOutcome { NOWHERE = 0, SHARED = 1, COPIED = 2, CANCELLED = 3 };

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

WebHost& WebHost::getInstance() {
    static WebHost host;
    return host;
}

void WebHost::install() {
    DesktopHost::getInstance().setUrlOpener(&WebHost::openInNewTab);
    JavaCaller::setHost(this);
}

void WebHost::setNotice(std::function<void(const std::string&)> notice) {
    // Copied here and moved only afterwards, as both hosts need the handler.
    notice_ = notice;
    DesktopHost::getInstance().setNotice(std::move(notice));
}

void WebHost::tell(const std::string& line) {
    debug("web host: %s", line.c_str());
    if (notice_)
        notice_(line);
}

bool WebHost::openInNewTab(const std::string& url) {
    // Only web addresses: anything else (javascript:, data:) would run in the page's name.
    if (!isWebAddress(url)) {
        log("web host: %s is not a web address; not opened", url.c_str());
        return false;
    }
    if (!vantrel_host_open(url.c_str())) {
        log("web host: the browser did not open %s (a blocked pop-up?)", url.c_str());
        return false;
    }
    return true;
}

JavaResult WebHost::callStatic(const JavaCall& call, JavaReturn result) {
    // The argument count is tested before args[0] is read. A "share" with another signature goes
    // to DesktopHost.
    if (call.method == "share" && result == JavaReturn::Void && call.args.size() == 1 &&
        std::holds_alternative<int>(call.args[0])) {
        debug("web host: share%s", call.argsJson().c_str());
        share(std::get<int>(call.args[0]));
        return {true, false, {}};
    }
    return DesktopHost::getInstance().callStatic(call, result);
}

void WebHost::share(int score) {
    if (!sharing_.empty()) {
        tell("Sharing already");
        return;
    }
    // Kept in the member, not a local, so the pointer given to JavaScript stays valid until the
    // outcome arrives.
    sharing_ = DesktopHost::getInstance().shareText(score);
    vantrel_host_share(sharing_.c_str(), &WebHost::shareEnded);
}

void WebHost::shareEnded(int outcome) {
    WebHost& host = getInstance();
    // Emptied before the player is told, so a new share can begin from the notice handler itself.
    const std::string text = std::exchange(host.sharing_, {});
    switch (outcome) {
        case SHARED:
            host.tell("Score shared");
            break;
        case COPIED:
            host.tell("Score copied to the clipboard");
            break;
        case CANCELLED:
            debug("web host: the player cancelled the share");
            break;
        default:
            log("web host: this browser can neither share nor copy; the score text was: %s", text.c_str());
            host.tell("No way to share from this browser");
            break;
    }
}

}  // namespace vt
