/*
 * Compiles and links GLPrograms on the current GL context, and keeps a Linked record for each,
 * holding its GL name, its uniform locations and the last state sent to it. attach() must come
 * before any link; drawing then calls use(), which links on demand, followed by applyUniforms(),
 * which writes to whichever program is current. detach() and abandon() both drop every record and
 * differ only in whether the GL names are deleted.
 */
#include "backends/gles2/GLShaderBackend.h"

#include <vector>

#include "base/Log.h"
#include "render/GLProgramState.h"

namespace vt {

namespace {

std::string shaderLog(GLuint shader) {
    // The reported length counts the terminating zero and is 0 when there is no log; the buffer
    // then still holds one zero byte, so the result is an empty string.
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(std::size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(std::size_t(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

// Returns 0 on failure, which GL never gives a real shader, so callers can test the name itself.
GLuint compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log("GLShaderBackend: %s shader does not compile: %s",
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderLog(shader).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLShaderBackend& GLShaderBackend::instance() {
    // Never destroyed: programs released during static destruction still call destroy().
    static GLShaderBackend* backend = new GLShaderBackend();
    return *backend;
}

void GLShaderBackend::attach() {
    attached_ = true;
    GLProgram::setBackend(this);
}

void GLShaderBackend::detach() {
    forgetAll(true);
}

void GLShaderBackend::abandon() {
    forgetAll(false);
}

// Clears each program's handle before the records go, since the handle points into them. Clearing
// failed_ too lets a later context try those programs again.
void GLShaderBackend::forgetAll(bool deleteNames) {
    for (auto& [program, linked] : programs_) {
        if (deleteNames)
            glDeleteProgram(linked->name);
        const_cast<GLProgram*>(program)->setBackendHandle(nullptr);
    }
    programs_.clear();
    failed_.clear();
    attached_ = false;
    // Another backend may have been set since attach(); that one stays in place.
    if (GLProgram::getBackend() == this)
        GLProgram::setBackend(nullptr);
}

bool GLShaderBackend::link(GLProgram& program) {
    if (!attached_) {
        log("GLShaderBackend: no GL context to link a program on");
        return false;
    }
    // Linking again replaces the old record, so its GL name has to be deleted first or it would
    // leak.
    destroy(program);
    GLuint vertex = compile(GL_VERTEX_SHADER, program.getVertexSource());
    GLuint fragment = compile(GL_FRAGMENT_SHADER, program.getFragmentSource());
    if (!vertex || !fragment) {
        // One of the two may have compiled; glDeleteShader ignores the name 0 of the other.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    GLuint name = glCreateProgram();
    glAttachShader(name, vertex);
    glAttachShader(name, fragment);
    // Attribute bindings only take effect at the next link, so they must be set before
    // glLinkProgram.
    for (const auto& [attribute, index] : program.getAttribBindings())
        glBindAttribLocation(name, index, attribute.c_str());
    glLinkProgram(name);
    // The program keeps the compiled code; the shader objects are no longer needed.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        log("GLShaderBackend: program does not link: %s", programLog(name).c_str());
        glDeleteProgram(name);
        return false;
    }
    auto linked = std::make_unique<Linked>();
    linked->name = name;
    // The handle is the address of the heap record. Moving the unique_ptr into the map does not
    // move the record, so the pointer stays valid until destroy() or forgetAll().
    program.setBackendHandle(linked.get());
    programs_[&program] = std::move(linked);
    failed_.erase(&program);
    return true;
}

void GLShaderBackend::destroy(GLProgram& program) {
    auto it = programs_.find(&program);
    if (it == programs_.end())
        return;
    // GL is called only while attached.
    if (attached_)
        glDeleteProgram(it->second->name);
    program.setBackendHandle(nullptr);
    programs_.erase(it);
}

// Makes the program current as a side effect, because glUniform1i writes to the program in use.
void GLShaderBackend::updateUniforms(GLProgram& program) {
    Linked* linked = find(program);
    if (!linked)
        return;
    // The sprite texture is always on unit 0.
    GLint sampler = location(*linked, GLProgram::UNIFORM_NAME_SAMPLER);
    if (sampler >= 0) {
        glUseProgram(linked->name);
        glUniform1i(sampler, 0);
    }
}

bool GLShaderBackend::use(GLProgram& program) {
    Linked* linked = find(program);
    if (!linked) {
        // A failed program is remembered so that it is not compiled and logged again on every
        // draw. A later successful link() removes it from the set.
        if (failed_.count(&program))
            return false;
        // Made before this context existed (or headless): link it here.
        if (!program.link()) {
            log("GLShaderBackend: a program failed to link; its sprites draw with the default program");
            failed_[&program] = true;
            return false;
        }
        // GL starts a newly linked program with its uniforms at zero, so they are set up before
        // the first draw.
        program.updateUniforms();
        linked = find(program);
        if (!linked)
            return false;
    }
    glUseProgram(linked->name);
    return true;
}

// Call use() on the same program first: the glUniform calls go to the current program, not to the
// one looked up here.
void GLShaderBackend::applyUniforms(GLProgramState& state) {
    GLProgram* program = state.getGLProgram();
    Linked* linked = program ? find(*program) : nullptr;
    if (!linked)
        return;
    // GL keeps uniform values per program, so nothing is sent when this program last received the
    // same state at the same version. Two states sharing a program and drawn in turn differ in
    // serial, so each switch sends all the values again.
    if (linked->sentSerial == state.getSerial() && linked->sentVersion == state.getVersion())
        return;
    linked->sentSerial = state.getSerial();
    linked->sentVersion = state.getVersion();
    for (const auto& [name, value] : state.getUniforms()) {
        GLint where = location(*linked, name);
        if (where < 0)
            continue;  // not an active uniform of this program (optimised out or misspelt)
        if (const int* i = std::get_if<int>(&value))
            glUniform1i(where, *i);
        else if (const float* f = std::get_if<float>(&value))
            glUniform1f(where, *f);
        else if (const Vec2* v = std::get_if<Vec2>(&value))
            glUniform2f(where, v->x, v->y);
        ++uniformWrites_;
    }
}

GLShaderBackend::Linked* GLShaderBackend::find(const GLProgram& program) {
    auto it = programs_.find(&program);
    return it == programs_.end() ? nullptr : it->second.get();
}

// A location of -1 is cached as well, so a name the program lacks costs one GL query per link, not
// one per use. The cache lives in the record and goes with it on relinking, when locations may
// change.
GLint GLShaderBackend::location(Linked& linked, const std::string& name) {
    auto it = linked.locations.find(name);
    if (it != linked.locations.end())
        return it->second;
    GLint where = glGetUniformLocation(linked.name, name.c_str());
    linked.locations.emplace(name, where);
    return where;
}

}  // namespace vt
