#pragma once
// Layer: a full-screen grouping node; layers are where the game attaches touch listeners.
#include "scene/Node.h"

namespace vt {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace vt
