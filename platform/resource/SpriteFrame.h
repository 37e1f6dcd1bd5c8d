#pragma once
// SpriteFrame: one picture inside a texture (a sprite sheet entry, or a whole texture).
// `rect` is in texture pixels and gives the size as displayed; a rotated frame is stored turned
// 90 degrees clockwise in the texture, so it covers rect.size.height x rect.size.width there.
// `offset` is the trimmed picture's centre relative to the untrimmed one's (pixels, y up) and
// `originalSize` the untrimmed size. The frame holds a reference to its texture.
#include <string>

#include "base/Ref.h"
#include "base/RefPtr.h"
#include "base/Types.h"
#include "resource/Texture2D.h"

namespace vt {

class SpriteFrame : public Ref {
public:
    // `rect` of `file`'s texture (the whole texture for an empty rect); nullptr + log when the
    // file is missing.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    // As createWithTexture, but the caller holds the only reference (no autorelease pool).
    static RefPtr<SpriteFrame> make(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                    const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace vt
