#pragma once
// PlayKeyboard: the play screen played from the keyboard. It holds one virtual finger and moves
// it exactly as a player's finger would, through the view's touches, so every rule of a drag
// (what may be picked up, where the hint shows, what the clear preview shows, where a piece
// lands or flies home, what the pause menu and the gates of the screens accept) holds unchanged.
//
//   1, 2, 3, Tab (Shift+Tab back)  lift a tray piece; the piece hangs over its target cell
//   arrows                         move the held piece or cell by one board cell
//   Enter, Space                   let go: the piece lands where a drag would land it or flies
//                                  home; with nothing held, the first tray piece is lifted, or,
//                                  while the power buffer runs, the board cell nearest the cursor
//   Tab while a cell is held       the next occupied board cell instead
//   Esc                            puts the held piece or cell back; otherwise opens or closes
//                                  the pause menu (as a tap on the pause button, or beside the
//                                  menu's buttons), or closes the statistics page over it
//   M                              sound on or off (the menu's sound button while it is open; over
//                                  the statistics page the sound alone, page and menu stay)
//   H                              a hint (as a tap on the hint button), with nothing held
//
// A node of the play scene: it hears keys only while the scene runs. Not owning: the scene, its
// board layer and its menu outlive it (they are its siblings and parent). Main thread only.
#include "event/EventKeyboard.h"
#include "scene/Node.h"

class PlayCoreLayer;
class PlayMenuLayer;

namespace vt {
class Button;
}

class PlayKeyboard : public vt::Node {
public:
    // The virtual finger's touch id: apart from the mouse (0) and touch-screen fingers.
    static constexpr int TOUCH_ID = 1000;

    static PlayKeyboard* create(PlayCoreLayer* board, PlayMenuLayer* menu, vt::Button* pauseButton);
    bool init() override;
    void update(float dt) override;
    // The play screen's hint button, which H taps; none: H does nothing.
    void setHintButton(vt::Button* button) { hintButton = button; }

    void onKeyPressed(vt::EventKeyboard::KeyCode key, bool repeat, bool shift);
    // A piece asked for while the board was busy is still to be chosen.
    bool isWaiting() const { return pendingSlot >= 0; }

private:
    enum class Held { Nothing, Piece, Cell };

    PlayKeyboard() = default;
    // Forgets a hold the board no longer follows (sent home by an interruption, say).
    void checkHold();
    void chooseSlot(int slot);
    void nextSlot(int step);
    bool liftPiece(int slot);
    void liftNearestCell();
    void nextCell();
    bool liftCell(int index);
    void moveBy(int rows, int columns);
    void aim();
    void release();
    void putBack();
    void tapPauseButton();
    void tapBesideTheMenuButtons();
    void tapMenuSound();
    void tap(vt::Vec2 world);

    void fingerDown(vt::Vec2 layerPoint);
    void fingerMove(vt::Vec2 layerPoint);
    void fingerUp();
    void fingerCancel();

    PlayCoreLayer* board = nullptr;
    PlayMenuLayer* menu = nullptr;
    vt::Button* pauseButton = nullptr;
    vt::Button* hintButton = nullptr;
    Held held = Held::Nothing;
    int slot = -1;            // the tray slot of the held piece
    int row = 3, column = 3;  // the target (the piece's lower-left cell, or the cell)
    int pendingSlot = -1;     // a piece asked for while the board was busy
    int pendingFrames = 0;
    vt::Vec2 finger;  // layer space
    bool fingerIsDown = false;
};
