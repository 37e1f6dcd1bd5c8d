#pragma once
// BlockUnit: one cell of a piece or of the board. A node with three child sprites (the coloured
// square, a crack overlay, an additive shine overlay) and a six-state machine that decides how
// the square looks: Normal, Active (previewing a clear in another colour), Elimination (cracks,
// shrinks and vanishes in a wave along its cleared line), Wipe (the idle shine), Over (greys
// out). It has no per-frame hook of its own: the rules engine steps board cells with doUpdate.
//
// A vanishing cell dispatches "event_play_elimination" through the attached board layer's
// dispatcher. Its user data is a zero-terminated char text "<colour>_<code>_<X>_<Y>", with X, Y
// its position truncated toward zero and code = X + Y * 1000 + colour * 10000000 (which holds the
// position only while 0 <= X < 1000); the text is owned by the cell and valid only during the
// dispatch.
//
// Ownership: the sprites are children of the cell. A cell is owned by its parent (a piece or the
// board layer); the engine's board table points at board cells without owning them.
// Main thread only.
#include <array>
#include <string>

#include "BoardGrid.h"
#include "base/RefPtr.h"
#include "base/Types.h"
#include "scene/Node.h"

namespace vt {
class Action;
class ScaleTo;
class Sprite;
class SpriteFrame;
class Texture2D;
}  // namespace vt

class Block;
class ShakeAction;

class BlockUnit : public vt::Node {
public:
    enum State { None = 0, Normal, Active, Elimination, Wipe, Over };
    static constexpr int STATE_COUNT = 6;
    // Tag of the shine animation on wipeSprite.
    static constexpr int WIPE_ACTION_TAG = 100;

    static BlockUnit* create();
    bool init() override;
    ~BlockUnit() override;
    // A cell resting on the board layer draws its square here and hands its crack and shine to
    // the layer's CellOverlay, which draws them above every cell in one run each.
    void visit(vt::Renderer& renderer, const vt::AffineTransform& parentToWorld, bool parentDirty) override;

    // Creates the three sprites for `colour` (outside 1..7 gives 1). Once per cell.
    void initUnit(int colour);
    // A cell taken off the board made ready to be placed again: every action stopped, and state,
    // timers, scale, opacity, colour and visibility as a new cell's, with `colour` (as initUnit)
    // and a crack drawn anew just as a new cell draws it. The caller positions it.
    void reuse(int colour);
    // Shows another colour (outside 0..7 gives 1; 0 is grey). `originalColour` is kept.
    void changeColor(int colour);
    // The colour shown now, drawn again from the sprite-frame cache (after a palette change).
    void showPictureAgain();
    // Opacity of the coloured picture: 255 when dropable, else 50.
    void setDropableView(bool dropable);
    // Runs the old state's exit and the new state's enter; nothing for the current state.
    void changeToState(State s);
    State getState() const { return state; }
    // One frame: the current state's step, then the single-cell removal step.
    void doUpdate(float dt);
    void newUpdate(float dt);
    // Clear delays from the distance to the drop along the cleared line; the smaller times win
    // when a second line crosses the cell. `piece` is not consulted.
    void calcEliminationDelay2(bool alongRow, int dropIndex, Block* piece);
    // Seconds after arming at which the cell vanishes.
    float getEliminationDelay() const { return eliminationDelay + shrinkTime + eliminationStep; }
    void setBoardPosition(int r, int c) {
        row = r;
        col = c;
    }
    int getBoardIndex() const { return BoardGrid::indexOf(row, col); }
    // The user data text of "event_play_elimination" for a cell of `colour` at `position`.
    static std::string eliminationText(int colour, vt::Vec2 position);
    // The same text written into `text` (64 bytes are always enough), allocating nothing.
    static void writeEliminationText(char* text, std::size_t size, int colour, vt::Vec2 position);

    // State operations, by state number in the tables below.
    void enterStateNone();
    void updateStateNone(float dt);
    void exitStateNone();
    void enterStateNormal();
    void updateStateNormal(float dt);
    void exitStateNormal();
    void enterStateActive();
    void updateStateActive(float dt);
    void exitStateActive();
    void enterStateElimination();
    void updateStateElimination(float dt);
    void exitStateElimination();
    void enterStateWipe();
    void updateStateWipe(float dt);
    void exitStateWipe();
    void enterStateOver();
    void updateStateOver(float dt);
    void exitStateOver();

    // --- data --------------------------------------------------------------------------------
    float crackStep = 0.035f;
    float eliminationStep = 0.05f;
    float shrinkTime = 0.02f;
    float stepTrim = 0.02f;
    int row = 0, col = 0;
    int colour = 1;
    int activeColour = 0;
    int originalColour = 1;
    bool eliminationArmed = false;
    bool eliminationDone = false;
    vt::Vec2 pickPosition;
    int pickIndex = -1;
    float crackDelay = 0;
    float eliminationElapsed = 0;
    bool removalArmed = false;
    bool removalDone = false;
    vt::Sprite* mainSprite = nullptr;
    vt::Sprite* wipeSprite = nullptr;
    vt::Sprite* crackSprite = nullptr;
    std::array<std::string, 8> frameNames;
    bool delaySet = false;
    float eliminationDelay = 0;
    float shrinkStarted = 0;
    State state = Normal;
    float wipeTimer = 0, overTimer = 0;
    // The cell's shake, which the rules engine runs again for every clear that shakes the board.
    vt::RefPtr<ShakeAction> shakeAction;

    using StateOp = void (BlockUnit::*)();
    using StateUpdateOp = void (BlockUnit::*)(float);
    struct StateTable {
        StateOp enter[STATE_COUNT] = {};
        StateUpdateOp update[STATE_COUNT] = {};
        StateOp exit[STATE_COUNT] = {};
    } stateTable;

protected:
    BlockUnit() = default;

private:
    void initStateMachine();
    void showFrame(int colourIndex);
    void announceElimination();
    void clearBoardEntry();
    // Draws the crack picture the way every new cell does and shows it on crackSprite.
    void chooseCrack();

    // The colour index that mainSprite shows.
    int shownColour = 1;
    // The last visit went through the overlay, which leaves the node's own world cache behind.
    bool drawnThroughOverlay = false;
    // The crack picture of number `crack` (1..6) from the cracks' sheet, which holds all six on
    // one texture so the overlay draws every crack in one batch; null when the sheet is missing.
    static vt::SpriteFrame* crackFrame(int crack);
    // The same picture from its own file, loaded once for every cell (no sheet).
    static vt::Texture2D* crackTexture(int crack);

    // Built once and run again each time, so the shine and the clear allocate nothing.
    vt::RefPtr<vt::Action> shineAction;
    float shineDelay = -1;  // the wait that shineAction was built with
    vt::RefPtr<vt::ScaleTo> shrinkAction;
    // The event's user data, alive during the dispatch; room for four numbers and separators.
    char eliminationEventText[64] = {};
};
