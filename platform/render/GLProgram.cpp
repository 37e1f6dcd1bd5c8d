/*
 * Takes a shader program from source text to a linked state through one process-wide backend
 * pointer. createWithByteArrays runs the steps in the order they need: sources, attribute
 * bindings, link, uniform lookup. Bindings come before the link because GL applies attribute
 * locations only when linking. linkedBy_ remembers which backend made the program, so destruction
 * goes to that one even after setBackend has installed another.
 */
#include "render/GLProgram.h"

#include "base/Log.h"

namespace vt {

namespace {
GLProgram::Backend* gBackend = nullptr;
}

// Desktop GLSL 1.x may reject precision qualifiers, so they appear only where the compiler defines
// GL_ES.
const char* const GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute vec4 a_texFrame;
attribute vec2 a_texSize;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying highp vec4 v_texFrame;
varying highp vec2 v_texSize;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec4 v_texFrame;
varying vec2 v_texSize;
#endif
void main() {
    gl_Position = a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
    v_texFrame = a_texFrame;
    v_texSize = a_texSize;
}
)";

// With premultiplied inputs the product is premultiplied too: half-opaque white (0.5, 0.5, 0.5,
// 0.5) times opaque red (1, 0, 0, 1) gives (0.5, 0, 0, 0.5).
const char* const GLProgram::SHADER_POSITION_TEXTURE_COLOR_FRAG = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

void GLProgram::setBackend(Backend* backend) {
    gBackend = backend;
}

GLProgram::Backend* GLProgram::getBackend() {
    return gBackend;
}

GLProgram* GLProgram::createWithByteArrays(const std::string& vertexSource,
                                           const std::string& fragmentSource) {
    auto* program = new GLProgram();
    if (!program->initWithByteArrays(vertexSource, fragmentSource)) {
        delete program;
        return nullptr;
    }
    program->bindStandardAttributes();
    if (!program->link()) {
        // A failed link leaves linkedBy_ null, so this delete does not call the backend's destroy.
        delete program;
        return nullptr;
    }
    program->updateUniforms();
    program->autorelease();
    return program;
}

GLProgram::~GLProgram() {
    if (linkedBy_)
        linkedBy_->destroy(*this);
}

bool GLProgram::initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource) {
    if (vertexSource.empty() || fragmentSource.empty()) {
        log("GLProgram: empty %s shader source", vertexSource.empty() ? "vertex" : "fragment");
        return false;
    }
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    return true;
}

// A name is bound once: binding it again overwrites its index in place. A change made after link()
// takes effect at the next link.
void GLProgram::bindAttribLocation(const std::string& name, unsigned index) {
    for (auto& binding : bindings_) {
        if (binding.first == name) {
            binding.second = index;
            return;
        }
    }
    bindings_.emplace_back(name, index);
}

void GLProgram::bindStandardAttributes() {
    bindAttribLocation(ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION);
    bindAttribLocation(ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR);
    bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD);
    bindAttribLocation(ATTRIBUTE_NAME_TEX_FRAME, VERTEX_ATTRIB_TEX_FRAME);
    bindAttribLocation(ATTRIBUTE_NAME_TEX_SIZE, VERTEX_ATTRIB_TEX_SIZE);
}

bool GLProgram::link() {
    if (vertexSource_.empty() || fragmentSource_.empty()) {
        log("GLProgram: link without sources");
        return false;
    }
    if (gBackend) {
        // A relink replaces the previous backend program.
        if (linkedBy_)
            linkedBy_->destroy(*this);
        // Cleared before the attempt, so if the relink fails the destructor does not destroy the
        // old backend program a second time.
        linkedBy_ = nullptr;
        linked_ = gBackend->link(*this);
        if (linked_)
            linkedBy_ = gBackend;
    } else {
        linked_ = true;
    }
    return linked_;
}

void GLProgram::updateUniforms() {
    // Both checks are needed: a headless link sets linked_ with no backend to ask.
    if (linked_ && linkedBy_)
        linkedBy_->updateUniforms(*this);
}

}  // namespace vt
