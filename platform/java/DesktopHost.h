#pragma once
// The Java host's answers for the desktop build, which has no Java VM: the same method names,
// answered in C++. Version from the build, a device identifier made once and kept in the
// writable directory, first launch when the settings store had no file yet, a rate text; ads,
// sharing and leaderboards are logged; "openURL" opens the address with the desktop's opener.
// Methods it does not know are "missing", exactly as on a Java host that lacks them.
#include <optional>
#include <string>

#include "java/JavaHost.h"

namespace vt {

class DesktopHost : public JavaHost {
public:
    static DesktopHost& getInstance();

    JavaResult callStatic(const JavaCall& call, JavaReturn result) override;

    // Forces the first-launch answer (the desktop's --first-launch); nullopt: ask the settings.
    void setFirstLaunchOverride(std::optional<bool> firstLaunch) { firstLaunch_ = firstLaunch; }

    // The identifier of this installation: read from "device_id" in the writable directory,
    // or made (32 hex digits from the system's random source) and written there.
    std::string deviceId();
    // Forgets the cached identifier (tests that change the writable directory).
    void reset();

    static constexpr const char* kDeviceIdFile = "device_id";
    static constexpr const char* kRateText = "If you like the game, a few stars in the store help us a lot!";

private:
    DesktopHost() = default;
    std::optional<bool> firstLaunch_;
    std::string deviceId_;
};

}  // namespace vt
