/*
 * Turns UTF-8 text into coverage masks with FreeType and paints them on a canvas as shadow,
 * outline and gradient fill. The text is decoded to code points, which measure and render walk
 * with the same kerning and advances, so the measured width matches what is drawn. drawText sizes
 * a mask from that width, renders into it and builds its layers from the result. A font that
 * failed to load measures zero and renders nothing, but the metric methods read the face
 * unchecked, so ok() has to hold before they or drawText are called.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace gen {

std::string fontPath(const std::string& file) {
    const char* dir = std::getenv("CONTENTGEN_FONT_DIR");
    return std::string(dir ? dir : "/usr/share/fonts/truetype/dejavu") + "/" + file;
}

// Failure leaves face_ null rather than throwing. lib_ is stored before the face is opened, so the
// destructor still frees the library when the font file cannot be read.
Font::Font(const std::string& path, int pixelSize) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        std::fprintf(stderr, "contentgen: FreeType does not start\n");
        return;
    }
    lib_ = lib;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "contentgen: cannot open font %s\n", path.c_str());
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    face_ = face;
}

// The face goes first: closing the library also destroys its faces, and the face pointer would
// then be stale.
Font::~Font() {
    if (face_)
        FT_Done_Face(static_cast<FT_Face>(face_));
    if (lib_)
        FT_Done_FreeType(static_cast<FT_Library>(lib_));
}

// FreeType gives these metrics in 1/64 pixel, so the shift by 6 yields whole pixels.
int Font::ascent() const {
    return static_cast<int>(static_cast<FT_Face>(face_)->size->metrics.ascender >> 6);
}
int Font::descent() const {
    // The descender is negative below the baseline; -640 becomes -10 after the shift and is
    // returned as 10.
    return static_cast<int>(-(static_cast<FT_Face>(face_)->size->metrics.descender >> 6));
}
int Font::lineHeight() const {
    return static_cast<int>(static_cast<FT_Face>(face_)->size->metrics.height >> 6);
}

// Copies the bitmap out, because the face has one glyph slot and the next load overwrites it.
// Without a face, or when loading fails, the glyph comes back with an empty mask and no advance.
Font::Glyph Font::glyph(char32_t c) const {
    Glyph g;
    FT_Face face = static_cast<FT_Face>(face_);
    if (!face || FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
        return g;
    FT_GlyphSlot s = face->glyph;
    g.mask = Mask(static_cast<int>(s->bitmap.width), static_cast<int>(s->bitmap.rows));
    // Rows are stepped by pitch, not width, since FreeType may pad them.
    for (unsigned y = 0; y < s->bitmap.rows; ++y)
        for (unsigned x = 0; x < s->bitmap.width; ++x)
            g.mask.ref(x, y) = s->bitmap.buffer[y * s->bitmap.pitch + x] / 255.0f;
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.advance = s->advance.x / 64.0f;
    return g;
}

// The lead byte tells how many continuation bytes follow, each adding six bits. The bytes C3 A9
// give 3, then 3 * 64 + 41 = 233, which is U+00E9. A sequence cut off by the end of the string
// stops there instead of reading on.
static std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp = c;
        int extra = 0;
        if (c >= 0xF0) {
            cp = c & 7;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 15;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 31;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (s[i] & 63);
        out.push_back(cp);
    }
    return out;
}

float Font::measure(const std::string& text) const {
    FT_Face face = static_cast<FT_Face>(face_);
    if (!face)
        return 0;
    float w = 0;
    FT_UInt prev = 0;
    for (char32_t c : decode(text)) {
        FT_UInt gi = FT_Get_Char_Index(face, c);
        // Index 0 means the font has no such glyph, so neither the first character nor a neighbour
        // of a missing one is kerned.
        if (prev && gi) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, gi, FT_KERNING_DEFAULT, &k);
            w += k.x / 64.0f;
        }
        FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT);
        w += face->glyph->advance.x / 64.0f;
        prev = gi;
    }
    return w;
}

void Font::render(Mask& into, const std::string& text, float x, float baseline) const {
    FT_Face face = static_cast<FT_Face>(face_);
    if (!face)
        return;
    float pen = x;
    FT_UInt prev = 0;
    for (char32_t c : decode(text)) {
        FT_UInt gi = FT_Get_Char_Index(face, c);
        if (prev && gi) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, gi, FT_KERNING_DEFAULT, &k);
            pen += k.x / 64.0f;
        }
        Glyph g = glyph(c);
        // The pen keeps its fraction and only the drawing position is rounded, so errors do not
        // add up: two advances of 10.5 from 0 draw at 0, 11 and 21.
        int ox = static_cast<int>(std::lround(pen)) + g.left;
        int oy = static_cast<int>(std::lround(baseline)) - g.top;
        for (int y = 0; y < g.mask.height(); ++y)
            for (int xx = 0; xx < g.mask.width(); ++xx) {
                int tx = ox + xx, ty = oy + y;
                if (tx < 0 || ty < 0 || tx >= into.width() || ty >= into.height())
                    continue;
                // Neighbouring glyphs can overlap, so coverage is added and capped at 1.
                into.ref(tx, ty) = std::min(1.0f, into.at(tx, ty) + g.mask.at(xx, y));
            }
        pen += g.advance;
        prev = gi;
    }
}

void drawText(Canvas& c, const Font& f, const std::string& text, float cx, float baseline,
              const TextStyle& s) {
    // Room on each side for the outline, the blur and the shadow's shift either way: outline 3,
    // blur 4 and shift 4 give 3 + 4 + 4 + 2 = 13. Rendering starts at pad inside the mask, and ox
    // and oy take the same pad off again.
    int pad = static_cast<int>(std::ceil(s.outlineWidth)) + s.shadowBlur + std::abs(s.shadowDy) + 2;
    float w = f.measure(text);
    int mw = static_cast<int>(std::ceil(w)) + 2 * pad;
    int mh = f.ascent() + f.descent() + 2 * pad;
    int ox = static_cast<int>(std::lround(cx - w / 2)) - pad;
    int oy = static_cast<int>(std::lround(baseline)) - f.ascent() - pad;
    Mask fillMask(mw, mh);
    f.render(fillMask, text, pad, pad + f.ascent());
    // The silhouette of text plus outline. The shadow is blurred from it so that it follows the
    // outlined shape, and the fill is painted last, over the solid outline.
    Mask outer = fillMask;
    if (s.outlineWidth > 0)
        outer.dilate(s.outlineWidth);
    if (s.shadow.a > 0) {
        Mask sh = outer;
        sh.blur(s.shadowBlur);
        c.fillMask(sh, ox, oy + s.shadowDy, solid(s.shadow));
    }
    if (s.outlineWidth > 0 && s.outline.a > 0)
        c.fillMask(outer, ox, oy, solid(s.outline));
    // The gradient runs in canvas coordinates over the lower three quarters of the ascent: ascent
    // 40 and baseline 100 give 70 to 100.
    float top = baseline - f.ascent() * 0.75f;
    c.fillMask(fillMask, ox, oy, vertical(top, s.top, baseline, s.bottom));
}

void drawLines(Canvas& c, const Font& f, const std::string& text, float cx, float firstBaseline,
               float lineGap, const TextStyle& s) {
    std::istringstream in(text);
    std::string line;
    float y = firstBaseline;
    // An empty line draws nothing yet still moves down by lineGap; a newline at the very end adds
    // no further line.
    while (std::getline(in, line)) {
        drawText(c, f, line, cx, y, s);
        y += lineGap;
    }
}

}  // namespace gen
