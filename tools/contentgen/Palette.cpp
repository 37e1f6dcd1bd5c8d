#include "Palette.h"

namespace gen {

const CellColour& cellColour(int index) {
    static const CellColour table[8] = {
        {rgb(150, 156, 170), Mark::None},      // grey
        {rgb(171, 116, 191), Mark::Ring},      // orchid, tint (225, 167, 246)
        {rgb(81, 57, 155), Mark::Diamond},     // violet, tint (156, 125, 252)
        {rgb(135, 231, 255), Mark::Triangle},  // sky, tint (147, 215, 242)
        {rgb(184, 37, 37), Mark::Plus},        // red, tint (250, 50, 50)
        {rgb(255, 231, 53), Mark::Star},       // yellow, tint (255, 214, 90)
        {rgb(86, 130, 255), Mark::Square},     // blue, tint (115, 149, 255)
        {rgb(126, 211, 85), Mark::Dot},        // green, tint (139, 224, 98)
    };
    if (index < 0 || index > 7)
        index = 1;
    return table[index];
}

}  // namespace gen
