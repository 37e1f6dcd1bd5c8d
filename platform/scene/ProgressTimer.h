#pragma once
// ProgressTimer: shows part of a sprite according to a percentage.
//
// BAR reveals a rectangle that grows from `midpoint` along the axes that `barChangeRate` enables
// (1 = the axis grows with the percentage, 0 = the axis is always full). RADIAL reveals a
// clockwise sweep around `midpoint` starting at twelve o'clock.
// Ownership: the timer retains its sprite (which is not a child; the timer draws it).
#include <vector>

#include "render/Renderer.h"
#include "scene/Node.h"

namespace vt {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setType(Type type);
    Type getType() const { return type_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return reverse_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }

    // Shown part in node space: quads (a radial sweep uses triangles as quads whose last two
    // corners coincide).
    const std::vector<Quad>& getLocalQuads() const { return localQuads_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    ProgressTimer() = default;
    void rebuild();
    void rebuildBar();
    void rebuildRadial();
    Vertex vertexAt(Vec2 alpha) const;  // alpha: 0..1 inside the sprite's quad

    Sprite* sprite_ = nullptr;
    Type type_ = Type::RADIAL;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    float percentage_ = 0;
    bool reverse_ = false;
    std::vector<Quad> localQuads_;
    std::vector<Quad> worldQuads_;
};

}  // namespace vt
