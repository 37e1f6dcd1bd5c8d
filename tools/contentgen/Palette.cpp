#include "Palette.h"

namespace gen {

const CellColour& cellColour(int index, CellPalette palette) {
    static const CellColour standard[8] = {
        {rgb(150, 156, 170), Mark::None},      // grey
        {rgb(171, 116, 191), Mark::Ring},      // orchid, tint (225, 167, 246)
        {rgb(81, 57, 155), Mark::Diamond},     // violet, tint (156, 125, 252)
        {rgb(135, 231, 255), Mark::Triangle},  // sky, tint (147, 215, 242)
        {rgb(184, 37, 37), Mark::Plus},        // red, tint (250, 50, 50)
        {rgb(255, 231, 53), Mark::Star},       // yellow, tint (255, 214, 90)
        {rgb(86, 130, 255), Mark::Square},     // blue, tint (115, 149, 255)
        {rgb(126, 211, 85), Mark::Dot},        // green, tint (139, 224, 98)
    };
    // Lightness (CIE L*) from dark to light: violet 22, red 32, blue 43, orchid 53, green 64, sky 80,
    // yellow 95; chosen so every pair stays farther apart under protanopia and deuteranopia than
    // in the standard palette, on the drawn faces (which the bevel and gloss lighten) too, and the
    // darkest still stands off the dark board.
    static const CellColour highContrast[8] = {
        {rgb(172, 176, 190), Mark::None},     // grey
        {rgb(163, 111, 155), Mark::Ring},     // orchid
        {rgb(75, 35, 95), Mark::Diamond},     // violet
        {rgb(27, 217, 255), Mark::Triangle},  // sky
        {rgb(129, 53, 39), Mark::Plus},       // red
        {rgb(255, 241, 189), Mark::Star},     // yellow
        {rgb(60, 95, 192), Mark::Square},     // blue
        {rgb(135, 167, 76), Mark::Dot},       // green
    };
    if (index < 0 || index > 7)
        index = 1;
    return palette == CellPalette::HighContrast ? highContrast[index] : standard[index];
}

const BoardColours& boardColours(CellPalette palette) {
    static const BoardColours standard{rgb(52, 60, 124), rgb(40, 46, 100), ui::well, rgb(38, 44, 94),
                                       rgb(10, 12, 40, 0.5f)};
    // Near black, darker than every cell, so each stands off it.
    static const BoardColours highContrast{rgb(30, 32, 54), rgb(20, 21, 38), rgb(9, 10, 20), rgb(13, 14, 27),
                                           rgb(0, 0, 0, 0.6f)};
    return palette == CellPalette::HighContrast ? highContrast : standard;
}

}  // namespace gen
