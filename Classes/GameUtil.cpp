/*
 * Creates one shared object on first use and reads layout files through the loader registry it
 * holds; setNodeLoaderLibrary() has to run first, as getNodeFromCCB() returns null until then.
 */
#include "GameUtil.h"

#include "base/Log.h"
#include "layout/LayoutReader.h"

GameUtil* GameUtil::getInstance() {
    static GameUtil* instance = [] {
        auto* util = new GameUtil();
        util->init();
        return util;
    }();
    return instance;
}

void GameUtil::setNodeLoaderLibrary(const LoaderList& loaders) {
    vt::NodeLoaderLibrary* next = vt::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    for (const auto& [name, loader] : loaders) next->registerNodeLoader(name, loader);
    // The handle releases the registry it replaces, so nothing leaks on a second call.
    library = next;
}

vt::Node* GameUtil::getNodeFromCCB(const std::string& file, vt::Ref* owner) {
    if (!library) {
        vt::log("GameUtil: no layer classes registered; cannot read %s", file.c_str());
        return nullptr;
    }
    // The handle keeps the reader alive for the whole read and lets go of it on return.
    vt::RefPtr<vt::LayoutReader> reader = vt::LayoutReader::create(library.get());
    return reader->readNodeGraphFromFile(file, owner);
}
