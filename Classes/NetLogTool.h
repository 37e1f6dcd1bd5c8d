#pragma once
// NetLogTool: the game's telemetry client. Fire-and-forget GET reports (install, device, play
// time, deaths, ads) to the web service under the telemetry base URL, and the one request whose
// answer is read: the three online ad parameters.
//
// With no base URL set nothing is sent. Texts from the host are percent-encoded before they go
// into a URL. Main thread, except the three parameter getters, which any thread may call.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "net/HttpRequest.h"

class NetLogTool {
public:
    static constexpr int kAppType = 4;
    static constexpr int kSystemType = 1;

    // Creates the singleton on the first call (reading the frame size and the device
    // identifier then).
    static NetLogTool* getInstance();
    // The singleton if it exists, else nullptr; safe from any thread.
    static NetLogTool* getExistingInstance();
    // Tests only: the next getInstance() makes a fresh one.
    static void destroyInstance();

    // Scheme and host of the web service ("https://t.example.com"); a trailing '/' is dropped.
    // Empty (the default): telemetry is off.
    static void setBaseUrl(const std::string& url);
    static const std::string& getBaseUrl();

    void doGet(const std::string& url);
    void doGet(const std::string& url, vt::HttpRequest::Callback handler);

    void channelInstall();
    // Only a 2xx answer is read; any other status leaves the values and does not tell the host.
    void getParameters();
    int getLBM() const { return bonusL_.load(); }
    int getGBM() const { return bonusG_.load(); }
    int getBBM() const { return bonusB_.load(); }
    void logVirtualDevidceID();
    void updateAdShowTime();
    void clickAdTime();
    void updateLogGameTime(bool reset);
    void logDie(int dieScore, int roundTime);

    // The wall clock in whole seconds since the Unix epoch; tests replace it.
    void setClock(std::function<std::int64_t()> clock);
    std::int64_t getOpenTime() const { return openTime_; }

    // The online-parameter answer (public so tests can feed bodies directly).
    void applyParameters(const std::string& body);
    // "12abc" → 12, " -4" → -4, "abc" → 0, clamped to the int range.
    static int parseLeadingInt(const std::string& text);

private:
    NetLogTool();
    bool telemetryOn();
    std::int64_t now() const;
    std::string versionParameter();

    float frameWidth_ = 0;
    float frameHeight_ = 0;
    std::atomic<std::int32_t> bonusL_{0};
    std::atomic<std::int32_t> bonusG_{0};
    std::atomic<std::int32_t> bonusB_{0};
    std::string deviceId_;
    std::int32_t systemType_ = kSystemType;
    std::int64_t openTime_ = 0;

    std::function<std::int64_t()> clock_;
    bool offLogged_ = false;
};
