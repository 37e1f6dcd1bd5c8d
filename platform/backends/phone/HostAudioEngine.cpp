/*
 * Forwards each sound operation to a static method of the Java class named by className_. Calls
 * that take a file go through resolve first and stop there when it returns an empty path; the
 * others carry no path and skip that step.
 */
#include "backends/phone/HostAudioEngine.h"

#include <utility>

#include "base/Log.h"
#include "java/JavaCaller.h"
#include "resource/FileUtils.h"

namespace vt {

namespace {
constexpr const char* kPathSignature = "(Ljava/lang/String;)V";
}  // namespace

HostAudioEngine::HostAudioEngine(std::string className) : className_(std::move(className)) {}

std::string HostAudioEngine::resolve(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    // insert reports true only for a name not yet in missing_, so a second miss of the same file
    // is silent. The lookup itself runs every time, so a file that appears later can still be
    // found.
    if (path.empty() && missing_.insert(file).second)
        log("HostAudioEngine: sound %s not found; not played", file.c_str());
    return path;
}

void HostAudioEngine::callVoid(const char* method, const char* signature) {
    JavaCaller::callStaticVoidMethod(className_, method, signature);
}

void HostAudioEngine::callWithPath(const char* method, const std::string& file) {
    std::string path = resolve(file);
    if (!path.empty())
        JavaCaller::callStaticVoidMethod(className_, method, kPathSignature, {std::move(path)});
}

void HostAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = resolve(file);
    if (path.empty())
        return;
    // Z is the loop flag, a Java boolean; the arguments must follow the signature's order.
    JavaCaller::callStaticVoidMethod(className_, "playBackgroundMusic", "(Ljava/lang/String;Z)V",
                                     {std::move(path), loop});
}

void HostAudioEngine::stopBackgroundMusic() {
    callVoid("stopBackgroundMusic", "()V");
}

void HostAudioEngine::pauseBackgroundMusic() {
    callVoid("pauseBackgroundMusic", "()V");
}

void HostAudioEngine::resumeBackgroundMusic() {
    callVoid("resumeBackgroundMusic", "()V");
}

bool HostAudioEngine::isBackgroundMusicPlaying() const {
    return JavaCaller::callStaticBooleanMethod(className_, "isBackgroundMusicPlaying", "()Z");
}

unsigned HostAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string path = resolve(file);
    if (path.empty())
        return 0;
    const int id = JavaCaller::callStaticIntMethod(className_, "playEffect", "(Ljava/lang/String;ZFFF)I",
                                                   {std::move(path), loop, pitch, pan, gain});
    // A zero or negative answer becomes 0; without this, -1 would turn into 4294967295, an id that
    // stopEffect ignores.
    return id > 0 ? static_cast<unsigned>(id) : 0;
}

void HostAudioEngine::stopEffect(unsigned id) {
    // Ids the host never handed out (0, or beyond its int range) name no sound.
    if (id == 0 || id > 0x7fffffffu)
        return;
    JavaCaller::callStaticVoidMethod(className_, "stopEffect", "(I)V", {static_cast<int>(id)});
}

void HostAudioEngine::stopAllEffects() {
    callVoid("stopAllEffects", "()V");
}

void HostAudioEngine::preloadEffect(const std::string& file) {
    callWithPath("preloadEffect", file);
}

void HostAudioEngine::preloadBackgroundMusic(const std::string& file) {
    callWithPath("preloadBackgroundMusic", file);
}

}  // namespace vt
