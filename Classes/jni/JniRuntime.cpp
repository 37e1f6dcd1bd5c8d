// The engine's run loop as the host activity drives it: the GL surface's renderer calls
// nativeInit once the surface exists, nativeStepFrames for each frame, and the activity's
// pause/resume the life-cycle natives. All of them run on the game's main (GL) thread.
#include <jni.h>

#include <memory>

#include "app/Application.h"
#include "backends/headless/HeadlessRuntime.h"
#include "base/Log.h"
#include "bridge/HostCallbacks.h"
#include "java/JniHost.h"
#include "render/NullRenderer.h"
#include "resource/FileUtils.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "storage/UserDefault.h"

#if __has_include("GameApplication.h")
#include "GameApplication.h"
#define VT_HAVE_GAME_APPLICATION 1
#endif

namespace {

std::unique_ptr<vt::HeadlessRuntime> gRuntime;

vt::Application* application() {
#ifdef VT_HAVE_GAME_APPLICATION
    // The one application object of the process, made when the host first starts the engine.
    static GameApplication* app = vt::Application::getInstance() ? nullptr : new GameApplication();
    (void)app;
#endif
    return vt::Application::getInstance();
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeInit(JNIEnv* env, jclass, jint width,
                                                                        jint height, jstring dataDir,
                                                                        jstring resourceDir) {
    vt::FileUtils* files = vt::FileUtils::getInstance();
    files->setWritablePath(vt::JniHost::toUtf8(env, dataDir));
    files->setResourceRoot(vt::JniHost::toUtf8(env, resourceDir));
    vt::UserDefault::getInstance()->reload();
    if (width <= 0 || height <= 0) {
        vt::log("nativeInit: frame %dx%d is empty; using 640x1136", static_cast<int>(width),
                static_cast<int>(height));
        width = 640;
        height = 1136;
    }
    gRuntime.reset();
    if (vt::Application* app = application()) {
        gRuntime = std::make_unique<vt::HeadlessRuntime>(*app, vt::Size(width, height));
    } else {
        // No game in this library: still a view and a frame loop, so host callbacks run.
        static vt::NullRenderer renderer;
        vt::Director::getInstance()->setOpenGLView(vt::GLView::create(vt::Size(width, height)));
        vt::Director::getInstance()->setRenderer(&renderer);
    }
    HostCallbacks::setLaunchedQuery([] { return gRuntime && gRuntime->isLaunched(); });
}

JNIEXPORT jboolean JNICALL Java_com_vantrel_game_VantrelActivity_nativeStart(JNIEnv*, jclass) {
    if (!gRuntime) {
        vt::log("nativeStart: no game application in this library (or nativeInit not called)");
        return JNI_FALSE;
    }
    return gRuntime->launch() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeStepFrames(JNIEnv*, jclass, jint frames) {
    if (frames <= 0)
        return;
    if (gRuntime) {
        gRuntime->stepFrames(static_cast<unsigned>(frames));
        return;
    }
    for (jint i = 0; i < frames; ++i)
        vt::Director::getInstance()->mainLoop(vt::HeadlessRuntime::FRAME_SECONDS);
}

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeOnPause(JNIEnv*, jclass) {
    if (gRuntime)
        gRuntime->enterBackground();
}

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_nativeOnResume(JNIEnv*, jclass) {
    if (gRuntime)
        gRuntime->enterForeground();
}

}  // extern "C"
