#pragma once
// NodeLoader: makes the node of one class name for the layout reader. Game layers subclass
// LayerLoader and override createNode() to return their own class.
#include <string>

#include "base/Ref.h"

namespace vt {

class Node;

// What a standard loader needs from a node's description to construct it; the reader applies
// every other property itself once the node exists.
struct NodeSpec {
    std::string className;
    std::string frame, file;                // Sprite
    std::string font, text;                 // Label
    std::string normal, pressed, disabled;  // Button
};

class NodeLoader : public Ref {
public:
    // Returns a new autoreleased node, or null on failure (the read then fails).
    virtual Node* createNode(const NodeSpec& wanted) = 0;
};

// Standard loaders; the reader applies the class-specific properties itself.
class PlainNodeLoader : public NodeLoader {
public:
    static PlainNodeLoader* loader();
    Node* createNode(const NodeSpec& wanted) override;
};

class LayerLoader : public NodeLoader {
public:
    static LayerLoader* loader();
    Node* createNode(const NodeSpec& wanted) override;
};

class LayerColorLoader : public NodeLoader {
public:
    static LayerColorLoader* loader();
    Node* createNode(const NodeSpec& wanted) override;
};

class SpriteLoader : public NodeLoader {
public:
    static SpriteLoader* loader();
    Node* createNode(const NodeSpec& wanted) override;
};

class LabelLoader : public NodeLoader {
public:
    static LabelLoader* loader();
    Node* createNode(const NodeSpec& wanted) override;
};

class ButtonLoader : public NodeLoader {
public:
    static ButtonLoader* loader();
    Node* createNode(const NodeSpec& wanted) override;
};

}  // namespace vt
