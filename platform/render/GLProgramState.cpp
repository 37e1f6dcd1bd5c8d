/*
 * Stores uniform values by name for one program and lets callers share a default state through the
 * program's defaultState_. The setters meet in set(), which raises version_ only on a real change,
 * and the getters meet in read(). The state retains its program but the program does not retain
 * the state, which avoids a reference cycle.
 */
#include "render/GLProgramState.h"

#include "render/GLProgram.h"

namespace vt {

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program)
        return nullptr;
    if (program->defaultState_)
        return program->defaultState_;
    GLProgramState* state = create(program);
    // A plain pointer: unless someone retains the state, it dies with the autorelease pool and the
    // next call makes a new one.
    program->defaultState_ = state;
    return state;
}

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program)
        return nullptr;
    auto* state = new GLProgramState(program);
    state->autorelease();
    return state;
}

namespace {
std::uint64_t gLastSerial = 0;
}

// Serials start at 1, so 0 never names a state.
GLProgramState::GLProgramState(GLProgram* program) : program_(program), serial_(++gLastSerial) {
    program_->retain();
}

GLProgramState::~GLProgramState() {
    // States made by create() may not be the default, hence the test. It must precede release(),
    // which may delete the program.
    if (program_->defaultState_ == this)
        program_->defaultState_ = nullptr;
    program_->release();
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    set(name, value);
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
    set(name, value);
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    set(name, value);
}

void GLProgramState::set(const std::string& name, UniformValue value) {
    // Find first: assigning through operator[] would build a key string on every frame's write.
    auto it = uniforms_.find(name);
    // Variants of different types are unequal, so writing int 1 and then float 1 raises the
    // version twice.
    if (it == uniforms_.end()) {
        uniforms_.emplace(name, value);
    } else if (it->second == value) {
        return;
    } else {
        it->second = value;
    }
    ++version_;
}

namespace {
template <typename T>
T read(const std::map<std::string, GLProgramState::UniformValue>& uniforms, const std::string& name,
       T fallback) {
    auto it = uniforms.find(name);
    if (it == uniforms.end())
        return fallback;
    // The type must match exactly: an int 3 read as a float yields the fallback.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : fallback;
}
}  // namespace

int GLProgramState::getUniformInt(const std::string& name, int fallback) const {
    return read(uniforms_, name, fallback);
}

float GLProgramState::getUniformFloat(const std::string& name, float fallback) const {
    return read(uniforms_, name, fallback);
}

Vec2 GLProgramState::getUniformVec2(const std::string& name, Vec2 fallback) const {
    return read(uniforms_, name, fallback);
}

}  // namespace vt
