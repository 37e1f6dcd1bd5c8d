/*
 * The game's entry points into Java. Each one names a static method of kHostClassName with its JNI
 * signature and lets JavaCaller make the call. Text comes back as std::string and has to outlive
 * the call, so it goes to one of three places: a fixed static buffer, a static string, or a new
 * array that the caller frees. The store page address is kept here and handed to the host only
 * when the page is opened.
 */
#include "bridge/JniBridge.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/Log.h"
#include "java/JavaCaller.h"
#include "java/TextConversion.h"

using vt::JavaCaller;

namespace {

// JNI signatures: argument types inside the brackets, the result after them. They must match the
// Java declaration exactly, or the lookup fails.
constexpr const char* kStringResult = "()Ljava/lang/String;";
constexpr const char* kIntArgument = "(I)V";
constexpr const char* kNoArguments = "()V";

char gVersion[kVersionBufferSize];
// Owns the bytes behind getRateContent's pointer; assigning a new text may move or overwrite them.
std::string gRateText;
std::string gStorePageUrl = "https://play.google.com/store/apps/details?id=com.vantrel.game";

// Copies `text` into `buffer` of `size` bytes, cut at the last whole UTF-8 character that
// leaves room for the terminating zero byte.
void copyInto(char* buffer, std::size_t size, const std::string& text, const char* what) {
    // One byte is kept for the zero, so size must be at least 1. A 50-byte buffer takes 49 bytes
    // of text, or 48 if a two-byte character would straddle the end.
    const std::string_view fit = vt::TextConversion::truncateUtf8(text, size - 1);
    if (fit.size() < text.size()) {
        vt::log("bridge: %s of %zu bytes cut to %zu bytes", what, text.size(), fit.size());
    }
    // A string_view has no terminator of its own, so the zero is written separately.
    std::memcpy(buffer, fit.data(), fit.size());
    buffer[fit.size()] = '\0';
}

char* newIdentifier(const char* method) {
    const std::string text = JavaCaller::callStaticStringMethod(kHostClassName, method, kStringResult);
    // The full size is allocated whatever the text, so an empty answer still gives a valid, empty
    // string to free.
    char* buffer = new char[kIdentifierBufferSize];
    copyInto(buffer, kIdentifierBufferSize, text, method);
    return buffer;
}

void callVoid(const char* method) {
    JavaCaller::callStaticVoidMethod(kHostClassName, method, kNoArguments);
}

// Truncation toward zero, kept inside int: NaN gives 0 and out-of-range scores the nearest end,
// where a plain cast would be undefined.
int truncateToInt(float value) {
    // NaN fails both range comparisons below and would reach the cast.
    if (std::isnan(value))
        return 0;
    // A double holds both int limits exactly, which float does not. 12.9 gives 12 and -2.7 gives
    // -2.
    const double t = std::trunc(static_cast<double>(value));
    if (t <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (t >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(t);
}

}  // namespace

extern "C" {

const char* getAppVersionId() {
    const std::string text =
        JavaCaller::callStaticStringMethod(kHostClassName, "getAppVersionName", kStringResult);
    copyInto(gVersion, sizeof gVersion, text, "version name");
    return gVersion;
}

bool isFirstLaunch() {
    return JavaCaller::callStaticBooleanMethod(kHostClassName, "isFirstLaunch", "()Z");
}

void reportOverBestScoreForAppsFlyer(int score) {
    JavaCaller::callStaticVoidMethod(kHostClassName, "reportOverBestScoreForAppsFlyer", kIntArgument,
                                     {score});
}

const char* getRateContent() {
    gRateText = JavaCaller::callStaticStringMethod(
        kHostClassName, "getText", "(Ljava/lang/String;)Ljava/lang/String;", {std::string("rateText")});
    return gRateText.c_str();
}

char* getDeviceId() {
    // Java names are case-sensitive: the host's method ends in "ID", unlike the function here.
    return newIdentifier("getDeviceID");
}

char* getIdfa() {
    return newIdentifier("getIdfa");
}

void showAppRate() {
    JavaCaller::callStaticVoidMethod(kHostClassName, "openURL", "(Ljava/lang/String;)V", {gStorePageUrl});
}

void showAppshare(float score) {
    JavaCaller::callStaticVoidMethod(kHostClassName, "share", kIntArgument, {truncateToInt(score)});
}

void showAppRank() {
    callVoid("showLeaderboards");
}

void reportHighScoreToGameCenter(int score) {
    JavaCaller::callStaticVoidMethod(kHostClassName, "submitScoreToLeaderBoards", kIntArgument, {score});
}

void startLoadingAd() {
    callVoid("startLoadingAd");
}

void startOverAd(float x) {
    const float scaled = x * 0.4f;
    JavaCaller::callStaticVoidMethod(kHostClassName, "startOverAd", "(F)V", {scaled});
}

// The host has no background ad of its own; the return to the foreground asks for nothing.
void startBackgroundAd() {}

// The pause button shows no ad.
void showPauseAd() {}

void showRestartAd() {
    callVoid("startBackgroundAd");
}

void showBMView(int n) {
    // Zero passes. n only decides whether the call is made; its value is not sent.
    if (n < 0)
        return;
    callVoid("setBMEnable");
}

void showBMForRadio() {
    callVoid("showBMForRadio");
}

void registerAdEvent() {
    callVoid("registerAdEvent");
}

}  // extern "C"

void setStorePageUrl(const std::string& url) {
    gStorePageUrl = url;
}

const std::string& getStorePageUrl() {
    // A reference to the live setting, so a later setStorePageUrl shows through it.
    return gStorePageUrl;
}
