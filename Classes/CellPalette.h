#pragma once
// CellPalette: the colours the cells are drawn in, the standard palette or the high-contrast one
// (larger lightness steps between the colours, a darker board, the same marks). The player's
// choice is kept in the settings store under "cellPalette"; without it the game is the standard
// one and nothing here changes what it draws.
//
// The high-contrast cells are a sheet of their own under the game sheet's frame names: applying
// a palette makes the sprite-frame cache hand out that sheet's cell frames, so every cell made
// afterwards draws from it, and refresh() shows the pictures already on screen again.
// Main thread only.
#include <string>

namespace vt {
class Node;
}

class CellPalette {
public:
    enum Id { Standard = 0, HighContrast = 1 };
    static constexpr int COUNT = 2;
    static constexpr const char* SETTINGS_KEY = "cellPalette";
    static constexpr const char* HIGH_CONTRAST_SHEET = "res/plist/game_hc.plist";
    // The board's pictures and the tray slot on one texture, one sheet per palette.
    static constexpr const char* BOARD_SHEET = "res/images/board.plist";
    static constexpr const char* HIGH_CONTRAST_BOARD_SHEET = "res/images/board_hc.plist";
    static constexpr const char* TRAY_SLOT = "res/images/tray_slot.png";

    // The palette the cells are drawn in now.
    static Id current() { return active; }
    // The palette after `id`, in the order the pause menu steps through them.
    static Id next(Id id) { return id == Standard ? HighContrast : Standard; }

    // The saved choice; absent reads as Standard, and so does a value that names no palette,
    // with a log line.
    static Id saved();
    // At start-up, before the first frame: the saved choice is applied.
    static void restore();
    // The player's choice: applied, saved (and flushed) and shown at once under `root` (the
    // running scene). A palette whose sheet cannot be loaded is neither applied nor saved.
    static bool choose(Id id, vt::Node* root);

    // Makes the sprite-frame cache hand out the cell frames of `id`. False, with a log line and
    // the cells left as they were, when its sheet cannot be loaded.
    static bool apply(Id id);
    // Makes the sprite-frame cache hand out the board sheet of the current palette. Both sheets
    // frame the tray slot, so it draws from the texture of the board it sits under. A sheet that
    // cannot be loaded leaves the cache as it was, with a log line: the lone files draw the same.
    static void loadBoardSheet();
    // Shows the current palette on the cells, the board pictures and the clearing effects under
    // `root`, and on the engine's pieces and cells that are off the scene for the moment.
    static void refresh(vt::Node* root);

    // The pictures of the current palette that are files of their own.
    static std::string particleTexturePath(int colour);  // "res/images/11.png" ... (1..7)
    static const char* boardBackground();
    static const char* boardGrid();

private:
    static Id active;
};
