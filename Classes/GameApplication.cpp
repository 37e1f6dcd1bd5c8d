#include "GameApplication.h"
#include "FrameClass.h"

#include <algorithm>

#include "CellPalette.h"
#include "GameEngine.h"
#include "GameUtil.h"
#include "Layers/PlayBaseLayer.h"
#include "Layers/PlayBestLayer.h"
#include "Layers/PlayCoreLayer.h"
#include "Layers/PlayFinishLayer.h"
#include "Layers/PlayLayerLoaders.h"
#include "Layers/PlayRateLayer.h"
#include "Layers/PlayStatsLayer.h"
#include "LoadingScene.h"
#include "NetLogTool.h"
#include "bridge/HostCallbacks.h"
#include "bridge/JniBridge.h"
#include "resource/FileUtils.h"
#include "scene/Director.h"
#include "scene/GLView.h"

using namespace vt;

GameApplication::GameApplication() {
    HostCallbacks::setLaunchedQuery([this] { return launched; });
}

GameApplication::~GameApplication() {
    HostCallbacks::setLaunchedQuery(nullptr);
}

bool GameApplication::applicationDidFinishLaunching() {
    // The process may have run the game before (a phone keeps the library loaded while its
    // activity is made again): that run's engine points at nodes that are gone.
    GameEngine::startAfresh();
    launched = true;
    HostCallbacks::gameLaunched();
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) {
        // A runtime normally brings its view; this one only keeps start-up from failing.
        GLView* view = GLView::create(DESIGN_RESOLUTION);
        director->setOpenGLView(view);
    }
    director->setAnimationInterval(1.0 / 60);
    chooseDesignResolution();
    // Screens taller than a layout show this beyond its pictures: the night blue of the art.
    director->setClearColor(Color4F{0.12f, 0.14f, 0.3f, 1.0f});

    Size visible = director->getVisibleSize();
    GameEngine::getInstance()->setOffsetX(visible.width > 640 ? (visible.width - 640) * 0.5f : 0.0f);

    FileUtils* files = FileUtils::getInstance();
    files->addSearchPath("res/ccbi");
    files->addSearchPath("res/csb");
    files->addSearchPath("res/plist");
    registerLayerClasses();
    // The player's cell palette, before any cell or board is drawn.
    CellPalette::restore();

    GameEngine::getInstance()->loadGameConfig("game.json", false);

    NetLogTool* telemetry = NetLogTool::getInstance();
    telemetry->logVirtualDevidceID();
    telemetry->updateLogGameTime(true);
    telemetry->getParameters();
    telemetry->channelInstall();

    registerAdEvent();
    director->runWithScene(LoadingScene::create());
    return true;
}

void GameApplication::chooseDesignResolution() {
    GLView* view = Director::getInstance()->getOpenGLView();
    Size frame = view->getFrameSize();
    // Exact comparisons: these two phone frames are laid out by width.
    bool byWidth = frameClassOf(frame) != FrameClass::Other;
    // Any other frame taller than the design would lose the board's edges, the tray's third slot
    // and the pause button under the fixed height: it is laid out by width too.
    if (frame.width * DESIGN_RESOLUTION.height < frame.height * DESIGN_RESOLUTION.width)
        byWidth = true;
    view->setDesignResolutionSize(DESIGN_RESOLUTION.width, DESIGN_RESOLUTION.height,
                                  byWidth ? ResolutionPolicy::FIXED_WIDTH : ResolutionPolicy::FIXED_HEIGHT);
    Size chosen = frame.height > MEDIUM_RESOLUTION.height  ? LARGE_RESOLUTION
                  : frame.height > SMALL_RESOLUTION.height ? MEDIUM_RESOLUTION
                                                           : SMALL_RESOLUTION;
    Director::getInstance()->setContentScaleFactor(
        std::min(chosen.height / DESIGN_RESOLUTION.height, chosen.width / DESIGN_RESOLUTION.width));
}

void GameApplication::registerLayerClasses() {
    GameUtil::getInstance()->setNodeLoaderLibrary({
        {"PlayBaseLayer", PlayBaseLayerLoader::loader()},
        {"PlayCoreLayer", PlayCoreLayerLoader::loader()},
        {"PlayFinishLayer", PlayFinishLayerLoader::loader()},
        {"PlayBestLayer", PlayBestLayerLoader::loader()},
        {"PlayRateLayer", PlayRateLayerLoader::loader()},
        {"PlayStatsLayer", PlayStatsLayerLoader::loader()},
    });
}

void GameApplication::applicationDidEnterBackground() {
    GameEngine* engine = GameEngine::getInstance();
    if (engine->getGameState() != GameEngine::Over) {
        engine->printBoard("background");
        engine->saveGameConfig();
    }
    engine->stats.persist(true);
    Director::getInstance()->stopAnimation();
    if (launched)
        NetLogTool::getInstance()->updateLogGameTime(false);
    handleGameInterrupt();
}

void GameApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    handleGameInterrupt();
    startBackgroundAd();
}

void GameApplication::applicationWillTerminate() {
    // Host callbacks that arrive after the end must not reach a game whose runtime is gone.
    launched = false;
}

void GameApplication::handleGameInterrupt() {
    GameEngine::getInstance()->gameInterrupt();
}
