#include "render/GLProgram.h"

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "render/GLProgramState.h"

namespace vt {
namespace {

const char* kFragment = "void main() { gl_FragColor = vec4(1.0); }";

// Stands in for the GL backend: records what it was asked to do.
class RecordingBackend : public GLProgram::Backend {
public:
    bool link(GLProgram& program) override {
        ++links;
        if (!accept)
            return false;
        program.setBackendHandle(reinterpret_cast<void*>(std::uintptr_t(links)));
        return true;
    }
    void destroy(GLProgram&) override { ++destroys; }
    void updateUniforms(GLProgram&) override { ++uniformUpdates; }
    bool accept = true;
    int links = 0, destroys = 0, uniformUpdates = 0;
};

class GLProgramTest : public ::testing::Test {
protected:
    void TearDown() override {
        GLProgram::setBackend(nullptr);
        AutoreleasePool::getInstance().clear();
    }
};

TEST_F(GLProgramTest, BindsStandardAttributesAndKeepsSources) {
    RefPtr<GLProgram> program =
        GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, kFragment);
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->isLinked());
    EXPECT_EQ(program->getFragmentSource(), kFragment);
    const auto& bindings = program->getAttribBindings();
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0], std::make_pair(std::string("a_position"), 0u));
    EXPECT_EQ(bindings[1], std::make_pair(std::string("a_color"), 1u));
    EXPECT_EQ(bindings[2], std::make_pair(std::string("a_texCoord"), 2u));
    // Rebinding a name moves it instead of adding a second entry.
    program->bindAttribLocation("a_color", 5);
    EXPECT_EQ(program->getAttribBindings().size(), 3u);
    EXPECT_EQ(program->getAttribBindings()[1].second, 5u);
}

TEST_F(GLProgramTest, EmptySourceGivesNoProgram) {
    EXPECT_EQ(GLProgram::createWithByteArrays("", kFragment), nullptr);
    EXPECT_EQ(GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, ""),
              nullptr);
}

TEST_F(GLProgramTest, BackendLinksAndDestroysOnce) {
    RecordingBackend backend;
    GLProgram::setBackend(&backend);
    {
        RefPtr<GLProgram> program =
            GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, kFragment);
        AutoreleasePool::getInstance().clear();
        ASSERT_TRUE(program);
        EXPECT_NE(program->getBackendHandle(), nullptr);
        EXPECT_EQ(backend.links, 1);
        EXPECT_EQ(backend.uniformUpdates, 1);
    }
    EXPECT_EQ(backend.destroys, 1);

    backend.accept = false;
    EXPECT_EQ(
        GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, kFragment),
        nullptr);
    EXPECT_EQ(backend.destroys, 1);  // a program that never linked has nothing to delete
}

TEST_F(GLProgramTest, StateRecordsTheLastValueOfEachUniform) {
    RefPtr<GLProgram> program =
        GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, kFragment);
    RefPtr<GLProgramState> state = GLProgramState::getOrCreateWithGLProgram(program.get());
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->hasUniform("i_num"));
    state->setUniformInt("i_num", 0);
    state->setUniformFloat("f_weight", 0.0625f);
    state->setUniformVec2("v_ins", Vec2(0, 0));
    state->setUniformInt("i_num", 5);
    state->setUniformVec2("v_ins", Vec2(-0.002f, 0));
    EXPECT_EQ(state->getUniformInt("i_num"), 5);
    EXPECT_FLOAT_EQ(state->getUniformFloat("f_weight"), 0.0625f);
    EXPECT_EQ(state->getUniformVec2("v_ins"), Vec2(-0.002f, 0));
    EXPECT_EQ(state->getUniforms().size(), 3u);
    EXPECT_EQ(state->getVersion(), 5u);
    // A read of the wrong type gives the fallback rather than a reinterpretation.
    EXPECT_EQ(state->getUniformInt("f_weight", -1), -1);
    EXPECT_EQ(state->getUniformFloat("missing", 2.5f), 2.5f);
}

TEST_F(GLProgramTest, StateKeepsItsProgramAliveAndIsSharedWhileAlive) {
    long before = Ref::liveObjects();
    {
        GLProgram* program =
            GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, kFragment);
        RefPtr<GLProgramState> state = GLProgramState::getOrCreateWithGLProgram(program);
        EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(program), state.get());
        AutoreleasePool::getInstance().clear();  // the program's creation reference goes
        EXPECT_EQ(state->getGLProgram(), program);
        EXPECT_EQ(program->getReferenceCount(), 1u);
    }
    EXPECT_EQ(Ref::liveObjects(), before);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(nullptr), nullptr);
}

}  // namespace
}  // namespace vt
