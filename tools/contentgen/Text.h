#pragma once
// Text rendered from a TrueType font with FreeType into coverage masks, and the styled text that
// the pictures use (fill gradient, outline, drop shadow).
#include <string>

#include "Canvas.h"

namespace gen {

class Font {
public:
    Font(const std::string& path, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool ok() const { return face_ != nullptr; }
    int ascent() const;
    int descent() const;  // positive
    int lineHeight() const;
    float measure(const std::string& text) const;

    // One glyph: coverage bitmap with its placement relative to the pen on the baseline.
    struct Glyph {
        Mask mask{0, 0};
        int left = 0, top = 0;  // bitmap origin: pen.x + left, baseline - top
        float advance = 0;
    };
    Glyph glyph(char32_t c) const;

    // Draws text with its baseline at y, starting at pen x, into a mask of the given size.
    void render(Mask& into, const std::string& text, float x, float baseline) const;

private:
    void* lib_ = nullptr;
    void* face_ = nullptr;
};

struct TextStyle {
    Color top{1, 1, 1, 1};
    Color bottom{1, 1, 1, 1};
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0;
    Color shadow{0, 0, 0, 0};
    int shadowDy = 0;
    int shadowBlur = 0;
};

// Centres text horizontally on cx with its baseline at y.
void drawText(Canvas& c, const Font& f, const std::string& text, float cx, float baseline,
              const TextStyle& s);
// Splits on '\n' and centres each line; lineGap is the distance between baselines.
void drawLines(Canvas& c, const Font& f, const std::string& text, float cx, float firstBaseline,
               float lineGap, const TextStyle& s);

std::string fontPath(const std::string& file);

}  // namespace gen
