#pragma once
// BMFontConfiguration: the parsed contents of a bitmap-font description in the .fnt text format
// (lines "info", "common", "page", "char", "kerning" with key=value fields).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Types.h"

namespace vt {

struct BMFontGlyph {
    Rect rect;          // pixels in the page texture, origin top-left
    float xOffset = 0;  // from the pen position to the glyph's left edge
    float yOffset = 0;  // from the line top down to the glyph's top edge
    float xAdvance = 0;
    int page = 0;
};

struct BMFontConfiguration {
    std::string face;
    float lineHeight = 0;
    float base = 0;
    std::vector<std::string> pageFiles;  // paths relative to the .fnt file's folder
    std::unordered_map<std::uint32_t, BMFontGlyph> glyphs;
    // Key: (first << 32) | second.
    std::unordered_map<std::uint64_t, float> kernings;
    int skippedLines = 0;  // malformed lines left out of a usable font

    const BMFontGlyph* glyph(std::uint32_t codePoint) const;
    float kerning(std::uint32_t first, std::uint32_t second) const;

    // Parses the text; false with `error` set when it is not a usable font (no common line,
    // no page, or no glyph). Malformed single lines are skipped.
    static bool parse(const std::string& text, BMFontConfiguration& out, std::string& error);
};

}  // namespace vt
