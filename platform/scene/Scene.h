#pragma once
// Scene: the root of a tree that the director runs. Its content size is the visible size.
#include "scene/Node.h"

namespace vt {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace vt
