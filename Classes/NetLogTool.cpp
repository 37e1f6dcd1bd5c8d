/*
 * Builds report URLs from the base URL, the device's values and the game's figures, and sends them
 * as GET requests. Each report first asks whether telemetry is on, and ordinary reports ignore
 * their answer. The parameter request is the exception: its answer passes checks for transport,
 * status and JSON form before three atomics are updated and the host is told. The play-time and
 * death reports share one open time, set at construction and moved only by a reset.
 */
#include "NetLogTool.h"

#include <rapidjson/document.h>

#include <cctype>
#include <ctime>
#include <limits>
#include <memory>

#include "base/Log.h"
#include "base/NumberText.h"
#include "base/RefPtr.h"
#include "bridge/JniBridge.h"
#include "net/HttpClient.h"
#include "net/UrlCodec.h"
#include "scene/Director.h"
#include "scene/GLView.h"

namespace {

// Atomic so that other threads can look the instance up. Creation is a plain check followed by a
// store, so it belongs to the main thread alone.
std::atomic<NetLogTool*> gInstance{nullptr};
std::string gBaseUrl;

// General form, at most six significant digits, no trailing zeros: 1080 → "1080".
std::string formatFloat(float value) {
    return vt::NumberText::general(value, 6);
}

// Null counts as empty text, so the parameter still appears in the URL, without a value. Encoding
// keeps a '&' inside a text from starting a new parameter: "a&b" becomes "a%26b".
std::string encoded(const char* text) {
    return vt::UrlCodec::encodeComponent(text ? text : "");
}

// Takes ownership of a buffer that must come from new[], copies it and frees it on return. Null
// gives an empty string.
std::string takeIdentifier(char* owned) {
    std::unique_ptr<char[]> buffer(owned);
    return buffer ? std::string(buffer.get()) : std::string();
}

}  // namespace

NetLogTool* NetLogTool::getInstance() {
    NetLogTool* tool = gInstance.load();
    if (!tool) {
        tool = new NetLogTool();
        gInstance.store(tool);
    }
    return tool;
}

NetLogTool* NetLogTool::getExistingInstance() {
    return gInstance.load();
}

void NetLogTool::destroyInstance() {
    delete gInstance.exchange(nullptr);
}

void NetLogTool::setBaseUrl(const std::string& url) {
    gBaseUrl = url;
    while (!gBaseUrl.empty() && gBaseUrl.back() == '/') gBaseUrl.pop_back();
    if (!gBaseUrl.empty() && gBaseUrl.rfind("https://", 0) != 0 && gBaseUrl.rfind("http://", 0) != 0) {
        vt::log("NetLogTool: telemetry URL \"%s\" is not http:// or https://; telemetry is off",
                gBaseUrl.c_str());
        gBaseUrl.clear();
    }
}

const std::string& NetLogTool::getBaseUrl() {
    return gBaseUrl;
}

// Without a view the frame size stays 0 by 0. The open time comes from the system clock, since
// setClock() can be called only on a finished object; replacing the clock later does not change
// it.
NetLogTool::NetLogTool() {
    if (vt::GLView* view = vt::Director::getInstance()->getOpenGLView()) {
        frameWidth_ = view->getFrameSize().width;
        frameHeight_ = view->getFrameSize().height;
    }
    deviceId_ = takeIdentifier(getDeviceId());
    openTime_ = now();
}

void NetLogTool::setClock(std::function<std::int64_t()> clock) {
    clock_ = std::move(clock);
}

std::int64_t NetLogTool::now() const {
    return clock_ ? clock_() : static_cast<std::int64_t>(std::time(nullptr));
}

bool NetLogTool::telemetryOn() {
    if (!gBaseUrl.empty())
        return true;
    // The notice is written once per instance, as every report passes through here.
    if (!offLogged_) {
        vt::debug("NetLogTool: no telemetry URL set; reports are not sent");
        offLogged_ = true;
    }
    return false;
}

std::string NetLogTool::versionParameter() {
    // Goes straight to encoded(), not through takeIdentifier(), so the host's text is not freed
    // here.
    return encoded(getAppVersionId());
}

void NetLogTool::doGet(const std::string& url) {
    doGet(url, [](vt::HttpClient*, vt::HttpResponse*) {});
}

void NetLogTool::doGet(const std::string& url, vt::HttpRequest::Callback handler) {
    auto request = vt::RefPtr<vt::HttpRequest>::adopt(new vt::HttpRequest());
    request->setUrl(url);
    request->setRequestType(vt::HttpRequest::Type::GET);
    request->setResponseCallback(std::move(handler));
    vt::HttpClient::getInstance()->sendImmediate(request.get());
}

void NetLogTool::channelInstall() {
    if (!telemetryOn())
        return;
    if (!isFirstLaunch())
        return;  // installs are counted once, on the first launch
    doGet(gBaseUrl + "/AD/Install.php?app_type=" + std::to_string(kAppType) +
          "&idfa=" + encoded(takeIdentifier(getIdfa()).c_str()));
}

void NetLogTool::getParameters() {
    if (!telemetryOn())
        return;
    doGet(gBaseUrl + "/app/GetOnlineParameter.php?app_type=" + std::to_string(kAppType),
          [](vt::HttpClient*, vt::HttpResponse* response) {
              // Looked up again when the answer arrives, instead of capturing this: the instance
              // may have been destroyed while the request was under way.
              NetLogTool* tool = getExistingInstance();
              if (!response || !tool)
                  return;
              if (!response->getErrorBuffer().empty()) {
                  // No answer arrived (and so no body): the values stay, the host is not told.
                  vt::log("NetLogTool: online parameters not received: %s",
                          response->getErrorBuffer().c_str());
                  return;
              }
              if (!response->isSucceed()) {
                  // A redirect, an error page or a proxy's answer is not the service speaking.
                  vt::log("NetLogTool: online parameters not received: HTTP status %ld",
                          response->getResponseCode());
                  return;
              }
              const std::vector<char>* data = response->getResponseData();
              std::string body;
              if (data)
                  body.assign(data->begin(), data->end());
              tool->applyParameters(body);
          });
}

// Each key stands alone: {"bonus_l":"5","bonus_g":7} sets the first value to 5, ignores the second
// for not being a string and leaves the third as it was. The host is told once after the loop, for
// any JSON object, even one with none of the keys.
void NetLogTool::applyParameters(const std::string& body) {
    rapidjson::Document doc;
    // Iterative parsing: an answer nested a million deep cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        vt::log("NetLogTool: online parameters are not a JSON object (%zu bytes); keeping %d %d %d",
                body.size(), getLBM(), getGBM(), getBBM());
        return;
    }
    const std::pair<const char*, std::atomic<std::int32_t>*> keys[] = {
        {"bonus_l", &bonusL_}, {"bonus_g", &bonusG_}, {"bonus_b", &bonusB_}};
    for (const auto& [key, value] : keys) {
        const auto member = doc.FindMember(key);
        if (member == doc.MemberEnd())
            continue;
        if (!member->value.IsString()) {
            vt::log("NetLogTool: online parameter %s is not a string; ignored", key);
            continue;
        }
        value->store(
            parseLeadingInt(std::string(member->value.GetString(), member->value.GetStringLength())));
    }
    showBMForRadio();
}

// Skips leading white space, takes at most one sign and reads digits up to the first other
// character, so "- 4" gives 0 because the space ends the number.
int NetLogTool::parseLeadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // One more than the largest int, 2147483648, is the size of the smallest int. "-9999999999" is
    // clamped to it and gives -2147483648, while "2147483648" reaches it and gives 2147483647. The
    // clamp after each digit also keeps the next multiplication well inside long long.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit)
            value = kLimit;  // stays clamped; no overflow however long
    }
    if (negative)
        return static_cast<int>(-value);
    return value >= kLimit ? std::numeric_limits<int>::max() : static_cast<int>(value);
}

void NetLogTool::logVirtualDevidceID() {
    if (!telemetryOn())
        return;
    doGet(gBaseUrl + "/Device.php" + "?virtual_device_id=" + encoded(deviceId_.c_str()) +
          "&system_type=" + std::to_string(systemType_) + "&frame_width=" + formatFloat(frameWidth_) +
          "&frame_height=" + formatFloat(frameHeight_) +
          "&idfa=" + encoded(takeIdentifier(getIdfa()).c_str()));
}

void NetLogTool::updateAdShowTime() {
    if (!telemetryOn())
        return;
    doGet(gBaseUrl + "/app/AdShow.php?app_type=" + std::to_string(kAppType) +
          "&virtual_device_id=" + encoded(deviceId_.c_str()) + "&version=" + versionParameter());
}

void NetLogTool::clickAdTime() {
    if (!telemetryOn())
        return;
    doGet(gBaseUrl + "/app/AdClick.php?app_type=" + std::to_string(kAppType) +
          "&virtual_device_id=" + encoded(deviceId_.c_str()) + "&version=" + versionParameter());
}

void NetLogTool::updateLogGameTime(bool reset) {
    const std::int64_t current = now();
    // Done before the telemetry test, so the open time moves even while nothing is sent. With an
    // open time of 1000 and a clock at 1060, a plain call reports 1000 and 1060; a reset reports
    // 1060 for both, and later death reports carry 1060 as well.
    if (reset)
        openTime_ = current;
    if (!telemetryOn())
        return;
    doGet(gBaseUrl + "/GameTimeLog.php" + "?virtual_device_id=" + encoded(deviceId_.c_str()) +
          "&app_type=" + std::to_string(kAppType) + "&open_time=" + std::to_string(openTime_) +
          "&update_time=" + std::to_string(current) + "&version=" + versionParameter());
}

void NetLogTool::logDie(int dieScore, int roundTime) {
    if (!telemetryOn())
        return;
    // The open time identifies the running session as the last reset left it; the round time is
    // passed on exactly as the caller gives it.
    doGet(gBaseUrl + "/DieLog.php" + "?virtual_device_id=" + encoded(deviceId_.c_str()) +
          "&app_type=" + std::to_string(kAppType) + "&die_score=" + std::to_string(dieScore) +
          "&open_time=" + std::to_string(openTime_) + "&version=" + versionParameter() +
          "&round_time=" + std::to_string(roundTime));
}
