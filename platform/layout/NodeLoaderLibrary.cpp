/*
 * Maps class names to the loaders that build their nodes, starting empty from create() or filled
 * with the standard set. A game can then add its own loader under a new name, or replace a
 * standard one by registering under the same name. Names match exactly, case included.
 */
#include "layout/NodeLoaderLibrary.h"

namespace vt {

NodeLoaderLibrary* NodeLoaderLibrary::create() {
    auto* library = new NodeLoaderLibrary();
    library->autorelease();
    return library;
}

NodeLoaderLibrary* NodeLoaderLibrary::newDefaultNodeLoaderLibrary() {
    NodeLoaderLibrary* library = create();
    library->registerNodeLoader("Node", PlainNodeLoader::loader());
    library->registerNodeLoader("Layer", LayerLoader::loader());
    library->registerNodeLoader("LayerColor", LayerColorLoader::loader());
    library->registerNodeLoader("Sprite", SpriteLoader::loader());
    library->registerNodeLoader("Label", LabelLoader::loader());
    library->registerNodeLoader("Button", ButtonLoader::loader());
    return library;
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader) {
    loaders_[className] = loader;
}

// Uses find() because operator[] would insert an empty entry for an unknown name. The registry
// keeps its reference; the caller gets a plain pointer.
NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const {
    auto it = loaders_.find(className);
    return it == loaders_.end() ? nullptr : it->second.get();
}

}  // namespace vt
