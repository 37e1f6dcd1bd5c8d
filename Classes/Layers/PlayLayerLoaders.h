#pragma once
// The loaders of the game's layout-file layers, registered by class name at start-up.
#include "layout/NodeLoader.h"

// Makes a new autoreleased loader whose node factory returns `Layer::create()`.
template <typename Layer>
class PlayLayerLoader : public vt::NodeLoader {
public:
    static PlayLayerLoader* loader() {
        auto* l = new PlayLayerLoader();
        l->autorelease();
        return l;
    }
    vt::Node* createNode(const vt::NodeSpec&) override { return Layer::create(); }
};

class PlayBaseLayer;
class PlayCoreLayer;
class PlayFinishLayer;
class PlayBestLayer;
class PlayRateLayer;
class PlayStatsLayer;

using PlayBaseLayerLoader = PlayLayerLoader<PlayBaseLayer>;
using PlayCoreLayerLoader = PlayLayerLoader<PlayCoreLayer>;
using PlayFinishLayerLoader = PlayLayerLoader<PlayFinishLayer>;
using PlayBestLayerLoader = PlayLayerLoader<PlayBestLayer>;
using PlayRateLayerLoader = PlayLayerLoader<PlayRateLayer>;
using PlayStatsLayerLoader = PlayLayerLoader<PlayStatsLayer>;
