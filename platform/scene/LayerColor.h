#pragma once
// LayerColor: a layer filled with one colour (an untextured quad), for dimming and backgrounds.
#include "render/Renderer.h"
#include "scene/Layer.h"

namespace vt {

class LayerColor : public Layer {
public:
    // Fills the visible size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor() = default;

private:
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Quad quad_{};
};

}  // namespace vt
