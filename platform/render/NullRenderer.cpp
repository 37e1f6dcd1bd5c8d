/*
 * Copies submitted quads into one array, merges neighbouring commands into batches, and publishes
 * the counts in endFrame, so the last-frame counters hold still while a new frame is recorded.
 */
#include "render/NullRenderer.h"

#include "base/Log.h"

namespace vt {

void NullRenderer::beginFrame(Size framePixels, Vec2 visibleOrigin, Size visibleSize) {
    // clear() keeps the capacity, so steady frames do not allocate.
    quads_.clear();
    batches_.clear();
    framePixels_ = framePixels;
    visibleOrigin_ = visibleOrigin;
    visibleSize_ = visibleSize;
    inFrame_ = true;
}

void NullRenderer::drawQuads(const QuadCommand& command) {
    if (!inFrame_) {
        log("NullRenderer: drawQuads outside a frame ignored");
        return;
    }
    if (command.count == 0 || command.quads == nullptr)
        return;
    std::size_t first = quads_.size();
    quads_.insert(quads_.end(), command.quads, command.quads + command.count);
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        // Only the latest batch is tried, which keeps draw order: textures A, A, B, A give three
        // batches. Its quads are contiguous, so raising the count is enough.
        if (last.texture == command.texture && last.blend == command.blend &&
            last.programState == command.programState) {
            last.quadCount += command.count;
            return;
        }
    }
    batches_.push_back(Batch{command.texture, command.blend, command.programState, first, command.count});
}

void NullRenderer::endFrame() {
    // A repeated endFrame must not count the frame twice.
    if (!inFrame_)
        return;
    inFrame_ = false;
    lastDrawCalls_ = batches_.size();
    lastQuads_ = quads_.size();
    ++frames_;
}

}  // namespace vt
