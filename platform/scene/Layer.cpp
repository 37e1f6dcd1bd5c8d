/*
 * Creates autoreleased layers that fill the window; when init() fails, the object is deleted and
 * null returned.
 */
#include "scene/Layer.h"

namespace vt {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init())
        return false;
    fillWindow();
    return true;
}

}  // namespace vt
