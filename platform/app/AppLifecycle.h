#pragma once
// AppLifecycle: the launch and the background/foreground steps a runtime that is told of them
// (headless, phone) takes, the same way in each: launching once, ignoring repeated
// notifications, cancelling the touches and flushing the saves when the app is hidden.
#include <string>

namespace vt {

class Application;
class GLView;

class AppLifecycle {
public:
    // `app` and `view` are not owned and must outlive this; `runtime` names it in log lines.
    AppLifecycle(Application& app, GLView& view, std::string runtime);

    // Runs applicationDidFinishLaunching once; returns its answer (true, logged, when repeated).
    bool launch();
    bool isLaunched() const { return launched_; }

    // A phone may end a hidden app at any moment: the saves are on disk when this returns.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

private:
    Application& app_;
    GLView& view_;
    std::string runtime_;
    bool launched_ = false;
    bool background_ = false;
};

}  // namespace vt
