// What a flood of the Java host's callbacks costs: the frame after 100,000 ad callbacks (with
// telemetry on, to a loopback server), the frame after 10,000 rewards that waited for the store
// to be placed, and one reward written on the host's thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "NetLogTool.h"
#include "TestHttpServer.h"
#include "base/Log.h"
#include "bridge/HostCallbacks.h"
#include "bridge/HostEventQueue.h"
#include "net/HttpClient.h"
#include "render/NullRenderer.h"
#include "resource/FileUtils.h"
#include "scene/Director.h"
#include "storage/UserDefault.h"

namespace {

namespace fs = std::filesystem;

void stepFrame() {
    vt::Director::getInstance()->mainLoop(1.0f / 60);
}

// Frames until everything queued is delivered and every request has its answer.
void settle() {
    for (int i = 0; i < 100 || vt::HttpClient::getInstance()->getRequestsInFlight() > 0; ++i) {
        stepFrame();
        if (i >= 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

fs::path scratch() {
    return fs::temp_directory_path() / ("vantrel-host-bench-" + std::to_string(::getpid()));
}

void BM_FrameAfter100000AdCallbacks(benchmark::State& state) {
    vt::Log::setQuiet(true);
    vt::NullRenderer renderer;
    vt::Director::getInstance()->setRenderer(&renderer);
    vttest::TestHttpServer server;
    server.answer(200, "");
    NetLogTool::setBaseUrl(server.baseUrl());
    vt::HttpClient::getInstance()->setMaxRequestsInFlight(1 << 20);
    settle();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100000; ++i) HostCallbacks::adShowed();
        state.ResumeTiming();
        stepFrame();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    state.counters["kept"] = HostEventQueue::CAPACITY;
    state.counters["per_frame"] = HostEventQueue::BATCH;
    NetLogTool::setBaseUrl("");
    vt::HttpClient::destroyInstance();
    NetLogTool::destroyInstance();
    vt::Director::getInstance()->reset();
}
BENCHMARK(BM_FrameAfter100000AdCallbacks)->Unit(benchmark::kMillisecond)->Iterations(20);

// The host thread's side of the flood: one callback into a full queue.
void BM_AdCallbackIntoAFullQueue(benchmark::State& state) {
    vt::Log::setQuiet(true);
    for (std::size_t i = 0; i < HostEventQueue::CAPACITY; ++i) HostCallbacks::adShowed();
    for (auto _ : state) HostCallbacks::adShowed();
    vt::NullRenderer renderer;
    vt::Director::getInstance()->setRenderer(&renderer);
    settle();
    vt::Director::getInstance()->reset();
}
BENCHMARK(BM_AdCallbackIntoAFullQueue);

void BM_FrameAfter10000HeldRewards(benchmark::State& state) {
    vt::Log::setQuiet(true);
    vt::NullRenderer renderer;
    vt::Director::getInstance()->setRenderer(&renderer);
    for (auto _ : state) {
        state.PauseTiming();
        vt::FileUtils::getInstance()->reset();
        for (int i = 0; i < 10000; ++i) HostCallbacks::rewardUser();
        vt::FileUtils::getInstance()->setWritablePath(scratch().string());
        vt::UserDefault::getInstance()->reload();
        state.ResumeTiming();
        stepFrame();
    }
    vt::Director::getInstance()->reset();
    vt::FileUtils::getInstance()->reset();
    fs::remove_all(scratch());
}
BENCHMARK(BM_FrameAfter10000HeldRewards)->Unit(benchmark::kMillisecond);

// A reward on the host's thread once the store is placed: on disk before the call returns.
void BM_RewardWrittenOnTheHostThread(benchmark::State& state) {
    vt::Log::setQuiet(true);
    vt::FileUtils::getInstance()->setWritablePath(scratch().string());
    vt::UserDefault::getInstance()->reload();
    for (auto _ : state) HostCallbacks::rewardUser();
    vt::FileUtils::getInstance()->reset();
    fs::remove_all(scratch());
}
BENCHMARK(BM_RewardWrittenOnTheHostThread)->Unit(benchmark::kMicrosecond);

}  // namespace
