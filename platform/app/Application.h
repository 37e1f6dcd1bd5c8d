#pragma once
// Application: the game's entry points, called by the runtime (desktop, headless, phone).
// There is one instance at a time; it registers itself on construction.
namespace vt {

class Application {
public:
    // The live instance, or null before the game made one.
    static Application* getInstance();
    virtual ~Application();

    // The runtime has a view, renderer and audio; the game sets up and runs its first scene.
    // False stops the runtime.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app is about to be hidden (home button, call, screen off): pause and save.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The runtime is about to be torn down; a later start calls applicationDidFinishLaunching again.
    virtual void applicationWillTerminate() {}

protected:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
};

}  // namespace vt
