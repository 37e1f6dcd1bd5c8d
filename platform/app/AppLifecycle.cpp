/*
 * Turns the runtime's notifications into app callbacks, with one flag for the launch and one for
 * being hidden, so that repeats stop here.
 */
#include "app/AppLifecycle.h"

#include "app/Application.h"
#include "base/Log.h"
#include "resource/FileWriter.h"
#include "scene/GLView.h"

namespace vt {

AppLifecycle::AppLifecycle(Application& app, GLView& view, std::string runtime)
    : app_(app), view_(view), runtime_(std::move(runtime)) {}

bool AppLifecycle::launch() {
    if (launched_) {
        log("%s: already launched", runtime_.c_str());
        return true;
    }
    // Set before the callback, so a nested launch() does not run it a second time.
    launched_ = true;
    return app_.applicationDidFinishLaunching();
}

void AppLifecycle::enterBackground() {
    if (background_)
        return;
    background_ = true;
    // A phone cancels the fingers on screen when the app leaves it.
    view_.cancelAllTouches();
    app_.applicationDidEnterBackground();
    // Comes after the callback, so that saves the game queues there are flushed too.
    FileWriter::getInstance()->flush();
}

void AppLifecycle::enterForeground() {
    if (!background_)
        return;
    background_ = false;
    app_.applicationWillEnterForeground();
}

}  // namespace vt
