// Feeds arbitrary bytes to the layout reader as a layout file, with the game's layer classes
// registered as at start-up; what it builds goes into a running scene and plays its timelines.
#include <cstddef>
#include <cstdint>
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
#include "base/RefPtr.h"
#include "layout/LayoutReader.h"
#include "layout/NodeLoaderLibrary.h"
#include "layout/TimelineManager.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {
// The game's registry, built as GameUtil builds it; the reader takes the bytes from memory.
vt::RefPtr<vt::LayoutReader> reader;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietWithContent("layout");
    fuzz::runtime();
    const GameUtil::LoaderList loaders = {
        {"PlayBaseLayer", PlayBaseLayerLoader::loader()},
        {"PlayCoreLayer", PlayCoreLayerLoader::loader()},
        {"PlayFinishLayer", PlayFinishLayerLoader::loader()},
        {"PlayBestLayer", PlayBestLayerLoader::loader()},
        {"PlayRateLayer", PlayRateLayerLoader::loader()},
    };
    // Layers that read layouts of their own go through GameUtil.
    GameUtil::getInstance()->setNodeLoaderLibrary(loaders);
    vt::RefPtr<vt::NodeLoaderLibrary> library = vt::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    for (const auto& [name, loader] : loaders) library->registerNodeLoader(name, loader);
    reader = vt::LayoutReader::create(library.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vt::Node* root = reader->readNodeGraphFromString(text, "fuzzed.ccbi");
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
