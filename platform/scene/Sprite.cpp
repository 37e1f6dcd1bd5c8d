/*
 * Turns a region of a texture into a quad in node space and draws it under the node's transform
 * and tint. Each way of choosing a picture ends in the three-argument setTextureRect, which sets
 * the content size and calls updateLocalQuad; flipping also recomputes the quad. Rectangles,
 * offsets and untrimmed sizes arrive in pixels and are divided by the director's content scale
 * factor. draw leaves localQuad_ alone and writes the transformed, coloured vertices to
 * worldQuad_.
 */
#include "scene/Sprite.h"

#include "base/Log.h"
#include "base/RefPtr.h"
#include "render/GLProgramState.h"
#include "resource/SpriteFrame.h"
#include "resource/SpriteFrameCache.h"
#include "resource/Texture2D.h"
#include "resource/TextureCache.h"
#include "scene/Director.h"

namespace vt {

namespace {
// Takes over a newly allocated sprite: it is deleted when init returns false, otherwise
// autoreleased, so a caller that wants to keep it must retain it.
template <typename Init>
Sprite* makeSprite(Sprite* sprite, Init init) {
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// Replaces a retained pointer, with null allowed on either side. The new value is retained before
// the old one is released, because the old object may be what keeps the new one alive.
template <typename T>
void assignRetained(T*& slot, T* value) {
    if (slot == value)
        return;
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}
}  // namespace

Sprite* Sprite::create() {
    return makeSprite(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame)
        log("Sprite: no sprite frame named '%s'; empty sprite", name.c_str());
    // A missing frame is passed on as null, which initWithSpriteFrame accepts, so the caller gets
    // an empty sprite rather than a null pointer.
    return createWithSpriteFrame(frame);
}

Sprite::~Sprite() {
    // The casts are needed because T cannot be deduced from a bare nullptr.
    assignRetained(texture_, static_cast<Texture2D*>(nullptr));
    assignRetained(spriteFrame_, static_cast<SpriteFrame*>(nullptr));
    assignRetained(programState_, static_cast<GLProgramState*>(nullptr));
}

bool Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    updateLocalQuad();
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (!init())
        return false;
    setTexture(file);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!init())
        return false;
    setTexture(texture);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated) {
    if (!init())
        return false;
    // setTexture is not used here because it would select the whole texture first. On a new sprite
    // the frame is null and the offset zero, so only the texture and the rectangle need setting.
    assignRetained(texture_, texture);
    setTextureRect(rectInPixels, rotated);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init())
        return false;
    // Null is skipped here, before setSpriteFrame would log it, and initialisation still succeeds.
    if (frame)
        setSpriteFrame(frame);
    return true;
}

// Names are looked up in the frame cache first, so a sprite made from a file name can end up with
// a sprite frame set. If neither source has the picture, the null texture clears whatever was
// shown before, unlike setSpriteFrame with an unknown name, which keeps it.
void Sprite::setTexture(const std::string& file) {
    // A picture packed into a loaded sheet is drawn from it, so it batches with its neighbours.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    if (!file.empty() && frames->hasSpriteFrame(file)) {
        setSpriteFrame(frames->getSpriteFrameByName(file));
        return;
    }
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    if (!texture)
        log("Sprite: picture '%s' not available; sprite stays empty", file.c_str());
    setTexture(texture);
}

void Sprite::setTexture(Texture2D* texture) {
    // The texture is retained before the frame is let go, since the frame may be what holds it.
    // The offset has to go with the frame, or the whole texture would be drawn shifted.
    assignRetained(texture_, texture);
    assignRetained(spriteFrame_, static_cast<SpriteFrame*>(nullptr));
    frameOffset_ = Vec2::ZERO;
    Size size = texture ? texture->getContentSize() : Size::ZERO;
    setTextureRect(Rect(Vec2::ZERO, size), false);
}

void Sprite::setTextureRect(const Rect& rectInPixels, bool rotated) {
    setTextureRect(rectInPixels, rotated, rectInPixels.size);
}

// The rectangle's size is that of the upright picture even when it is stored rotated; only its
// origin is a plain texture position.
void Sprite::setTextureRect(const Rect& rectInPixels, bool rotated, const Size& untrimmedSize) {
    rect_ = rectInPixels;
    rectRotated_ = rotated;
    float scale = Director::getInstance()->getContentScaleFactor();
    // The content size must be set before updateLocalQuad, which centres the rectangle inside it.
    setContentSize(untrimmedSize * (1.0f / scale));
    updateLocalQuad();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: null sprite frame ignored");
        return;
    }
    const RefPtr<SpriteFrame> keep(frame);  // the frame may be the only holder of the texture being replaced
    assignRetained(texture_, frame->getTexture());
    assignRetained(spriteFrame_, frame);
    frameOffset_ = frame->getOffset();
    Size original = frame->getOriginalSize();
    // A frame without a usable original size counts as untrimmed.
    if (original.width <= 0 || original.height <= 0)
        original = frame->getRect().size;
    setTextureRect(frame->getRect(), frame->isRotated(), original);
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named '%s'; picture unchanged", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// Compares texture and rectangle rather than the frame pointer, so a different frame object
// describing the same region also counts as displayed.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

void Sprite::setGLProgramState(GLProgramState* state) {
    assignRetained(programState_, state);
}

void Sprite::setFlippedX(bool flipped) {
    if (flipped == flippedX_)
        return;
    flippedX_ = flipped;
    updateLocalQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped == flippedY_)
        return;
    flippedY_ = flipped;
    updateLocalQuad();
}

void Sprite::updateLocalQuad() {
    float scale = Director::getInstance()->getContentScaleFactor();
    // Positions: the (possibly trimmed) rectangle inside the untrimmed content.
    const Size& content = getContentSize();
    float w = rect_.size.width / scale, h = rect_.size.height / scale;
    // With scale 2, an untrimmed size of 100x60, a rectangle of 80x40 and offset (4, -2), the
    // content is 50x30 and the quad 40x20, placed at x0 = 5 + 2 = 7 and y0 = 5 - 1 = 4.
    float x0 = (content.width - w) * 0.5f + frameOffset_.x / scale;
    float y0 = (content.height - h) * 0.5f + frameOffset_.y / scale;
    localQuad_.bl.position = {x0, y0};
    localQuad_.br.position = {x0 + w, y0};
    localQuad_.tl.position = {x0, y0 + h};
    localQuad_.tr.position = {x0 + w, y0 + h};

    // Texture coordinates: texture rows run top to bottom, so v grows downwards.
    float texW = texture_ ? float(texture_->getPixelsWide()) : 0;
    float texH = texture_ ? float(texture_->getPixelsHigh()) : 0;
    Vec2 tl, tr, bl, br;
    // Without a texture there is nothing to divide by, and the coordinates keep their default
    // values.
    if (texW > 0 && texH > 0) {
        // A rotated picture of 30x50 occupies 50 pixels across and 30 down in the texture, hence
        // the exchanged spans.
        float spanX = rectRotated_ ? rect_.size.height : rect_.size.width;
        float spanY = rectRotated_ ? rect_.size.width : rect_.size.height;
        float left = rect_.origin.x / texW, right = (rect_.origin.x + spanX) / texW;
        float top = rect_.origin.y / texH, bottom = (rect_.origin.y + spanY) / texH;
        if (rectRotated_) {
            // Stored turned 90 degrees clockwise: the picture's top edge is the region's right edge.
            tl = {right, top}, tr = {right, bottom}, bl = {left, top}, br = {left, bottom};
        } else {
            tl = {left, top}, tr = {right, top}, bl = {left, bottom}, br = {right, bottom};
        }
    }
    // Flips exchange texture coordinates only and leave the vertex positions alone. They come
    // after the rotation mapping, so they act on the picture as seen and not as stored; with both
    // set, the picture is turned by 180 degrees.
    if (flippedX_)
        std::swap(tl, tr), std::swap(bl, br);
    if (flippedY_)
        std::swap(tl, bl), std::swap(tr, br);
    localQuad_.tl.texCoord = tl;
    localQuad_.tr.texCoord = tr;
    localQuad_.bl.texCoord = bl;
    localQuad_.br.texCoord = br;
    for (Vertex* v : {&localQuad_.bl, &localQuad_.br, &localQuad_.tl, &localQuad_.tr}) v->color = Color4B{};
}

Color4B Sprite::getPremultipliedColor() const {
    unsigned a = getDisplayedOpacity();
    const Color3B& c = getDisplayedColor();
    // Integer division rounds down: a channel of 200 at opacity 128 becomes 100. The products are
    // at most 65025, so they fit easily before the narrowing.
    return Color4B{std::uint8_t(c.r * a / 255), std::uint8_t(c.g * a / 255), std::uint8_t(c.b * a / 255),
                   std::uint8_t(a)};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0)
        return;
    // The tint is worked out on each draw, so a change of colour or opacity needs no new local
    // quad.
    Color4B color = getPremultipliedColor();
    // Both arrays must list the corners in the same order, since the loop pairs them by index.
    const Vertex* from[4] = {&localQuad_.bl, &localQuad_.br, &localQuad_.tl, &localQuad_.tr};
    Vertex* to[4] = {&worldQuad_.bl, &worldQuad_.br, &worldQuad_.tl, &worldQuad_.tr};
    for (int i = 0; i < 4; ++i) {
        to[i]->position = nodeToWorld.apply(from[i]->position);
        to[i]->texCoord = from[i]->texCoord;
        to[i]->color = color;
    }
    renderer.drawQuads({.texture = texture_,
                        .blend = blend_,
                        .programState = programState_,
                        .quads = &worldQuad_,
                        .count = 1});
}

}  // namespace vt
