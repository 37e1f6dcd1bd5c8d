#pragma once
// GLShaderBackend: compiles and links GLProgram sources on the current GL ES 2 context and keeps
// what each linked program needs at draw time (its GL name and uniform locations).
//
// It is one process-wide object that never dies, because programs may outlive the renderer that
// first drew them (a scene kept by the game, a cached state). The renderer attaches it while its
// context is current and detaches it before the context goes; detaching deletes every GL program
// and clears the programs' handles, so a later context links them again on first use.
// Main thread only.
#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "render/GLProgram.h"

namespace vt {

class GLProgramState;

class GLShaderBackend : public GLProgram::Backend {
public:
    static GLShaderBackend& instance();

    // Installs the backend into GLProgram; a GL context must be current until detach().
    void attach();
    // Deletes every linked program (the context is still current) and uninstalls the backend.
    void detach();
    // The context died with the programs in it: forgets every program without a GL call and
    // uninstalls the backend; the programs link again on their next use in a new context.
    void abandon();
    bool isAttached() const { return attached_; }

    bool link(GLProgram& program) override;
    void destroy(GLProgram& program) override;
    void updateUniforms(GLProgram& program) override;

    // Makes `program` current, linking it first when this context has not; false when it cannot
    // link (logged once per program).
    bool use(GLProgram& program);
    // Sends the state's uniform values, unless they are what the program already holds: the
    // same state, unchanged since it was last sent to this program. States sharing a program
    // take turns, so a switch of state sends all of the new state's values.
    void applyUniforms(GLProgramState& state);
    std::size_t linkedCount() const { return programs_.size(); }
    // glUniform calls made for program states so far, for tests and benchmarks.
    std::size_t uniformWrites() const { return uniformWrites_; }

private:
    struct Linked {
        GLuint name = 0;
        std::unordered_map<std::string, GLint> locations;
        // The state whose values the GL program holds (0: none yet) and its version then.
        std::uint64_t sentSerial = 0;
        unsigned sentVersion = 0;
    };
    GLShaderBackend() = default;
    Linked* find(const GLProgram& program);
    GLint location(Linked& linked, const std::string& name);
    void forgetAll(bool deleteNames);

    std::map<const GLProgram*, std::unique_ptr<Linked>> programs_;
    std::map<const GLProgram*, bool> failed_;  // programs whose link failure was already logged
    bool attached_ = false;
    std::size_t uniformWrites_ = 0;
};

}  // namespace vt
