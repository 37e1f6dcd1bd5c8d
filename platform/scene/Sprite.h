#pragma once
// Sprite: a textured rectangle from an image file, a texture or a sprite frame.
//
// Ownership: the sprite retains its texture, sprite frame and program state. A missing file or
// frame logs and leaves a sprite without texture that still works as a node (and draws nothing).
#include <string>

#include "render/Renderer.h"
#include "scene/Node.h"

namespace vt {

class GLProgramState;
class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    // Image file through the texture cache.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Frame by name from the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setTexture(const std::string& file);
    // Shows the whole texture.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // Part of the texture, in pixels; sets the content size to the rectangle's size.
    void setTextureRect(const Rect& rectInPixels, bool rotated = false);
    void setTextureRect(const Rect& rectInPixels, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // The frame last set; null for sprites made from a file or texture.
    SpriteFrame* getSpriteFrame() const { return spriteFrame_; }
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // Null draws with the default textured program.
    void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return programState_; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // The quad in node space with texture coordinates; colours are white (the tint is applied
    // when drawing). Progress timers cut it up.
    const Quad& getLocalQuad() const { return localQuad_; }
    // The colour every vertex gets: displayed colour premultiplied by displayed opacity.
    Color4B getPremultipliedColor() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite() = default;

private:
    void updateLocalQuad();

    Texture2D* texture_ = nullptr;
    SpriteFrame* spriteFrame_ = nullptr;
    GLProgramState* programState_ = nullptr;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 frameOffset_;  // trimmed frames: centre offset of the rectangle inside the original
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    Quad localQuad_{};
    Quad worldQuad_{};
};

}  // namespace vt
