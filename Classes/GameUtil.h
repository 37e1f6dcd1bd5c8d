#pragma once
// GameUtil: keeps the registry of layout-file layer classes and loads layout files.
// A process-wide node that is never shown. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "base/RefPtr.h"
#include "layout/NodeLoaderLibrary.h"
#include "scene/Node.h"

class GameUtil : public vt::Node {
public:
    using LoaderList = std::vector<std::pair<std::string, vt::NodeLoader*>>;

    static GameUtil* getInstance();
    bool init() override { return true; }

    // A new registry with the standard loaders plus `loaders` in list order; it replaces the
    // one kept so far.
    void setNodeLoaderLibrary(const LoaderList& loaders);
    // Reads a layout file; the autoreleased root, or null (logged) when it cannot be read.
    // `owner` may be null.
    vt::Node* getNodeFromCCB(const std::string& file, vt::Ref* owner);

private:
    GameUtil() = default;
    vt::RefPtr<vt::NodeLoaderLibrary> library;
};
