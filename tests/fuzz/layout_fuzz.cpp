// Feeds arbitrary bytes to the layout reader as a layout file, with the game's layer classes
// registered as at start-up; what it builds goes into a running scene and plays its timelines.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "GameUtil.h"
#include "Layers/PlayBaseLayer.h"
#include "Layers/PlayBestLayer.h"
#include "Layers/PlayCoreLayer.h"
#include "Layers/PlayFinishLayer.h"
#include "Layers/PlayLayerLoaders.h"
#include "Layers/PlayRateLayer.h"
#include "base/AutoreleasePool.h"
#include "layout/TimelineManager.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {
std::string file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietWithContent("layout");
    fuzz::runtime();
    file = (fuzz::scratchDir("layout") / "fuzzed.ccbi").string();
    GameUtil::getInstance()->setNodeLoaderLibrary({
        {"PlayBaseLayer", PlayBaseLayerLoader::loader()},
        {"PlayCoreLayer", PlayCoreLayerLoader::loader()},
        {"PlayFinishLayer", PlayFinishLayerLoader::loader()},
        {"PlayBestLayer", PlayBestLayerLoader::loader()},
        {"PlayRateLayer", PlayRateLayerLoader::loader()},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vt::Node* root = GameUtil::getInstance()->getNodeFromCCB(file, nullptr);
    if (root) {
        vt::Scene* scene = vt::Scene::create();
        scene->addChild(root);
        vt::Director::getInstance()->replaceScene(scene);
        auto* timelines = dynamic_cast<vt::TimelineManager*>(root->getUserObject());
        for (const char* name : {"in", "gamePop", "overPop", "bestPop", "ratePop"}) {
            if (timelines && timelines->hasTimeline(name))
                timelines->runTimeline(name);
            fuzz::stepFrames(2);
        }
        fuzz::stepFrames(8);
        vt::Director::getInstance()->replaceScene(vt::Scene::create());
        fuzz::runtime().stepFrame();
    }
    vt::AutoreleasePool::getInstance().clear();
    return 0;
}
