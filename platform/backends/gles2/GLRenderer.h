#pragma once
// GLRenderer: the GL ES 2 renderer. Quads arrive in draw order; consecutive quads that share
// texture, blend function and program state go out as one glDrawElements call. Positions are
// mapped from design units to clip space on the CPU (the sprite vertex shader takes clip space),
// so the visible design rectangle fills the frame buffer bound at beginFrame.
//
// Textures are uploaded on first use from Texture2D's pixels (premultiplied RGBA8) and keep their
// GL name in the texture's backend slot; the texture's deleter frees it when the texture dies.
// A texture made from a file drops its pixels once uploaded (GL holds the copy).
// A command with no texture draws its vertex colours (a 1x1 white texture is bound).
//
// Two shortcuts of the default program that leave every pixel as it was (the software rasteriser
// of a phone emulator or a desktop without a GPU spends most of a frame on them): a batch whose
// quads all lay their texels one on one onto pixels, centre on centre, samples nearest (bilinear
// filtering reads each pixel's own texel alone there, with four times the reads); a batch whose
// quads read only opaque texels (alpha 255: a lone opaque picture, or an opaque frame of a sheet)
// in opaque vertex colours, or one that asks for no blending, draws with blending off. Neither
// changes how quads are batched. Which texels are opaque is kept per block of 4 x 4 texels, a
// bit each, from the upload on; a texture's first frame draws blended.
//
// Ownership and lifetime: a GL ES 2 context must be current from construction to destruction,
// and only one GLRenderer may exist at a time (GL names are per context). The destructor frees
// every texture and program it uploaded or linked, leaving the Texture2D and GLProgram objects
// usable by a later renderer. When the context died first (a phone drops it in the background),
// call abandonContext() before destroying it: the names are forgotten, not deleted, and the
// next renderer uploads and links again: files are decoded anew, textures made from pixels in
// memory upload those. Main thread only.
#include <GLES2/gl2.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/RefPtr.h"
#include "render/Renderer.h"

namespace vt {

class GLProgram;
class GLProgramState;
class Texture2D;

class GLRenderer : public Renderer {
public:
    GLRenderer();
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // The context holding our GL names is gone: forget them all without a GL call. Afterwards
    // the renderer draws nothing and may be destroyed with no context current.
    void abandonContext();
    bool isContextAbandoned() const { return abandoned_; }

    // False when the default sprite program did not link (nothing can be drawn).
    bool isReady() const { return ready_; }
    // The colour beginFrame clears to (opaque black by default).
    void setClearColor(Color4F color) override { clearColor_ = color; }

    void beginFrame(Size framePixels, Vec2 visibleOrigin, Size visibleSize) override;
    void drawQuads(const QuadCommand& command) override;
    void endFrame() override;

    std::size_t drawCallsLastFrame() const override { return lastDrawCalls_; }
    std::size_t quadsLastFrame() const override { return lastQuads_; }
    std::size_t texturesUploaded() const { return uploaded_.size(); }

private:
    // vt::Vertex with the position in clip space, and the picture its quad shows: the quad's
    // texture-coordinate rectangle half a texel inside its edges, and its size.
    struct GLVertex {
        float x, y;
        Color4B color;
        float u, v;
        float frameMinU, frameMinV, frameMaxU, frameMaxV;
        float frameWidth, frameHeight;
    };
    static constexpr std::size_t MAX_BATCH_QUADS = 16384;  // 16-bit indices
    static constexpr int OPAQUE_BLOCK = 4;                 // texels a side
    struct Uploaded {
        // A bit a block of OPAQUE_BLOCK x OPAQUE_BLOCK texels whose alphas are all 255, rows of
        // `wordsPerRow` words from the texture's first row.
        std::vector<std::uint64_t> opaqueBlocks;
        int blocksWide = 0, blocksHigh = 0, wordsPerRow = 0;
        bool nearest = false;  // its GL filter is GL_NEAREST now (else GL_LINEAR)
    };
    static Uploaded blocksOf(const std::uint8_t* rgba, int width, int height);

    void flush();
    GLuint textureName(Texture2D* texture);
    void applyBlend(const BlendFunc& blend, bool opaqueSource);
    void applyFilter(Uploaded& texture, bool nearest);
    bool texelForPixel(const Quad& quad, const Texture2D& texture) const;
    // True when every texel a quad showing `picture` (texture coordinates) reads is opaque: those
    // under it, and `margin` more on each side (bilinear filtering reaches one texel out).
    static bool opaqueUnder(const Rect& picture, const Texture2D& texture, const Uploaded& blocks,
                            int margin);
    GLProgram* applyProgram(GLProgramState* state);
    void forget(Texture2D* texture);
    void releaseTextures();

    bool ready_ = false;
    bool abandoned_ = false;
    bool inFrame_ = false;
    Color4F clearColor_{0, 0, 0, 1};
    RefPtr<GLProgram> defaultProgram_;
    GLuint whiteTexture_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    std::unordered_map<Texture2D*, Uploaded> uploaded_;  // textures whose backend slot holds our GL name
    std::unordered_set<const Texture2D*> tooLarge_;      // compared, never used: they may have died
    GLint maxTextureSize_ = 2048;

    // Projection of the current frame: clip = (design - origin) * scale - 1.
    Vec2 origin_;
    Vec2 scale_{1, 1};
    Vec2 pixelsPerUnit_{1, 1};
    bool blending_ = true;  // GL_BLEND as this frame left it

    // The batch being collected.
    std::vector<GLVertex> vertices_;
    Texture2D* batchTexture_ = nullptr;
    BlendFunc batchBlend_;
    GLProgramState* batchState_ = nullptr;
    // Of every quad of the batch so far, for the default program's shortcuts.
    bool batchTexelForPixel_ = false;
    bool batchOpaqueNearest_ = false;   // opaque texels and colours, as read texel for pixel
    bool batchOpaqueFiltered_ = false;  // the same with bilinear filtering

    std::size_t drawCalls_ = 0, quads_ = 0;
    std::size_t lastDrawCalls_ = 0, lastQuads_ = 0;
};

}  // namespace vt
