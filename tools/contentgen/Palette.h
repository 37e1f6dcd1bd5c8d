#pragma once
// The game's colours. Piece colours follow the clearing-effect tints and differ in lightness as
// well as hue, so they stay apart for colour-blind players; each also has its own inner mark.
#include "Canvas.h"

namespace gen {

enum class Mark { None, Ring, Diamond, Triangle, Plus, Star, Square, Dot };

struct CellColour {
    Color base;
    Mark mark;
};

// The cells' two palettes. HighContrast takes larger lightness steps between the colours and sits
// on a darker board; the hues and marks are the same.
enum class CellPalette { Standard, HighContrast };

// Index 0 is grey, 1 to 7 the piece colours.
const CellColour& cellColour(int index, CellPalette palette = CellPalette::Standard);

// The board's ground and its cell wells under each palette.
struct BoardColours {
    Color top, bottom;          // the panel
    Color wellTop, wellBottom;  // each cell's well
    Color wellShadow;           // inner shadow at a well's top edge
};
const BoardColours& boardColours(CellPalette palette);

// Colours of the screens around the board.
namespace ui {
inline const Color bgTop = rgb(44, 52, 110);
inline const Color bgBottom = rgb(26, 30, 68);
inline const Color panel = rgb(60, 70, 140);
inline const Color panelDark = rgb(34, 40, 88);
inline const Color well = rgb(30, 36, 80);
inline const Color text = rgb(255, 255, 255);
inline const Color textShadow = rgb(12, 14, 40, 0.55f);
inline const Color gold = rgb(255, 204, 64);
inline const Color goldDark = rgb(214, 128, 24);
inline const Color green = rgb(96, 204, 88);
inline const Color greenDark = rgb(40, 132, 52);
inline const Color orange = rgb(255, 150, 60);
inline const Color orangeDark = rgb(200, 84, 30);
inline const Color blue = rgb(80, 150, 255);
inline const Color blueDark = rgb(36, 84, 196);
inline const Color pink = rgb(240, 96, 150);
inline const Color pinkDark = rgb(176, 46, 98);
inline const Color purple = rgb(150, 110, 240);
inline const Color purpleDark = rgb(90, 60, 180);
inline const Color teal = rgb(64, 200, 196);
inline const Color tealDark = rgb(24, 124, 136);
}  // namespace ui

}  // namespace gen
