/*
 * Builds sprite frames around a texture. Frames from create, both createWithTexture overloads and
 * clone end in the longer overload, which leaves them to the autorelease pool; make fills the same
 * fields but gives the caller the reference itself.
 */
#include "resource/SpriteFrame.h"

#include "base/Log.h"
#include "resource/TextureCache.h"

namespace vt {

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("SpriteFrame: no texture for %s", file.c_str());
        return nullptr;
    }
    // One side of zero or less is enough to select the whole texture.
    if (rect.size.width <= 0 || rect.size.height <= 0) {
        Size whole = texture->getContentSizeInPixels();
        return createWithTexture(texture, Rect(Vec2::ZERO, whole));
    }
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // Unrotated and untrimmed: the original size equals the rect's and the centre does not move.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    // The pool now owns the first reference, so a caller that keeps the frame must take its own.
    frame->autorelease();
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::make(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                      const Size& originalSize) {
    // Adopting takes over the reference that `new` created; adding another would leak the frame.
    RefPtr<SpriteFrame> owned = RefPtr<SpriteFrame>::adopt(new SpriteFrame());
    SpriteFrame* frame = owned.get();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    return owned;
}

SpriteFrame* SpriteFrame::clone() const {
    // The texture is shared, but rect and offset are copies, so setRect on the clone leaves this
    // frame alone.
    return createWithTexture(texture_.get(), rect_, rotated_, offset_, originalSize_);
}

}  // namespace vt
