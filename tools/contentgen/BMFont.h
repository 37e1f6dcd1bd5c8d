#pragma once
// Bitmap fonts in the BMFont text format (info, common, page, chars, char lines) with one PNG page,
// rendered from a TrueType font with a gradient fill, an outline and a soft shadow.
#include <string>

#include "Text.h"

namespace gen {

struct BMFontSpec {
    std::string face;  // TrueType file name, e.g. "DejaVuSans-Bold.ttf"
    int pixelSize = 48;
    std::string characters;  // ASCII characters to include
    TextStyle style;
    int extraAdvance = 0;  // added to every advance so outlines do not touch
};

bool writeBMFont(const std::string& dir, const std::string& base, const BMFontSpec& wanted);

}  // namespace gen
