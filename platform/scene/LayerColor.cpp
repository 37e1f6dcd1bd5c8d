/*
 * Draws a rectangle of one colour without a texture. create() takes an explicit size or uses the
 * window's, and initWithColor() stores the colour in the inherited Node state, which draw() reads
 * back to fill quad_ in world coordinates.
 */
#include "scene/LayerColor.h"

#include "scene/Director.h"

namespace vt {

LayerColor* LayerColor::create(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    // Must follow Layer::init(), which sets the content size to the whole window.
    setContentSize(Size(width, height));
    // Colour and alpha are stored separately, so later setColor() and setOpacity() calls, and
    // cascading from a parent, also change the fill.
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    // Straight (non-premultiplied) colour with the default source-alpha blend.
    const Color3B& c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    quad_.bl = {nodeToWorld.apply({0, 0}), color, {0, 0}};
    quad_.br = {nodeToWorld.apply({size.width, 0}), color, {1, 0}};
    quad_.tl = {nodeToWorld.apply({0, size.height}), color, {0, 1}};
    quad_.tr = {nodeToWorld.apply({size.width, size.height}), color, {1, 1}};
    renderer.drawQuads({.texture = nullptr, .blend = blend_, .quads = &quad_, .count = 1});
}

}  // namespace vt
