#pragma once
// The registry of loaders by class name.
#include <map>
#include <string>

#include "base/RefPtr.h"
#include "layout/NodeLoader.h"

namespace vt {

class NodeLoaderLibrary : public Ref {
public:
    // An autoreleased registry holding the standard loaders ("Node", "Layer", "LayerColor",
    // "Sprite", "Label", "Button").
    static NodeLoaderLibrary* newDefaultNodeLoaderLibrary();
    static NodeLoaderLibrary* create();

    // Retains the loader; a later registration of the same name replaces it.
    void registerNodeLoader(const std::string& className, NodeLoader* loader);
    // Null when the name is unknown.
    NodeLoader* getNodeLoader(const std::string& className) const;

private:
    std::map<std::string, RefPtr<NodeLoader>> loaders_;
};

}  // namespace vt
