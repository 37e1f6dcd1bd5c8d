#include "Palette.h"

namespace gen {

const CellColour& cellColour(int index) {
    static const CellColour table[8] = {
        {rgb(150, 156, 170), Mark::None},     // grey
        {rgb(220, 132, 242), Mark::Ring},     // orchid, tint (225, 167, 246)
        {rgb(122, 92, 230), Mark::Diamond},   // violet, tint (156, 125, 252)
        {rgb(88, 204, 244), Mark::Triangle},  // sky, tint (147, 215, 242)
        {rgb(230, 62, 62), Mark::Plus},       // red, tint (250, 50, 50)
        {rgb(255, 204, 58), Mark::Star},      // yellow, tint (255, 214, 90)
        {rgb(62, 106, 232), Mark::Square},    // blue, tint (115, 149, 255)
        {rgb(112, 206, 76), Mark::Dot},       // green, tint (139, 224, 98)
    };
    if (index < 0 || index > 7) index = 1;
    return table[index];
}

}  // namespace gen
