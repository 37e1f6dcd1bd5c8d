/*
 * Cuts the visible part out of a sprite's quad and draws it with the sprite's texture, blend mode
 * and program. The setters store their value and call rebuild, which refills localQuads_ with
 * either a bar or a radial cut; both cuts work in 0..1 coordinates and go through vertexAt for
 * positions and texture coordinates. draw rebuilds once more, then fills worldQuads_ with the
 * transform and colour applied. The sprite's own draw is not called, so its position and scale as
 * a node play no part.
 */
#include "scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Log.h"
#include "scene/Sprite.h"

namespace vt {

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

// Clockwise angle from twelve o'clock of `d`, in [0, 2pi).
float clockwiseAngle(Vec2 d) {
    // The arguments are x then y, not the usual y then x, which puts zero at the top and makes
    // angles grow to the right: (1, 0) gives pi/2, and (-1, 0) gives -pi/2, wrapped to 3pi/2. A
    // zero vector gives 0.
    float angle = std::atan2(d.x, d.y);
    return angle < 0 ? angle + kTwoPi : angle;
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_)
        sprite_->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (!sprite)
        log("ProgressTimer: no sprite; the timer shows nothing");
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_)
        return;
    // The new sprite is retained before the old one is released, in case the old one holds the
    // last other reference to it.
    if (sprite)
        sprite->retain();
    if (sprite_)
        sprite_->release();
    sprite_ = sprite;
    rebuild();
}

void ProgressTimer::setType(Type type) {
    if (type == type_)
        return;
    type_ = type;
    rebuild();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
    rebuild();
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    barChangeRate_ = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
    rebuild();
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN from a broken computation shows nothing rather than garbage.
    float clamped = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
    if (clamped == percentage_)
        return;
    percentage_ = clamped;
    rebuild();
}

void ProgressTimer::setReverseDirection(bool reverse) {
    if (reverse == reverse_)
        return;
    reverse_ = reverse;
    rebuild();
}

Vertex ProgressTimer::vertexAt(Vec2 alpha) const {
    // Bilinear inside the sprite's quad, so trimmed, rotated and flipped frames all work.
    const Quad& q = sprite_->getLocalQuad();
    Vertex v;
    v.position = lerp(lerp(q.bl.position, q.br.position, alpha.x),
                      lerp(q.tl.position, q.tr.position, alpha.x), alpha.y);
    v.texCoord = lerp(lerp(q.bl.texCoord, q.br.texCoord, alpha.x),
                      lerp(q.tl.texCoord, q.tr.texCoord, alpha.x), alpha.y);
    return v;
}

void ProgressTimer::rebuild() {
    // Clearing comes first, so a missing sprite or a percentage of 0 leaves an empty list, which
    // draw takes as nothing to show.
    localQuads_.clear();
    setContentSize(sprite_ ? sprite_->getContentSize() : Size::ZERO);
    if (!sprite_ || percentage_ <= 0)
        return;
    if (type_ == Type::BAR) {
        rebuildBar();
    } else {
        rebuildRadial();
    }
}

void ProgressTimer::rebuildBar() {
    // Along each axis the shown fraction is 1 where the rate is 0, and the percentage where it is 1;
    // it grows out of the midpoint in proportion to the room on either side.
    float alpha = percentage_ / 100.0f;
    // With 50 percent, midpoint (0.5, 0.5) and rate (1, 0) the fraction is (0.5, 1), so the bar
    // runs from (0.25, 0) to (0.75, 1). With midpoint (0, 0) it runs from (0, 0) to (0.5, 1),
    // filling from the left.
    Vec2 fraction(1 - barChangeRate_.x + barChangeRate_.x * alpha,
                  1 - barChangeRate_.y + barChangeRate_.y * alpha);
    Vec2 min(midpoint_.x * (1 - fraction.x), midpoint_.y * (1 - fraction.y));
    Vec2 max(midpoint_.x + (1 - midpoint_.x) * fraction.x, midpoint_.y + (1 - midpoint_.y) * fraction.y);
    if (max.x <= min.x || max.y <= min.y)
        return;
    localQuads_.push_back(
        Quad{vertexAt(min), vertexAt({max.x, min.y}), vertexAt({min.x, max.y}), vertexAt(max)});
}

void ProgressTimer::rebuildRadial() {
    float sweep = percentage_ / 100.0f * kTwoPi;
    // Reversing mirrors x both in edgePoint and in the corner angles, so the sweep logic below
    // always counts upwards from 0. The two must use the same sign or corners would be matched to
    // the wrong side.
    float side = reverse_ ? -1.0f : 1.0f;
    Vec2 mid = midpoint_;
    // Where the ray at `angle` from the midpoint leaves the unit square.
    auto edgePoint = [&](float angle) {
        Vec2 d(side * std::sin(angle), std::cos(angle));
        // The nearest side wins. Directions almost parallel to a side skip it to avoid dividing by
        // nearly zero; d has length 1, so at least one component is large enough to replace this
        // starting value.
        float t = 1e9f;
        if (d.x > 1e-6f)
            t = std::min(t, (1 - mid.x) / d.x);
        if (d.x < -1e-6f)
            t = std::min(t, -mid.x / d.x);
        if (d.y > 1e-6f)
            t = std::min(t, (1 - mid.y) / d.y);
        if (d.y < -1e-6f)
            t = std::min(t, -mid.y / d.y);
        return mid + d * t;
    };
    struct Corner {
        float angle;
        Vec2 point;
    };
    Corner corners[4];
    const Vec2 cornerPoints[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        Vec2 d = cornerPoints[i] - mid;
        corners[i] = {clockwiseAngle(Vec2(side * d.x, d.y)), cornerPoints[i]};
    }
    // The order depends on the midpoint and the direction: around the centre it is already sorted
    // for a clockwise sweep and exactly backwards for a reversed one.
    std::sort(std::begin(corners), std::end(corners),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });

    // A fan of triangles around the midpoint: start, the corners passed, end.
    Vertex centre = vertexAt(mid);
    Vec2 previous = edgePoint(0);
    auto addTriangle = [&](Vec2 from, Vec2 to) {
        Vertex a = vertexAt(from), b = vertexAt(to);
        // The point a fills both br and tr, so whichever diagonal splits the quad, one half has no
        // area and the other is the triangle centre, a, b.
        localQuads_.push_back(Quad{centre, a, b, a});
    };
    for (const Corner& corner : corners) {
        // A corner at angle 0 or at the sweep's end is already covered by the start or end point.
        // At 25 percent around the centre the fan starts at (0.5, 1), passes (1, 1) and ends at
        // (1, 0.5), giving two triangles.
        if (corner.angle <= 0 || corner.angle >= sweep)
            continue;
        addTriangle(previous, corner.point);
        previous = corner.point;
    }
    addTriangle(previous, edgePoint(sweep));
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // The sprite's picture may have changed since the last setter; rebuilding reuses the buffer.
    rebuild();
    if (!sprite_ || !sprite_->getTexture() || localQuads_.empty())
        return;
    Color4B spriteColor = sprite_->getPremultipliedColor();
    unsigned a = getDisplayedOpacity();
    // The sprite's colour is already premultiplied, so the timer's opacity scales alpha and the
    // colour channels alike. A channel of 128 at timer opacity 128 becomes 64.
    Color4B color{std::uint8_t(spriteColor.r * a / 255), std::uint8_t(spriteColor.g * a / 255),
                  std::uint8_t(spriteColor.b * a / 255), std::uint8_t(spriteColor.a * a / 255)};
    worldQuads_.resize(localQuads_.size());
    for (std::size_t i = 0; i < localQuads_.size(); ++i) {
        const Quad& from = localQuads_[i];
        Quad& to = worldQuads_[i];
        to = from;
        for (Vertex* v : {&to.bl, &to.br, &to.tl, &to.tr}) {
            v->position = nodeToWorld.apply(v->position);
            v->color = color;
        }
    }
    renderer.drawQuads({.texture = sprite_->getTexture(),
                        .blend = sprite_->getBlendFunc(),
                        .programState = sprite_->getGLProgramState(),
                        .quads = worldQuads_.data(),
                        .count = worldQuads_.size()});
}

}  // namespace vt
