#pragma once
// What the Java host's native callbacks do, as plain functions: the JNI entry points call them,
// and so does the headless driver's "host NAME" command.
//
// The host calls from threads of its own, and a phone may end the app at any moment while the
// frame loop is stopped in the background. So a reward is written to the settings store (which
// has a lock of its own) before the callback returns; rewards arriving together share one write.
// Only before a runtime has placed the store are rewards held for the next frame.
// The ad and foreground reports go to the telemetry client, which is main-thread only: they
// wait in a bounded queue (HostEventQueue) and are delivered in order, a few a frame, once
// frames run. The parameter getters answer at once from atomics.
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
    // The host activity's rewardUser: "flushNum" + 1, on disk before this returns.
    static void rewardUser();

    // Runs the callback of that name (adShowedToJni, adClickedToJni, getLMB, getGBM, getBBM,
    // foreground, rewardUser); false for an unknown name.
    static bool run(const std::string& name);

    // Tells the callbacks whether start-up has run (the application's `launched` flag). Until
    // it is set they treat the game as not launched.
    static void setLaunchedQuery(std::function<bool()> query);
    // Main thread, from start-up: foreground notifications that arrived before it are dropped,
    // so only a return to the foreground after start-up starts a play-time period.
    static void gameLaunched();

    static constexpr const char* kRewardKey = "flushNum";
};
