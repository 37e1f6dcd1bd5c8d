/*
 * Creates the bare node for a layout class, with one loader type per kind of node, using only the
 * NodeSpec fields that kind needs. Shared properties such as position or colour are set afterwards
 * by the layout builder.
 */
#include "layout/NodeLoader.h"

#include "scene/Button.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace vt {

namespace {
// Returned autoreleased, so whoever keeps a loader must retain it.
template <typename L>
L* makeLoader() {
    auto* loader = new L();
    loader->autorelease();
    return loader;
}
}  // namespace

PlainNodeLoader* PlainNodeLoader::loader() {
    return makeLoader<PlainNodeLoader>();
}
Node* PlainNodeLoader::createNode(const NodeSpec&) {
    return Node::create();
}

LayerLoader* LayerLoader::loader() {
    return makeLoader<LayerLoader>();
}
Node* LayerLoader::createNode(const NodeSpec&) {
    return Layer::create();
}

LayerColorLoader* LayerColorLoader::loader() {
    return makeLoader<LayerColorLoader>();
}
Node* LayerColorLoader::createNode(const NodeSpec&) {
    // Starts black with alpha 0; a layout's "fill" replaces this afterwards.
    return LayerColor::create(Color4B{0, 0, 0, 0});
}

SpriteLoader* SpriteLoader::loader() {
    return makeLoader<SpriteLoader>();
}
Node* SpriteLoader::createNode(const NodeSpec& wanted) {
    // A missing picture still gives a sprite, so one bad frame name never loses a screen.
    if (!wanted.frame.empty()) {
        // A frame name rules out the file: if the frame is not found, the result is the empty
        // sprite below.
        if (Sprite* s = Sprite::createWithSpriteFrameName(wanted.frame))
            return s;
    } else if (!wanted.file.empty()) {
        if (Sprite* s = Sprite::create(wanted.file))
            return s;
    }
    return Sprite::create();
}

LabelLoader* LabelLoader::loader() {
    return makeLoader<LabelLoader>();
}
Node* LabelLoader::createNode(const NodeSpec& wanted) {
    return Label::createWithBMFont(wanted.font, wanted.text);
}

ButtonLoader* ButtonLoader::loader() {
    return makeLoader<ButtonLoader>();
}
Node* ButtonLoader::createNode(const NodeSpec& wanted) {
    // Paths the layout leaves out arrive as empty strings.
    return Button::create(wanted.normal, wanted.pressed, wanted.disabled);
}

}  // namespace vt
