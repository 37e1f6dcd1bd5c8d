/*
 * Checks program creation, the per-program uniform state and the program cache without a GL
 * context. A single test installs a backend that counts link, destroy and uniform calls; the
 * others create programs with none installed and still get usable ones. A fresh program is held by
 * the autorelease pool, so the tests that count references or live objects clear the pool first
 * and then look at what the remaining owner holds. Teardown detaches the backend and drains the
 * pool, so neither carries over into the next test.
 */
#include "render/GLProgram.h"

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "render/GLProgramCache.h"
#include "render/GLProgramState.h"

namespace vt {
namespace {

const char* kFragment = "void main() { gl_FragColor = vec4(1.0); }";

// Stands in for the GL backend: records what it was asked to do.
class RecordingBackend : public GLProgram::Backend {
public:
    bool link(GLProgram& program) override {
        // Counted before the accept check, so a refused link counts as an attempt too.
        ++links;
        if (!accept)
            return false;
        // The count was already raised, so the first program gets handle 1 and a linked program
        // never has a null one. The value is only a marker and must not be dereferenced.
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
        // The backend goes first: a test's backend is a local that no longer exists here, and
        // draining the pool may destroy programs that would otherwise still call it.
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
    ASSERT_EQ(bindings.size(), 5u);
    EXPECT_EQ(bindings[0], std::make_pair(std::string("a_position"), 0u));
    EXPECT_EQ(bindings[1], std::make_pair(std::string("a_color"), 1u));
    EXPECT_EQ(bindings[2], std::make_pair(std::string("a_texCoord"), 2u));
    EXPECT_EQ(bindings[3], std::make_pair(std::string("a_texFrame"), 3u));
    EXPECT_EQ(bindings[4], std::make_pair(std::string("a_texSize"), 4u));
    // Rebinding a name moves it instead of adding a second entry.
    program->bindAttribLocation("a_color", 6);
    // The position in the list is not the location: a_color stays at index 1 while its location
    // goes from 1 to 6.
    EXPECT_EQ(program->getAttribBindings().size(), 5u);
    EXPECT_EQ(program->getAttribBindings()[1].second, 6u);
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
        // Drops the creation reference, leaving the RefPtr as sole owner. The program therefore
        // dies at the closing brace, while the backend is still alive to count it.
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
    // All five writes above changed something, so the version is 5 although only three uniforms
    // exist: i_num and v_ins were each written twice.
    EXPECT_EQ(state->getVersion(), 5u);
    // A read of the wrong type gives the fallback rather than a reinterpretation.
    EXPECT_EQ(state->getUniformInt("f_weight", -1), -1);
    EXPECT_EQ(state->getUniformFloat("missing", 2.5f), 2.5f);
}

// A backend skips sending a state whose serial and version it saw last, so a write that changes
// nothing must not count, and one that changes something (a value, or the type) must.
TEST_F(GLProgramTest, OnlyWritesThatChangeAValueCount) {
    RefPtr<GLProgram> program =
        GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, kFragment);
    // A state of its own instead of the shared one, so the first write is expected to bring the
    // version to 1.
    RefPtr<GLProgramState> state = GLProgramState::create(program.get());
    struct Write {
        const char* what;
        GLProgramState::UniformValue value;
        unsigned version;  // after the write
    } writes[] = {
        {"a new uniform", 5, 1},
        {"the same int", 5, 1},
        {"another int", 0, 2},
        {"a float", 0.0f, 3},
        {"the same float", 0.0f, 3},
        {"a vector", Vec2(0, 0), 4},
        {"the same vector", Vec2(0, 0), 4},
        {"one component", Vec2(0, -0.002f), 5},
    };
    // The rows build on each other, since all of them write the same uniform "u". Going from int 0
    // to float 0.0 raises the version from 2 to 3 because the type differs, even though the number
    // does not.
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        if (const int* i = std::get_if<int>(&w.value))
            state->setUniformInt("u", *i);
        else if (const float* f = std::get_if<float>(&w.value))
            state->setUniformFloat("u", *f);
        else
            state->setUniformVec2("u", std::get<Vec2>(w.value));
        EXPECT_EQ(state->getVersion(), w.version);
        EXPECT_EQ(state->getUniforms().at("u"), w.value);
    }
    RefPtr<GLProgramState> other = GLProgramState::create(program.get());
    // Two states can reach the same version with different values, so the version alone cannot
    // identify what was sent; the serial tells them apart.
    EXPECT_NE(other->getSerial(), state->getSerial());
}

TEST_F(GLProgramTest, TheCacheKeepsAProgramAliveUnderItsName) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    // The cache is shared by the whole process. It is emptied before the baseline is taken, so
    // programs left by earlier code cannot disturb the counts below.
    cache->removeAll();
    long before = Ref::liveObjects();
    GLProgram* program =
        GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT, kFragment);
    cache->addGLProgram(program, "res/shader/a.frag");
    AutoreleasePool::getInstance().clear();  // only the cache holds it now
    EXPECT_EQ(cache->getGLProgram("res/shader/a.frag"), program);
    EXPECT_EQ(program->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getGLProgram("res/shader/b.frag"), nullptr);
    cache->addGLProgram(program, "res/shader/a.frag");  // listed again: still one reference
    EXPECT_EQ(program->getReferenceCount(), 1u);
    // Adding null under a name removes its entry. The cache held the last reference, so the
    // program is destroyed here and the raw pointer must not be used afterwards.
    cache->addGLProgram(nullptr, "res/shader/a.frag");
    EXPECT_EQ(cache->getGLProgram("res/shader/a.frag"), nullptr);
    EXPECT_EQ(Ref::liveObjects(), before);
    EXPECT_EQ(cache->getProgramCount(), 0u);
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
        // The one reference left is the state's own.
        EXPECT_EQ(program->getReferenceCount(), 1u);
    }
    // The shared lookup does not own the state: once the last RefPtr goes, the state and then its
    // program are freed, and the count is back at the baseline.
    EXPECT_EQ(Ref::liveObjects(), before);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(nullptr), nullptr);
}

}  // namespace
}  // namespace vt
