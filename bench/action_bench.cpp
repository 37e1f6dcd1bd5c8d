// The action load of a busy board: every cell and piece node running a sequence with easing
// and a call-back, plus looping idle animations, stepped once per frame through the scheduler.
#include <benchmark/benchmark.h>

#include <vector>

#include "action/ActionEase.h"
#include "action/ActionInstant.h"
#include "action/ActionInterval.h"
#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "scene/ActionManager.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "schedule/Scheduler.h"

namespace {

vt::FiniteTimeAction* clearWave(int* done) {
    return vt::Sequence::create(vt::DelayTime::create(0.05f),
                                vt::Spawn::create(vt::EaseBackOut::create(vt::ScaleTo::create(0.2f, 1.2f)),
                                                  vt::FadeOut::create(0.3f), nullptr),
                                vt::CallFunc::create([done] { ++*done; }), nullptr);
}

// `nodes` nodes, each with a looping move and a clear wave that is restarted when it ends.
void BM_ActionFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    vt::Director* director = vt::Director::getInstance();
    vt::RefPtr<vt::Node> root = vt::Node::create();
    root->onEnter();
    std::vector<vt::Node*> nodes;
    int done = 0;
    for (int i = 0; i < count; ++i) {
        vt::Node* node = vt::Node::create();
        root->addChild(node);
        node->runAction(vt::RepeatForever::create(vt::Sequence::create(
            vt::MoveBy::create(0.4f, vt::Vec2(3, 0)), vt::MoveBy::create(0.4f, vt::Vec2(-3, 0)), nullptr)));
        nodes.push_back(node);
    }
    vt::AutoreleasePool::getInstance().clear();
    int frame = 0;
    for (auto _ : state) {
        // A quarter of the nodes start a wave every 20 frames, as a big clear does.
        if (frame++ % 20 == 0) {
            for (int i = 0; i < count; i += 4) nodes[std::size_t(i)]->runAction(clearWave(&done));
        }
        director->getScheduler()->update(1.0f / 60);
        vt::AutoreleasePool::getInstance().clear();
    }
    benchmark::DoNotOptimize(done);
    state.counters["nodes"] = count;
    root->onExit();
    root->cleanup();
    root = nullptr;
    director->reset();
}
BENCHMARK(BM_ActionFrame)->Arg(64)->Arg(256)->Arg(1024);

}  // namespace
