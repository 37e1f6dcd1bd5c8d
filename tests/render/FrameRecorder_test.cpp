/*
 * Checks when a recorded frame counts as identical to the one last replayed to a renderer. Each
 * case submits a base frame, replays it to a NullRenderer, changes one thing, submits again and
 * compares the answer of matchesReplayed(). A last sequence shows that forgetting the replayed
 * frame makes an unchanged one count as different, and that it can then be replayed without a new
 * submission.
 */
#include "render/FrameRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "render/GLProgram.h"
#include "render/GLProgramState.h"
#include "render/NullRenderer.h"
#include "resource/Texture2D.h"

namespace vt {
namespace {

// What one frame submits; each case changes one thing of the second frame.
struct Submission {
    Vec2 origin;
    Texture2D* texture;
    BlendFunc blend;
    GLProgramState* state;
    Quad quad;
};

// Records one frame holding a single quad. The command points into s rather than copying the quad,
// so s has to stay alive during the call.
void submit(FrameRecorder& recorder, const Submission& s) {
    recorder.beginFrame(Size(640, 1136), s.origin, Size(640, 1136));
    QuadCommand command;
    command.texture = s.texture;
    command.blend = s.blend;
    command.programState = s.state;
    command.quads = &s.quad;
    command.count = 1;
    recorder.drawQuads(command);
    recorder.endFrame();
}

TEST(FrameRecorder, AFrameMatchesTheOneOnScreenOnlyWhenItSubmitsTheSame) {
    // Four bytes make one RGBA pixel, hence the 1 by 1 size.
    RefPtr<Texture2D> one = Texture2D::makeWithData(std::vector<std::uint8_t>(4, 255), 1, 1, true);
    RefPtr<Texture2D> other = Texture2D::makeWithData(std::vector<std::uint8_t>(4, 9), 1, 1, true);
    RefPtr<GLProgram> program = GLProgram::createWithByteArrays(
        GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, "void main() { gl_FragColor = vec4(1.0); }");
    ASSERT_TRUE(program);
    RefPtr<GLProgramState> state(GLProgramState::create(program.get()));
    // The RefPtrs take their references before the pool is emptied, so the program and its state
    // outlive the clear.
    AutoreleasePool::getInstance().clear();
    state->setUniformVec2("v_ins", Vec2::ZERO);

    const Submission base{Vec2::ZERO, one.get(), BlendFunc::ALPHA_PREMULTIPLIED, state.get(), Quad{}};
    struct Case {
        const char* what;
        std::function<void(Submission&)> change;
        bool matches;
    } cases[] = {
        {"the same again", [](Submission&) {}, true},
        {"uniforms written again with the same values",
         [&](Submission&) { state->setUniformVec2("v_ins", Vec2::ZERO); }, true},
        {"a uniform with a new value", [&](Submission&) { state->setUniformVec2("v_ins", Vec2(0, 1)); },
         false},
        {"a corner moved", [](Submission& s) { s.quad.tr.position.x += 0.5f; }, false},
        {"a colour", [](Submission& s) { s.quad.bl.color.a = 128; }, false},
        {"another texture", [&](Submission& s) { s.texture = other.get(); }, false},
        {"another blend", [](Submission& s) { s.blend = BlendFunc::ADDITIVE; }, false},
        {"no program state", [](Submission& s) { s.state = nullptr; }, false},
        {"the view scrolled", [](Submission& s) { s.origin = Vec2(0, 10); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is shared by all the cases, and the third leaves v_ins at (0, 1), so each base
        // frame starts from zero again.
        state->setUniformVec2("v_ins", Vec2::ZERO);
        FrameRecorder recorder;
        NullRenderer screen;
        submit(recorder, base);
        EXPECT_FALSE(recorder.matchesReplayed()) << "nothing is on screen yet";
        recorder.replay(screen);
        EXPECT_EQ(screen.quads().size(), 1u);
        Submission next = base;
        // The uniform cases alter the state after the base frame was recorded and leave its
        // pointer the same, so a match has to depend on the uniform values as they were at
        // submission.
        c.change(next);
        submit(recorder, next);
        EXPECT_EQ(recorder.matchesReplayed(), c.matches);
    }

    // The screen is gone (a new surface): the same frame must be drawn again.
    FrameRecorder recorder;
    NullRenderer screen;
    submit(recorder, base);
    recorder.replay(screen);
    submit(recorder, base);
    EXPECT_TRUE(recorder.matchesReplayed());
    recorder.forgetReplayed();
    EXPECT_FALSE(recorder.matchesReplayed());
    recorder.replay(screen);
    // Two replays give two frames, yet one batch: the renderer's list holds the latest frame's
    // batches, not a running total.
    EXPECT_EQ(screen.framesRendered(), 2u);
    EXPECT_EQ(screen.batches().size(), 1u);
    EXPECT_EQ(screen.batches()[0].programState, state.get());
}

}  // namespace
}  // namespace vt
