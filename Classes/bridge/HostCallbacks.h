#pragma once
// What the Java host's native callbacks do, as plain functions: the JNI entry points call them,
// and so does the headless driver's "host NAME" command.
//
// The host calls from threads of its own; the work that touches the settings store or the
// telemetry client is handed to the main thread and runs on the next frame, so those are never
// used from two threads at once. The parameter getters answer at once from atomics.
#include <functional>
#include <string>

class HostCallbacks {
public:
    // AdSDK.adShowedToJni / adClickedToJni: the ad-shown and ad-click reports.
    static void adShowed();
    static void adClicked();
    // AdSDK.getLMB / getGBM / getBBM: the online parameters, 0 until they have arrived.
    static int getLMB();
    static int getGBM();
    static int getBBM();
    // The host activity's foreground notification: a new play-time period, once start-up has
    // run.
    static void foreground();
    // The host activity's rewardUser: "flushNum" + 1, kept at once.
    static void rewardUser();

    // Runs the callback of that name (adShowedToJni, adClickedToJni, getLMB, getGBM, getBBM,
    // foreground, rewardUser); false for an unknown name.
    static bool run(const std::string& name);

    // Tells the callbacks whether start-up has run (the application's `launched` flag). Until
    // it is set they treat the game as not launched.
    static void setLaunchedQuery(std::function<bool()> query);

    static constexpr const char* kRewardKey = "flushNum";
};
