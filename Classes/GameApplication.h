#pragma once
// GameApplication: the game's application object. Start-up prepares the view and the design
// resolution, the search paths, the layout classes, the rules engine with the saved game,
// telemetry and ad events, then runs the loading scene. Background saves and pauses; foreground
// resumes. Main thread only.
#include "app/Application.h"
#include "base/Types.h"

class GameApplication : public vt::Application {
public:
    // The GL surface the game asks the runtime for.
    struct GLContextAttrs {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamplingCount = 0;
    };

    GameApplication();
    ~GameApplication() override;

    GLContextAttrs initGLContextAttrs() const { return {}; }
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;
    void handleGameInterrupt();

    bool isLaunched() const { return launched; }

    static constexpr vt::Size DESIGN_RESOLUTION{640, 1136};
    static constexpr vt::Size SMALL_RESOLUTION{640, 1136};
    static constexpr vt::Size MEDIUM_RESOLUTION{640, 1136};
    static constexpr vt::Size LARGE_RESOLUTION{640, 1136};

private:
    void chooseDesignResolution();
    void registerLayerClasses();

    bool launched = false;
};
