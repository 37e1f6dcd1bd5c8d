// What telemetry costs the main thread: encoding a value, handing a request to the HTTP
// client (the whole cost inside a frame), and a full round trip to a loopback server.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "TestHttpServer.h"
#include "base/RefPtr.h"
#include "net/HttpClient.h"
#include "net/UrlCodec.h"
#include "render/NullRenderer.h"
#include "scene/Director.h"

namespace {

void stepFrame() {
    vt::Director::getInstance()->mainLoop(1.0f / 60);
}

void BM_EncodeIdentifier(benchmark::State& state) {
    const std::string id = "3f2c9a7e-41b0-4c8e-9d1a-6b5e2f0c7a19 & more#";
    for (auto _ : state) benchmark::DoNotOptimize(vt::UrlCodec::encodeComponent(id));
}
BENCHMARK(BM_EncodeIdentifier);

// The main thread's share of one report: build the request and hand it over.
void BM_HandOver(benchmark::State& state) {
    vt::NullRenderer renderer;
    vt::Director::getInstance()->setRenderer(&renderer);
    vttest::TestHttpServer server;
    server.answer(200, "{}");
    vt::HttpClient* client = vt::HttpClient::getInstance();
    client->setMaxRequestsInFlight(1 << 20);
    const std::string url = server.baseUrl() + "/GameTimeLog.php?virtual_device_id=abc&app_type=4";
    for (auto _ : state) {
        auto request = vt::RefPtr<vt::HttpRequest>::adopt(new vt::HttpRequest());
        request->setUrl(url);
        client->sendImmediate(request.get());
        state.PauseTiming();
        while (client->getRequestsInFlight() > 0) {
            stepFrame();
            std::this_thread::yield();
        }
        state.ResumeTiming();
    }
    vt::HttpClient::destroyInstance();
    vt::Director::getInstance()->reset();
}
BENCHMARK(BM_HandOver)->Unit(benchmark::kMicrosecond);

// Request to handler, frames stepped as fast as possible.
void BM_RoundTrip(benchmark::State& state) {
    vt::NullRenderer renderer;
    vt::Director::getInstance()->setRenderer(&renderer);
    vttest::TestHttpServer server;
    server.answer(200, "{\"bonus_l\":\"3\"}");
    vt::HttpClient* client = vt::HttpClient::getInstance();
    for (auto _ : state) {
        bool done = false;
        auto request = vt::RefPtr<vt::HttpRequest>::adopt(new vt::HttpRequest());
        request->setUrl(server.baseUrl() + "/app/GetOnlineParameter.php?app_type=4");
        request->setResponseCallback([&](vt::HttpClient*, vt::HttpResponse*) { done = true; });
        client->sendImmediate(request.get());
        while (!done) stepFrame();
    }
    vt::HttpClient::destroyInstance();
    vt::Director::getInstance()->reset();
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
