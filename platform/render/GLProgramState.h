#pragma once
// GLProgramState: a program plus the values of its uniforms, as the renderer applies them when it
// draws a sprite that uses the state.
//
// Ownership: the state retains its program. Values are kept per name; the last write wins, and
// writing the value a uniform already holds changes nothing (the backend need not send it again).
#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "base/Ref.h"
#include "base/Types.h"

namespace vt {

class GLProgram;

class GLProgramState : public Ref {
public:
    using UniformValue = std::variant<int, float, Vec2>;

    // The state attached to `program` while one is alive, else a new one. Null for a null program.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // Always a new state.
    static GLProgramState* create(GLProgram* program);
    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return program_; }
    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);

    bool hasUniform(const std::string& name) const { return uniforms_.count(name) != 0; }
    // The recorded value, or `fallback` when the name is unset or holds another type.
    int getUniformInt(const std::string& name, int fallback = 0) const;
    float getUniformFloat(const std::string& name, float fallback = 0) const;
    Vec2 getUniformVec2(const std::string& name, Vec2 fallback = Vec2::ZERO) const;
    const std::map<std::string, UniformValue>& getUniforms() const { return uniforms_; }
    // Counts writes that changed a value, so a backend can skip re-uploading unchanged states.
    unsigned getVersion() const { return version_; }
    // Unique for the life of the process (never reused, unlike the state's address), so a
    // backend can tell which state's values it sent last.
    std::uint64_t getSerial() const { return serial_; }

private:
    explicit GLProgramState(GLProgram* program);
    void set(const std::string& name, UniformValue value);

    GLProgram* program_;
    std::map<std::string, UniformValue> uniforms_;
    unsigned version_ = 0;
    std::uint64_t serial_;
};

}  // namespace vt
