/*
 * Builds a scene as an autoreleased node, calling fillWindow only once Node::init has succeeded;
 * failure yields null.
 */
#include "scene/Scene.h"

namespace vt {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    if (!Node::init())
        return false;
    fillWindow();
    return true;
}

}  // namespace vt
