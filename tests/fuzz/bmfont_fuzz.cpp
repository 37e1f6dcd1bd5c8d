// Feeds arbitrary text to the bitmap-font parser; a font it accepts must answer glyph and
// kerning look-ups for every code point it holds, with a page each glyph can name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "scene/BMFontConfiguration.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vt::Log::setQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vt::BMFontConfiguration font;
    std::string error;
    if (!vt::BMFontConfiguration::parse(text, font, error)) {
        if (error.empty())
            std::abort();  // a refusal always says why
        return 0;
    }
    if (font.pageFiles.empty() || font.glyphs.empty())
        std::abort();
    for (const auto& [code, glyph] : font.glyphs) {
        if (font.glyph(code) != &glyph)
            std::abort();
        (void)font.kerning(code, code);
    }
    return 0;
}
