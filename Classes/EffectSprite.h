#pragma once
// EffectSprite: one sprite of the play layout that is drawn through the motion-blur shader,
// with where it was on screen in the previous frame. The board layer keeps these records.
#include "base/RefPtr.h"
#include "base/Types.h"
#include "render/GLProgramState.h"

namespace vt {
class Sprite;
}

struct EffectSprite {
    // Not owned: the sprite belongs to the layout's node tree, which outlives the record.
    vt::Sprite* sprite = nullptr;
    // World position of the sprite's origin at the previous frame; (0, 0) until the first one.
    vt::Vec2 lastPosition;
    // This sprite's uniform values for the shared blur program. The sprite draws with it only in
    // a frame in which it moved; at rest it draws with the default program, which looks the same
    // (no movement is a plain texture lookup) and batches with the rest of the scene.
    vt::RefPtr<vt::GLProgramState> blur;
};
