// Test-only natives for the JNI tests: they let the Java test drive the game's bridge functions
// and read its state. Linked against libvantrel.so, so they share its singletons.
#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EglPbuffer.h"
#include "GameApplication.h"
#include "GameEngine.h"
#include "NetLogTool.h"
#include "backends/gles2/GLScreenshot.h"
#include "base/Log.h"
#include "base/Random.h"
#include "bridge/HostCallbacks.h"
#include "bridge/JniBridge.h"
#include "java/JniHost.h"
#include "net/HttpClient.h"
#include "resource/FileWriter.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "storage/UserDefault.h"

namespace {

std::vector<std::string> gRequests;
const char* gLastVersionBuffer = nullptr;

jstring text(JNIEnv* env, const std::string& s) {
    return vt::JniHost::newString(env, s);
}

jstring owned(JNIEnv* env, char* buffer) {
    jstring s = text(env, buffer ? buffer : "");
    delete[] buffer;
    return s;
}

}  // namespace

#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_vantrel_game_test_NativeProbe_##name

PROBE(jstring, appVersionId)(JNIEnv* env, jclass) {
    gLastVersionBuffer = getAppVersionId();
    return text(env, gLastVersionBuffer);
}
PROBE(jlong, versionBuffer)(JNIEnv*, jclass) {
    return reinterpret_cast<jlong>(gLastVersionBuffer);
}
PROBE(jboolean, firstLaunch)(JNIEnv*, jclass) {
    return isFirstLaunch() ? JNI_TRUE : JNI_FALSE;
}
PROBE(void, overBest)(JNIEnv*, jclass, jint score) {
    reportOverBestScoreForAppsFlyer(score);
}
PROBE(jstring, rateContent)(JNIEnv* env, jclass) {
    return text(env, getRateContent());
}
PROBE(jstring, deviceId)(JNIEnv* env, jclass) {
    return owned(env, getDeviceId());
}
PROBE(jstring, idfa)(JNIEnv* env, jclass) {
    return owned(env, getIdfa());
}
PROBE(void, appRate)(JNIEnv*, jclass) {
    showAppRate();
}
PROBE(void, appShare)(JNIEnv*, jclass, jfloat score) {
    showAppshare(score);
}
PROBE(void, appRank)(JNIEnv*, jclass) {
    showAppRank();
}
PROBE(void, highScore)(JNIEnv*, jclass, jint score) {
    reportHighScoreToGameCenter(score);
}
PROBE(void, loadingAd)(JNIEnv*, jclass) {
    startLoadingAd();
}
PROBE(void, overAd)(JNIEnv*, jclass, jfloat x) {
    startOverAd(x);
}
PROBE(void, backgroundAd)(JNIEnv*, jclass) {
    startBackgroundAd();
}
PROBE(void, pauseAd)(JNIEnv*, jclass) {
    showPauseAd();
}
PROBE(void, restartAd)(JNIEnv*, jclass) {
    showRestartAd();
}
PROBE(void, bmView)(JNIEnv*, jclass, jint n) {
    showBMView(n);
}
PROBE(void, bmForRadio)(JNIEnv*, jclass) {
    showBMForRadio();
}
PROBE(void, adEvent)(JNIEnv*, jclass) {
    registerAdEvent();
}

// A thread the Java VM has never seen: the call facility must attach it.
PROBE(jstring, fromNativeThread)(JNIEnv* env, jclass) {
    std::string version;
    std::thread([&] {
        showAppRank();
        version = getAppVersionId();
    }).join();
    return text(env, version);
}

PROBE(jint, setting)(JNIEnv* env, jclass, jstring key) {
    return vt::UserDefault::getInstance()->getIntegerForKey(vt::JniHost::toUtf8(env, key).c_str(), 0);
}

PROBE(jstring, checkedText)(JNIEnv* env, jclass, jstring s) {
    return text(env, vt::JniHost::toUtf8Checked(env, s, "probe text"));
}

PROBE(void, setTelemetry)(JNIEnv* env, jclass, jstring baseUrl) {
    NetLogTool::setBaseUrl(vt::JniHost::toUtf8(env, baseUrl));
    vt::HttpClient::getInstance()->setRequestObserver(
        [](const vt::HttpRequest& r) { gRequests.push_back(r.getUrl()); });
}

PROBE(jstring, requests)(JNIEnv* env, jclass) {
    std::string all;
    for (const std::string& r : gRequests) all += r + "\n";
    gRequests.clear();
    return text(env, all);
}

PROBE(jint, requestsInFlight)(JNIEnv*, jclass) {
    return static_cast<jint>(vt::HttpClient::getInstance()->getRequestsInFlight());
}

PROBE(void, holdWrites)(JNIEnv*, jclass, jboolean held) {
    vt::FileWriter::getInstance()->hold(held == JNI_TRUE);
}

// Saves the game as its save points do; returns the document handed to the writer.
PROBE(jstring, saveGame)(JNIEnv* env, jclass) {
    GameEngine* engine = GameEngine::getInstance();
    const std::string document = engine->serializeGameConfig();
    engine->saveGameConfig();
    return text(env, document);
}

PROBE(jint, queuedWrites)(JNIEnv*, jclass) {
    return static_cast<jint>(vt::FileWriter::getInstance()->queuedJobs());
}

PROBE(void, applyParameters)(JNIEnv* env, jclass, jstring body) {
    NetLogTool::getInstance()->applyParameters(vt::JniHost::toUtf8(env, body));
}

PROBE(void, setLaunched)(JNIEnv*, jclass, jboolean launched) {
    const bool value = launched == JNI_TRUE;
    HostCallbacks::setLaunchedQuery([value] { return value; });
}

PROBE(jint, liveTouches)(JNIEnv*, jclass) {
    vt::GLView* view = vt::Director::getInstance()->getOpenGLView();
    return view ? static_cast<jint>(view->getLiveTouchCount()) : -1;
}

PROBE(jstring, telemetryBaseUrl)(JNIEnv* env, jclass) {
    return text(env, NetLogTool::getBaseUrl());
}

// A GL ES 2 context on a pbuffer, current on the calling thread, as a phone's host makes one
// for its surface; the library draws into whatever the host made current.
namespace {
std::unique_ptr<EglPbuffer> gSurface;
}

PROBE(jboolean, makeSurface)(JNIEnv*, jclass, jint width, jint height) {
    std::string why;
    gSurface = EglPbuffer::create(width, height, &why);
    if (!gSurface)
        vt::log("makeSurface: %s", why.c_str());
    return gSurface ? JNI_TRUE : JNI_FALSE;
}

PROBE(void, destroySurface)(JNIEnv*, jclass) {
    gSurface.reset();
}

// The surface's pixels as the last frame left them, RGBA rows top to bottom.
PROBE(jbyteArray, readPixels)(JNIEnv* env, jclass, jint width, jint height) {
    std::vector<std::uint8_t> pixels = vt::GLScreenshot::readPixels(width, height);
    jbyteArray array = env->NewByteArray(static_cast<jsize>(pixels.size()));
    if (array)
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(pixels.size()),
                                reinterpret_cast<const jbyte*>(pixels.data()));
    return array;
}

PROBE(void, seed)(JNIEnv*, jclass, jlong seed) {
    vt::Random::seed(static_cast<std::uint64_t>(seed));
}

// A point of the visible area in design units (as the driver's scripts give them) in frame
// pixels from the top-left, as the host's surface reports touches.
PROBE(jfloatArray, designToFrame)(JNIEnv* env, jclass, jfloat x, jfloat y) {
    vt::Director* director = vt::Director::getInstance();
    vt::Vec2 pixels;
    if (vt::GLView* view = director->getOpenGLView())
        pixels = view->convertDesignPointToFrame(vt::Vec2(x, y) + director->getVisibleOrigin());
    jfloatArray out = env->NewFloatArray(2);
    const jfloat values[2] = {pixels.x, pixels.y};
    if (out)
        env->SetFloatArrayRegion(out, 0, 2, values);
    return out;
}

PROBE(jboolean, gameLaunched)(JNIEnv*, jclass) {
    const auto* app = dynamic_cast<const GameApplication*>(vt::Application::getInstance());
    return app && app->isLaunched() ? JNI_TRUE : JNI_FALSE;
}

PROBE(jint, occupiedCells)(JNIEnv*, jclass) {
    int n = 0;
    for (int v : GameEngine::getInstance()->boardIndexes) n += v != 0;
    return n;
}

PROBE(jint, drawnFrames)(JNIEnv*, jclass) {
    return static_cast<jint>(vt::Director::getInstance()->getDrawnFrames());
}
