#pragma once
// GLProgram: a shader program's sources, attribute bindings and link state.
//
// The program itself knows no GL: the GL backend installs a Backend that compiles and links
// (storing its program name in the handle slot) and deletes it when the program dies. Without a
// backend (headless) link() checks that both sources are present and succeeds.
//
// Shaders are GLSL ES 1.00. The built-in sprite vertex shader receives positions already in clip
// space (the renderer transforms on the CPU) and passes `v_fragmentColor` (premultiplied colour)
// and `v_texCoord` to the fragment shader, whose texture sampler is `u_texture`. It also passes
// the picture the quad shows, as the renderer works it out from the quad's texture coordinates:
// `v_texFrame`, its rectangle in the texture (min x, min y, max x, max y) half a texel inside its
// edges, and `v_texSize`, its size in texture coordinates. A shader that samples around
// `v_texCoord` scales its offsets by the size and clamps to the rectangle, so a picture packed
// into a sheet looks as it does in a texture of its own with clamped edges.
#include <string>
#include <utility>
#include <vector>

#include "base/Ref.h"

namespace vt {

class GLProgramState;

class GLProgram : public Ref {
public:
    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* ATTRIBUTE_NAME_TEX_FRAME = "a_texFrame";
    static constexpr const char* ATTRIBUTE_NAME_TEX_SIZE = "a_texSize";
    static constexpr unsigned VERTEX_ATTRIB_POSITION = 0;
    static constexpr unsigned VERTEX_ATTRIB_COLOR = 1;
    static constexpr unsigned VERTEX_ATTRIB_TEX_COORD = 2;
    static constexpr unsigned VERTEX_ATTRIB_TEX_FRAME = 3;
    static constexpr unsigned VERTEX_ATTRIB_TEX_SIZE = 4;
    static constexpr const char* UNIFORM_NAME_SAMPLER = "u_texture";
    // Position, texture coordinate and colour; no model-view-projection matrix.
    static const char* const SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT;
    static const char* const SHADER_POSITION_TEXTURE_COLOR_FRAG;

    // Implemented by the GL backend; not owned by the program.
    class Backend {
    public:
        virtual ~Backend() = default;
        // Compiles and links; on success sets the program's backend handle. Logs failures.
        virtual bool link(GLProgram& program) = 0;
        virtual void destroy(GLProgram& program) = 0;
        // Finds the standard uniforms of a linked program.
        virtual void updateUniforms(GLProgram& program) = 0;
    };
    // The backend must outlive every program it linked; null removes it.
    static void setBackend(Backend* backend);
    static Backend* getBackend();

    // Binds the standard attributes and links. Null when a source is empty or linking fails.
    static GLProgram* createWithByteArrays(const std::string& vertexSource,
                                           const std::string& fragmentSource);
    ~GLProgram() override;

    // Keeps the sources; link() later.
    bool initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource);
    void bindAttribLocation(const std::string& name, unsigned index);
    void bindStandardAttributes();
    bool link();
    // Looks up the standard uniforms after linking (through the backend, when there is one).
    void updateUniforms();
    bool isLinked() const { return linked_; }

    const std::string& getVertexSource() const { return vertexSource_; }
    const std::string& getFragmentSource() const { return fragmentSource_; }
    const std::vector<std::pair<std::string, unsigned>>& getAttribBindings() const { return bindings_; }
    void* getBackendHandle() const { return backendHandle_; }
    void setBackendHandle(void* handle) { backendHandle_ = handle; }

private:
    GLProgram() = default;
    std::string vertexSource_;
    std::string fragmentSource_;
    std::vector<std::pair<std::string, unsigned>> bindings_;
    bool linked_ = false;
    void* backendHandle_ = nullptr;
    Backend* linkedBy_ = nullptr;
    friend class GLProgramState;
    GLProgramState* defaultState_ = nullptr;  // not retained; cleared when the state dies
};

}  // namespace vt
