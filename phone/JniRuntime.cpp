// The engine's run loop as the host activity drives it: nativeInit sets the game up, the GL
// surface's renderer calls nativeSurfaceCreated / nativeSurfaceChanged / nativeDrawFrame (asked
// for when nativeUpdateFrame, run once a display frame, says the frame changed), and
// the activity's pause/resume the life-cycle natives, its end nativeDestroy. All of them run on
// the game's main (GL) thread. nativeStepFrames runs frames of exactly 1/60 s for tests that need repeatable
// time.
#include <jni.h>

#include <atomic>
#include <memory>
#include <unordered_set>

#include "GameApplication.h"
#include "NetLogTool.h"
#include "app/Application.h"
#include "app/ExitSequence.h"
#include "audio/AudioEngine.h"
#include "backends/phone/HostAudioEngine.h"
#include "backends/phone/PhoneRuntime.h"
#include "base/Log.h"
#include "bridge/JniBridge.h"
#include "java/JavaCaller.h"
#include "java/JniHost.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"
#include "scene/GLView.h"
#include "storage/UserDefault.h"

namespace {

std::unique_ptr<vt::PhoneRuntime> gRuntime;
// The host announced its surface before nativeInit: GL objects are made as soon as it runs.
bool gSurfacePending = false;
// Activities that called nativeInit and have not ended. A phone makes a new activity before the
// old one's end arrives (a rotation, a relaunch): only the end of the last one ends the game.
// Atomic: each activity's surface has a GL thread of its own, and the old one's end comes on it.
std::atomic<unsigned> gOpenActivities = 0;
// Natives already refused since the game ended: one log line each, not one a frame.
std::unordered_set<const char*> gRefused;

// True (logged the first time) when no game runs for `native` to act on.
bool refusedWithoutGame(const char* native) {
    if (gRuntime)
        return false;
    if (gRefused.insert(native).second)
        vt::log("%s: no game is running (not set up, or ended); ignored", native);
    return true;
}

// The one application object of the process, made when the host first starts the engine and
// kept to the end (the host never unloads the library while it runs).
vt::Application* application() {
    static GameApplication* app = vt::Application::getInstance() ? nullptr : new GameApplication();
    (void)app;
    return vt::Application::getInstance();
}

// What the host decides before the game starts: its audio class plays the sound, and the
// telemetry and store-page addresses are its own ("" keeps telemetry off, as on the desktop,
// and keeps the game's store page).
void takeTheHostsAudioAndAddresses() {
    static vt::HostAudioEngine audio("com/vantrel/game/HostAudio");
    vt::AudioEngine::setInstance(&audio);
    const char* const kText = "()Ljava/lang/String;";
    NetLogTool::setBaseUrl(vt::JavaCaller::callStaticStringMethod(kHostClassName, "getTelemetryUrl", kText));
    const std::string store =
        vt::JavaCaller::callStaticStringMethod(kHostClassName, "getStorePageUrl", kText);
    if (!store.empty())
        setStorePageUrl(store);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeInit(JNIEnv* env, jclass, jint width,
                                                                        jint height, jstring dataDir,
                                                                        jstring resourceDir) {
    if (width <= 0 || height <= 0) {
        vt::log("nativeInit: frame %dx%d is empty; using 640x1136", static_cast<int>(width),
                static_cast<int>(height));
        width = 640;
        height = 1136;
    }
    const unsigned open = ++gOpenActivities;
    if (gRuntime) {
        // A new activity joins the running game: only the size can change.
        vt::log("nativeInit: the game runs already; a new activity takes it over (%u open)", open);
        gRuntime->surfaceChanged(width, height);
        return;
    }
    gRefused.clear();
    vt::FileUtils* files = vt::FileUtils::getInstance();
    files->setWritablePath(vt::JniHost::toUtf8Checked(env, dataDir, "nativeInit: the data folder"));
    files->setResourceRoot(vt::JniHost::toUtf8Checked(env, resourceDir, "nativeInit: the content folder"));
    vt::UserDefault::getInstance()->reload();
    // Saves leave the GL thread: the writer flushes them while frames go on; pausing waits for it.
    vt::FileWriter::getInstance()->start();
    // No audio engine of the runtime's own: the host's audio class plays the sound.
    gRuntime = std::make_unique<vt::PhoneRuntime>(*application(), vt::Size(width, height), nullptr);
    takeTheHostsAudioAndAddresses();
    if (gSurfacePending) {
        gSurfacePending = false;
        gRuntime->surfaceCreated();
    }
}

// The host's GL context is current, new or made again after a loss.
JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeSurfaceCreated(JNIEnv*, jclass) {
    if (!gRuntime) {
        gSurfacePending = true;
        return;
    }
    gRuntime->surfaceCreated();
}

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeSurfaceChanged(JNIEnv*, jclass, jint width,
                                                                                  jint height) {
    if (!refusedWithoutGame("nativeSurfaceChanged"))
        gRuntime->surfaceChanged(width, height);
}

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeDrawFrame(JNIEnv*, jclass) {
    if (!refusedWithoutGame("nativeDrawFrame"))
        gRuntime->drawFrame();
}

// Once a display frame on the GL thread, for a surface that draws on request: the frame's
// update; true when the host should ask for a draw.
JNIEXPORT jboolean JNICALL Java_com_vantrel_game_VantrelActivity_nativeUpdateFrame(JNIEnv*, jclass) {
    return !refusedWithoutGame("nativeUpdateFrame") && gRuntime->updateFrame() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vantrel_game_VantrelActivity_nativeStart(JNIEnv*, jclass) {
    if (!gRuntime) {
        vt::log("nativeStart: nativeInit has not been called; not starting");
        return JNI_FALSE;
    }
    if (gRuntime->isLaunched())
        return JNI_TRUE;
    return gRuntime->launch() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeStepFrames(JNIEnv*, jclass, jint frames) {
    if (frames <= 0)
        return;
    if (!refusedWithoutGame("nativeStepFrames"))
        gRuntime->stepFrames(static_cast<unsigned>(frames));
}

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeOnPause(JNIEnv*, jclass) {
    if (!refusedWithoutGame("nativeOnPause"))
        gRuntime->enterBackground();
}

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeOnResume(JNIEnv*, jclass) {
    if (!refusedWithoutGame("nativeOnResume"))
        gRuntime->enterForeground();
}

// The host's last open activity ends: the same end as the desktop's, then the runtime goes. A
// later nativeInit sets the game up again. The late end of an older activity ends nothing.
JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeDestroy(JNIEnv*, jclass) {
    unsigned open = gOpenActivities.load();
    while (open > 1 && !gOpenActivities.compare_exchange_weak(open, open - 1)) {
    }
    if (open > 1) {
        vt::log("nativeDestroy: an older activity ends; the game goes on (%u open)", open - 1);
        return;
    }
    if (!gRuntime)
        vt::log("nativeDestroy: no game is running; nothing to end");
    gOpenActivities = 0;
    vt::ExitSequence::beforeTeardown();
    if (gRuntime)
        application()->applicationWillTerminate();
    gRuntime.reset();
    gSurfacePending = false;
}

// Touches as the surface reports them: pointer id and position in pixels, origin top-left.
JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeTouch(JNIEnv*, jclass, jint phase, jint id,
                                                                         jfloat x, jfloat y) {
    if (refusedWithoutGame("nativeTouch") || !gRuntime->getView())
        return;
    vt::GLView* view = gRuntime->getView();
    const vt::Vec2 pixels(x, y);
    switch (phase) {
        case 0:
            view->handleTouchesBegin(id, pixels);
            break;
        case 1:
            view->handleTouchesMove(id, pixels);
            break;
        case 2:
            view->handleTouchesEnd(id, pixels);
            break;
        case 3:
            view->handleTouchesCancel(id, pixels);
            break;
        default:
            vt::log("nativeTouch: unknown phase %d ignored", static_cast<int>(phase));
    }
}

}  // extern "C"
