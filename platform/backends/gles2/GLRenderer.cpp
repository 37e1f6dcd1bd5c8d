#include "backends/gles2/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "backends/gles2/GLShaderBackend.h"
#include "base/Log.h"
#include "render/GLProgram.h"
#include "render/GLProgramState.h"
#include "resource/Texture2D.h"

namespace vt {

namespace {

GLuint nameOf(void* handle) {
    return GLuint(reinterpret_cast<std::uintptr_t>(handle));
}

void* handleOf(GLuint name) {
    return reinterpret_cast<void*>(std::uintptr_t(name));
}

GLuint makeTexture(int width, int height, const std::uint8_t* rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed whatever the width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // No mipmaps and clamped edges: the only mode GL ES 2 allows for any texture size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

bool opaqueColours(const Quad& q) {
    return q.bl.color.a == 255 && q.br.color.a == 255 && q.tl.color.a == 255 && q.tr.color.a == 255;
}

// Far below the 1/256 of a texel at which bilinear weights start to tell texels apart.
bool near(float a, float b) {
    return std::fabs(a - b) <= 1.0f / 1024;
}

// One axis of a quad from pixel p0 to p1 showing texel coordinates t0 to t1: one texel a pixel,
// either way round, with pixel centres on texel centres (whole texels at pixel 0).
bool oneToOne(float p0, float p1, float t0, float t1) {
    const float span = p1 - p0;
    if (std::fabs(span) < 0.5f || !near(std::fabs(t1 - t0), std::fabs(span)))
        return false;
    const float atPixelZero = (t1 - t0) / span > 0 ? t0 - p0 : t0 + p0;
    return near(atPixelZero, std::round(atPixelZero));
}

}  // namespace

GLRenderer::GLRenderer() {
    GLShaderBackend::instance().attach();
    GLProgram* program = GLProgram::createWithByteArrays(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP_VERT,
                                                         GLProgram::SHADER_POSITION_TEXTURE_COLOR_FRAG);
    if (!program) {
        log("GLRenderer: the default sprite program does not link; nothing will be drawn");
        return;
    }
    defaultProgram_ = RefPtr<GLProgram>(program);

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = makeTexture(1, 1, white);

    // Two triangles per quad (bl, br, tl) and (tl, br, tr), for the largest batch once.
    std::vector<GLushort> indices(MAX_BATCH_QUADS * 6);
    for (std::size_t q = 0; q < MAX_BATCH_QUADS; ++q) {
        GLushort base = GLushort(q * 4);
        GLushort* at = &indices[q * 6];
        at[0] = base, at[1] = GLushort(base + 1), at[2] = GLushort(base + 2);
        at[3] = GLushort(base + 2), at[4] = GLushort(base + 1), at[5] = GLushort(base + 3);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    vertices_.reserve(1024);
    ready_ = true;
}

GLRenderer::~GLRenderer() {
    if (abandoned_)
        return;
    releaseTextures();
    defaultProgram_ = nullptr;
    GLShaderBackend::instance().detach();
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

void GLRenderer::abandonContext() {
    if (abandoned_)
        return;
    // Set first: the texture deleters look at it and skip glDeleteTextures.
    abandoned_ = true;
    ready_ = false;
    releaseTextures();
    defaultProgram_ = nullptr;
    GLShaderBackend::instance().abandon();
    whiteTexture_ = vertexBuffer_ = indexBuffer_ = 0;
    vertices_.clear();
    batchTexture_ = nullptr;
    batchState_ = nullptr;
    tooLarge_.clear();
}

void GLRenderer::releaseTextures() {
    // Copy: each release runs our deleter, which edits the set.
    std::vector<Texture2D*> textures;
    textures.reserve(uploaded_.size());
    for (const auto& [texture, state] : uploaded_) textures.push_back(texture);
    for (Texture2D* texture : textures) texture->releaseBackendHandle();
}

void GLRenderer::beginFrame(Size framePixels, Vec2 visibleOrigin, Size visibleSize) {
    inFrame_ = true;
    drawCalls_ = 0;
    quads_ = 0;
    vertices_.clear();
    if (abandoned_)
        return;  // no context: drawQuads drops everything (not ready)
    origin_ = visibleOrigin;
    bool usable = visibleSize.width > 0 && visibleSize.height > 0;
    if (!usable)
        log("GLRenderer: visible size %gx%g is empty; drawing with design units as pixels", visibleSize.width,
            visibleSize.height);
    scale_ = usable ? Vec2(2 / visibleSize.width, 2 / visibleSize.height)
                    : Vec2(2 / framePixels.width, 2 / framePixels.height);
    pixelsPerUnit_ = Vec2(scale_.x * framePixels.width / 2, scale_.y * framePixels.height / 2);
    glViewport(0, 0, GLsizei(framePixels.width), GLsizei(framePixels.height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    blending_ = true;
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLRenderer::drawQuads(const QuadCommand& command) {
    if (!inFrame_) {
        log("GLRenderer: drawQuads outside a frame ignored");
        return;
    }
    if (!ready_ || command.count == 0 || command.quads == nullptr)
        return;
    bool sameBatch = !vertices_.empty() && batchTexture_ == command.texture && batchBlend_ == command.blend &&
                     batchState_ == command.programState;
    if (!sameBatch) {
        flush();
        batchTexture_ = command.texture;
        batchBlend_ = command.blend;
        batchState_ = command.programState;
    }
    // A program of its own may sample around a texel or write any alpha: no shortcut for it.
    const bool plain = command.programState == nullptr;
    const auto known = plain && command.texture ? uploaded_.find(command.texture) : uploaded_.end();
    const Uploaded* blocks = known != uploaded_.end() ? &known->second : nullptr;
    // Half a texel of the texture, so that a clamp to the frame reads only the frame's own texels.
    const Texture2D* texture = command.texture;
    const bool sized = texture && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0;
    const float halfU = sized ? 0.5f / float(texture->getPixelsWide()) : 0.5f;
    const float halfV = sized ? 0.5f / float(texture->getPixelsHigh()) : 0.5f;
    for (std::size_t i = 0; i < command.count; ++i) {
        if (vertices_.size() / 4 >= MAX_BATCH_QUADS)
            flush();
        const Quad& quad = command.quads[i];
        if (vertices_.empty()) {
            batchTexelForPixel_ = plain && command.texture;
            // The white texture is opaque; one not uploaded yet is not known to be.
            batchOpaqueNearest_ = batchOpaqueFiltered_ = plain && (!command.texture || blocks);
        }
        // The quad shows the whole of its picture: a lone file's texture, or a sheet's frame.
        float minU = quad.bl.texCoord.x, maxU = minU, minV = quad.bl.texCoord.y, maxV = minV;
        for (const Vertex* v : {&quad.br, &quad.tl, &quad.tr}) {
            minU = std::min(minU, v->texCoord.x);
            maxU = std::max(maxU, v->texCoord.x);
            minV = std::min(minV, v->texCoord.y);
            maxV = std::max(maxV, v->texCoord.y);
        }
        const Rect picture(minU, minV, maxU - minU, maxV - minV);
        batchTexelForPixel_ = batchTexelForPixel_ && texelForPixel(quad, *command.texture);
        batchOpaqueNearest_ = batchOpaqueNearest_ && opaqueColours(quad) &&
                              (!blocks || opaqueUnder(picture, *command.texture, *blocks, 0));
        batchOpaqueFiltered_ = batchOpaqueFiltered_ && batchOpaqueNearest_ &&
                               (!blocks || opaqueUnder(picture, *command.texture, *blocks, 1));
        const auto inside = [](float lo, float hi, float half, float& from, float& to) {
            from = lo + half;
            to = hi - half;
            if (from > to)  // under a texel wide: its middle
                from = to = (lo + hi) / 2;
        };
        float fromU, toU, fromV, toV;
        inside(minU, maxU, halfU, fromU, toU);
        inside(minV, maxV, halfV, fromV, toV);
        for (const Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
            vertices_.push_back(GLVertex{(v->position.x - origin_.x) * scale_.x - 1,
                                         (v->position.y - origin_.y) * scale_.y - 1, v->color, v->texCoord.x,
                                         v->texCoord.y, fromU, fromV, toU, toV, maxU - minU, maxV - minV});
        }
    }
    quads_ += command.count;
}

void GLRenderer::endFrame() {
    if (!inFrame_)
        return;
    flush();
    inFrame_ = false;
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
}

void GLRenderer::flush() {
    if (vertices_.empty())
        return;
    GLProgram* program = applyProgram(batchState_);
    if (!program) {
        vertices_.clear();
        return;
    }
    glActiveTexture(GL_TEXTURE0);
    const GLuint name = batchTexture_ ? textureName(batchTexture_) : whiteTexture_;
    glBindTexture(GL_TEXTURE_2D, name);
    // A texture that is not ours here (too large, no pixels) draws with the white one.
    const auto uploaded = name == whiteTexture_ ? uploaded_.end() : uploaded_.find(batchTexture_);
    if (uploaded != uploaded_.end())
        applyFilter(uploaded->second, batchTexelForPixel_);
    // Opaque as its quads were drawn, or drawn with the white texture in opaque colours.
    const bool opaque =
        batchTexelForPixel_ && uploaded != uploaded_.end() ? batchOpaqueNearest_ : batchOpaqueFiltered_;
    applyBlend(batchBlend_, program == defaultProgram_.get() && opaque);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // A fresh store each batch: the driver need not wait for the previous draw to finish.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(GLVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    const auto stride = GLsizei(sizeof(GLVertex));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GLVertex, x)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GLVertex, color)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GLVertex, u)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_FRAME);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_SIZE);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_FRAME, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GLVertex, frameMinU)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_SIZE, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GLVertex, frameWidth)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glDrawElements(GL_TRIANGLES, GLsizei(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    vertices_.clear();
}

GLProgram* GLRenderer::applyProgram(GLProgramState* state) {
    GLShaderBackend& shaders = GLShaderBackend::instance();
    GLProgram* program = state ? state->getGLProgram() : nullptr;
    if (program && shaders.use(*program)) {
        shaders.applyUniforms(*state);
        return program;
    }
    // No state, or one whose program cannot link here: the plain sprite look.
    if (defaultProgram_ && shaders.use(*defaultProgram_))
        return defaultProgram_.get();
    return nullptr;
}

void GLRenderer::applyBlend(const BlendFunc& blend, bool opaqueSource) {
    // An opaque source comes out as itself under either alpha blend, as it does with no blend.
    const bool keepsSource =
        blend == BlendFunc::DISABLE || (opaqueSource && (blend == BlendFunc::ALPHA_PREMULTIPLIED ||
                                                         blend == BlendFunc::ALPHA_NON_PREMULTIPLIED));
    if (keepsSource == blending_) {
        blending_ = !keepsSource;
        if (blending_)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    if (blending_) {
        // The platform's blend constants are the GL enum values.
        glBlendFunc(GLenum(blend.src), GLenum(blend.dst));
    }
}

void GLRenderer::applyFilter(Uploaded& texture, bool nearest) {
    if (texture.nearest == nearest)
        return;
    texture.nearest = nearest;
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

bool GLRenderer::texelForPixel(const Quad& q, const Texture2D& texture) const {
    const float w = float(texture.getPixelsWide()), h = float(texture.getPixelsHigh());
    auto px = [this](const Vertex& v) { return (v.position.x - origin_.x) * pixelsPerUnit_.x; };
    auto py = [this](const Vertex& v) { return (v.position.y - origin_.y) * pixelsPerUnit_.y; };
    // Upright, and the picture upright in it (a frame turned in its sheet is not).
    if (!near(px(q.tl), px(q.bl)) || !near(px(q.tr), px(q.br)) || !near(py(q.br), py(q.bl)) ||
        !near(py(q.tr), py(q.tl)) || !near(q.tl.texCoord.x * w, q.bl.texCoord.x * w) ||
        !near(q.tr.texCoord.x * w, q.br.texCoord.x * w) || !near(q.br.texCoord.y * h, q.bl.texCoord.y * h) ||
        !near(q.tr.texCoord.y * h, q.tl.texCoord.y * h))
        return false;
    return oneToOne(px(q.bl), px(q.br), q.bl.texCoord.x * w, q.br.texCoord.x * w) &&
           oneToOne(py(q.bl), py(q.tl), q.bl.texCoord.y * h, q.tl.texCoord.y * h);
}

GLuint GLRenderer::textureName(Texture2D* texture) {
    if (uploaded_.count(texture))
        return nameOf(texture->getBackendHandle());
    if (!texture->getData() || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)
        return whiteTexture_;
    if (texture->getPixelsWide() > maxTextureSize_ || texture->getPixelsHigh() > maxTextureSize_) {
        // Drawn as its vertex colours rather than not at all; said once, as it stays too big.
        if (tooLarge_.insert(texture).second)
            log("GLRenderer: %s is %dx%d pixels, more than this GL allows (%d)", texture->getPath().c_str(),
                texture->getPixelsWide(), texture->getPixelsHigh(), maxTextureSize_);
        return whiteTexture_;
    }
    GLuint name = makeTexture(texture->getPixelsWide(), texture->getPixelsHigh(), texture->getData());
    Uploaded blocks = blocksOf(texture->getData(), texture->getPixelsWide(), texture->getPixelsHigh());
    // GL holds its copy now; a file's pixels are decoded again should the context be lost.
    texture->releasePixels();
    texture->setBackendHandle(handleOf(name), [this, texture](void* handle) {
        GLuint doomed = nameOf(handle);
        if (!abandoned_)
            glDeleteTextures(1, &doomed);
        forget(texture);
    });
    uploaded_.emplace(texture, std::move(blocks));
    return name;
}

GLRenderer::Uploaded GLRenderer::blocksOf(const std::uint8_t* rgba, int width, int height) {
    Uploaded made;
    made.blocksWide = (width + OPAQUE_BLOCK - 1) / OPAQUE_BLOCK;
    made.blocksHigh = (height + OPAQUE_BLOCK - 1) / OPAQUE_BLOCK;
    made.wordsPerRow = (made.blocksWide + 63) / 64;
    made.opaqueBlocks.assign(std::size_t(made.wordsPerRow) * std::size_t(made.blocksHigh), 0);
    // A block's row of four texels (16 bytes) at a time: both halves' alpha bytes all 255.
    static_assert(OPAQUE_BLOCK == 4);
    constexpr std::uint64_t alphas = 0xFF000000FF000000ull;
    std::vector<char> opaque(std::size_t(made.blocksWide));
    for (int by = 0; by < made.blocksHigh; ++by) {
        opaque.assign(opaque.size(), 1);
        for (int y = by * OPAQUE_BLOCK; y < std::min(height, (by + 1) * OPAQUE_BLOCK); ++y) {
            const std::uint8_t* row = rgba + std::size_t(y) * std::size_t(width) * 4;
            for (int bx = 0; bx < made.blocksWide; ++bx) {
                const int x = bx * OPAQUE_BLOCK;
                if (!opaque[std::size_t(bx)])
                    continue;
                if (x + OPAQUE_BLOCK <= width) {
                    std::uint64_t half[2];
                    std::memcpy(half, row + std::size_t(x) * 4, sizeof half);
                    opaque[std::size_t(bx)] = (half[0] & half[1] & alphas) == alphas;
                    continue;
                }
                for (int i = x; i < width; ++i) opaque[std::size_t(bx)] &= row[std::size_t(i) * 4 + 3] == 255;
            }
        }
        std::uint64_t* words = &made.opaqueBlocks[std::size_t(by) * std::size_t(made.wordsPerRow)];
        for (int bx = 0; bx < made.blocksWide; ++bx) {
            if (opaque[std::size_t(bx)])
                words[bx / 64] |= std::uint64_t(1) << (bx % 64);
        }
    }
    return made;
}

bool GLRenderer::opaqueUnder(const Rect& picture, const Texture2D& texture, const Uploaded& blocks,
                             int margin) {
    const float w = float(texture.getPixelsWide()), h = float(texture.getPixelsHigh());
    const float u0 = picture.getMinX(), u1 = picture.getMaxX(), v0 = picture.getMinY(),
                v1 = picture.getMaxY();
    // The texels under the quad, and the margin; reads past the edges clamp onto the edge texels.
    constexpr float slack = 1.0f / 1024;
    const int x0 = std::max(0, int(std::floor(u0 * w + slack)) - margin);
    const int x1 = std::min(int(w), int(std::ceil(u1 * w - slack)) + margin);
    const int y0 = std::max(0, int(std::floor(v0 * h + slack)) - margin);
    const int y1 = std::min(int(h), int(std::ceil(v1 * h - slack)) + margin);
    if (x0 >= x1 || y0 >= y1)
        return false;
    const int bx0 = x0 / OPAQUE_BLOCK, bx1 = (x1 - 1) / OPAQUE_BLOCK;
    for (int by = y0 / OPAQUE_BLOCK; by <= (y1 - 1) / OPAQUE_BLOCK; ++by) {
        const std::uint64_t* words = &blocks.opaqueBlocks[std::size_t(by) * std::size_t(blocks.wordsPerRow)];
        for (int word = bx0 / 64; word <= bx1 / 64; ++word) {
            const int from = word == bx0 / 64 ? bx0 % 64 : 0, to = word == bx1 / 64 ? bx1 % 64 : 63;
            const std::uint64_t wanted = (to == 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (to + 1)) - 1) &
                                         ~((std::uint64_t(1) << from) - 1);
            if ((words[word] & wanted) != wanted)
                return false;
        }
    }
    return true;
}

void GLRenderer::forget(Texture2D* texture) {
    uploaded_.erase(texture);
}

}  // namespace vt
