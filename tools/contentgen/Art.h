#pragma once
// The pictures of the game, each drawn in code at its size in design units (1 unit = 1 pixel).
#include <string>

#include "Canvas.h"
#include "Palette.h"
#include "Text.h"

namespace gen {

// Cells and their overlays (74 x 74, the cell pitch rounded down).
constexpr int kCell = 74;
void drawBlock(Canvas& c, float cx, float cy, float size, int colour, bool mark,
               CellPalette palette = CellPalette::Standard);
Canvas blockPicture(int colour, CellPalette palette = CellPalette::Standard);
Canvas wipeFrame(int frame);  // 1..7, additive shine; 7 is empty
Canvas crackPicture(int n);   // 1..6, drawn with the destination-colour blend
Canvas tipPicture();          // blinking mark of the only place left
Canvas particleShard(int colour, CellPalette palette = CellPalette::Standard);  // "11.png" .. "77.png"
Canvas particleGlow();
Canvas particleStar();
Canvas particleRing();

// Screens.
Canvas background(int w, int h);
Canvas scoreBoard();
Canvas boardBackground(CellPalette palette = CellPalette::Standard);
Canvas boardGrid(CellPalette palette = CellPalette::Standard);
Canvas traySlot();
Canvas powerBarBackground();
Canvas powerBar();
Canvas loadingBarBackground();
Canvas loadingBar();
Canvas loadingCaption();
Canvas splashLogo();
Canvas splashBlocks();
Canvas crownIcon(int size);

// Round buttons: icon is "pause", "replay", "sound_on", "sound_off", "palette", "share", "rank", "rate",
// "close", "hint", "hint_off".
Canvas roundButton(const std::string& icon, bool pressed);
// Wide labelled buttons ("restart", "rate now").
Canvas wideButton(const std::string& label, Color top, Color bottom, bool pressed, bool playIcon);
Canvas overPanel();
Canvas bestPanel();
Canvas ratePanel();
Canvas statsPanel();
Canvas statsBar();  // 36 x 64, white: tinted and scaled up and down by the page
Canvas dimmer();

// Tutorial.
Canvas guidePicture(int lesson, bool tall);
Canvas guideFinger();
Canvas guideTip(int lesson);

}  // namespace gen
