/*
 * Each non-empty submission appends its quads and uniform values to two flat arrays in recorded_,
 * plus one Command that finds its share by index. matchesReplayed compares that frame with drawn_;
 * replay hands it to another renderer and then swaps the two. The order is beginFrame, drawQuads,
 * endFrame, then matchesReplayed and, if the frame is to be drawn, replay.
 */
#include "render/FrameRecorder.h"

#include <cstring>
#include <utility>

#include "base/Log.h"
#include "resource/Texture2D.h"

namespace vt {

namespace {
// An empty vector's data() may be null, which memcmp must not be given even for zero bytes, so
// that case is answered first.
bool sameBits(const void* a, const void* b, std::size_t bytes) {
    return bytes == 0 || std::memcmp(a, b, bytes) == 0;
}
}  // namespace

void FrameRecorder::Frame::clear() {
    commands.clear();
    quads.clear();
    uniforms.clear();
}

bool FrameRecorder::Frame::operator==(const Frame& other) const {
    // Equal sizes are settled first: the loop and the byte comparison below index both frames by
    // this one's sizes.
    if (!(framePixels == other.framePixels) || !(visibleOrigin == other.visibleOrigin) ||
        !(visibleSize == other.visibleSize) || commands.size() != other.commands.size() ||
        quads.size() != other.quads.size() || uniforms.size() != other.uniforms.size())
        return false;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Command& a = commands[i];
        const Command& b = other.commands[i];
        // firstQuad and firstUniform need no check: commands are packed in order, so equal counts
        // give equal offsets (counts 2 and 3 start at 0 and 2 in both frames).
        if (a.texture != b.texture || a.textureName != b.textureName || !(a.blend == b.blend) ||
            a.programState != b.programState || a.quadCount != b.quadCount ||
            a.uniformCount != b.uniformCount)
            return false;
    }
    // Bits, not values: a NaN or a signed zero at worst draws a frame more.
    return sameBits(quads.data(), other.quads.data(), quads.size() * sizeof(Quad)) &&
           uniforms == other.uniforms;
}

void FrameRecorder::beginFrame(Size framePixels, Vec2 visibleOrigin, Size visibleSize) {
    recorded_.clear();
    recorded_.framePixels = framePixels;
    recorded_.visibleOrigin = visibleOrigin;
    recorded_.visibleSize = visibleSize;
    inFrame_ = true;
}

void FrameRecorder::drawQuads(const QuadCommand& command) {
    if (!inFrame_) {
        log("FrameRecorder: drawQuads outside a frame ignored");
        return;
    }
    if (command.count == 0 || command.quads == nullptr)
        return;
    // The handle is read at record time, so a texture at the same address with a different upload
    // counts as a change. Both offsets are taken before anything is appended: with 4 quads already
    // recorded, the next command starts at 4.
    Command kept{command.texture,
                 command.texture ? command.texture->getBackendHandle() : nullptr,
                 command.blend,
                 command.programState,
                 recorded_.quads.size(),
                 command.count,
                 recorded_.uniforms.size(),
                 0};
    // Uniforms are written every frame whether or not they change: their values are what counts.
    if (command.programState) {
        // The map iterates in name order, so values line up between frames without storing the
        // names.
        for (const auto& [name, value] : command.programState->getUniforms())
            recorded_.uniforms.push_back(value);
        kept.uniformCount = recorded_.uniforms.size() - kept.firstUniform;
    }
    recorded_.quads.insert(recorded_.quads.end(), command.quads, command.quads + command.count);
    recorded_.commands.push_back(kept);
}

void FrameRecorder::endFrame() {
    inFrame_ = false;
}

bool FrameRecorder::matchesReplayed() const {
    return drawnValid_ && recorded_ == drawn_;
}

void FrameRecorder::replay(Renderer& renderer) {
    renderer.beginFrame(recorded_.framePixels, recorded_.visibleOrigin, recorded_.visibleSize);
    for (const Command& c : recorded_.commands) {
        // Pointers are formed only here because quads may reallocate while recording. The recorded
        // uniform values serve comparison only; the target gets the state itself.
        renderer.drawQuads({.texture = c.texture,
                            .blend = c.blend,
                            .programState = c.programState,
                            .quads = recorded_.quads.data() + c.firstQuad,
                            .count = c.quadCount});
    }
    renderer.endFrame();
    // Swapped, not copied: both keep their capacity.
    std::swap(recorded_, drawn_);
    // From here until the next beginFrame, recorded_ holds the older frame, so neither
    // matchesReplayed nor replay should be called in between.
    drawnValid_ = true;
}

}  // namespace vt
