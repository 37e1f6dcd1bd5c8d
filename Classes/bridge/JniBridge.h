#pragma once
// The game's calls into the Java host: flat free functions under their plain names, each one
// static method of the host activity class (or a small thing of its own). They go through the
// platform's Java call facility, so a missing method logs and yields "", false or nothing, and
// the desktop build answers them with its desktop host. Main thread.
#include <string>

// Fully qualified name of the host activity class, in JNI's slashed form.
inline constexpr const char* kHostClassName = "com/vantrel/game/VantrelActivity";
// Sizes of the text buffers, terminating zero byte included. Longer host values are cut at the
// last whole UTF-8 character that fits.
inline constexpr int kVersionBufferSize = 50;
inline constexpr int kIdentifierBufferSize = 100;

extern "C" {
// The version name, in one static buffer that every call overwrites.
const char* getAppVersionId();
bool isFirstLaunch();
void reportOverBestScoreForAppsFlyer(int score);
// The rate prompt's text; valid until the next call.
const char* getRateContent();
// New 100-byte buffers owned by the caller (free with delete[]).
char* getDeviceId();
char* getIdfa();
// Opens the store page (the address set with setStorePageUrl).
void showAppRate();
// Shares the score truncated toward zero.
void showAppshare(float score);
void showAppRank();
void reportHighScoreToGameCenter(int score);
void startLoadingAd();
// Passes x × 0.4 in single precision.
void startOverAd(float x);
void startBackgroundAd();
void showPauseAd();
void showRestartAd();
// No call for a negative n; otherwise "setBMEnable" without arguments.
void showBMView(int n);
void showBMForRadio();
void registerAdEvent();
}

// The store page that showAppRate opens (a setting; the command line may change it).
void setStorePageUrl(const std::string& url);
const std::string& getStorePageUrl();
