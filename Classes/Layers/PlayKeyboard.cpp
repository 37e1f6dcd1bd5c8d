/*
 * Plays the board from the keyboard by sending touches through the GLView, so a lifted piece or
 * cell takes the same path as one under a finger. A key lifts something with a touch begin, the
 * arrows change the aimed row and column and send a touch move, and Enter or Space sends the touch
 * end that lets go. What the one touch carries is remembered here and compared with the board at
 * each key press, because the board can end a gesture by itself. A piece that could not be lifted
 * yet is retried from the frame update.
 */
#include "Layers/PlayKeyboard.h"

#include <algorithm>
#include <cstdlib>

#include "Block.h"
#include "BlockUnit.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "Layers/PlayMenuLayer.h"
#include "Layers/PlayStatsLayer.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerKeyboard.h"
#include "scene/Button.h"
#include "scene/Director.h"
#include "scene/GLView.h"

using vt::EventKeyboard;
using vt::Vec2;
using Key = EventKeyboard::KeyCode;

namespace {
// How long a piece asked for while another is still flying home may wait for the board.
constexpr int kPendingFrames = 120;
}  // namespace

PlayKeyboard* PlayKeyboard::create(PlayCoreLayer* board, PlayMenuLayer* menu, vt::Button* pauseButton) {
    auto* made = new PlayKeyboard();
    // Set before init(), which refuses a null board; the menu and the pause button may be null and
    // are tested where they are used.
    made->board = board;
    made->menu = menu;
    made->pauseButton = pauseButton;
    if (!made->init()) {
        delete made;
        return nullptr;
    }
    made->autorelease();
    return made;
}

bool PlayKeyboard::init() {
    if (!Node::init() || !board)
        return false;
    auto* listener = vt::EventListenerKeyboard::create();
    listener->onKeyPressed = [this](Key key, vt::Event* event) {
        auto* keyboard = static_cast<EventKeyboard*>(event);
        onKeyPressed(key, keyboard->isRepeat(), keyboard->isShiftDown());
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    scheduleUpdate();
    return true;
}

void PlayKeyboard::update(float) {
    if (pendingSlot < 0)
        return;
    const int wanted = pendingSlot;
    // Cleared before the retry, because chooseSlot() sets it again when the lift fails. It leaves
    // pendingFrames alone, so the count keeps falling: from 120 there are at most 119 retries, and
    // the 120th frame drops the request.
    pendingSlot = -1;
    if (--pendingFrames > 0)
        chooseSlot(wanted);
}

void PlayKeyboard::onKeyPressed(Key key, bool repeat, bool shift) {
    // Must come first: the branches below choose by what is held, which may be out of date since
    // the last key.
    checkHold();
    const bool arrow =
        key == Key::LEFT_ARROW || key == Key::RIGHT_ARROW || key == Key::UP_ARROW || key == Key::DOWN_ARROW;
    // Holding an arrow keeps moving the aim; other keys act once per press, so a held Space does
    // not lift and drop in turn.
    if (repeat && !arrow)
        return;
    GameEngine* engine = GameEngine::getInstance();
    if (engine->paused) {
        // The open menu takes every touch; the keys do what taps on it do (on the statistics
        // page over it, Escape is its close button).
        PlayStatsLayer* page = PlayStatsLayer::findOpen(getParent());
        if (key == Key::ESCAPE && page) {
            if (!fingerIsDown)
                page->tapCloseButton(TOUCH_ID);
        } else if (key == Key::ESCAPE) {
            tapBesideTheMenuButtons();
        } else if (key == Key::KEY_M && page) {
            // The page covers the menu's sound button: the key switches the sound itself, while
            // the page is settled, and leaves the page and the menu open.
            if (page->gate().isSettled() && menu)
                menu->switchSound();
        } else if (key == Key::KEY_M) {
            tapMenuSound();
        }
        // While paused no key gets as far as the board commands below.
        return;
    }
    switch (key) {
        case Key::ESCAPE:
            // The first Escape only gives up a held or awaited piece or cell; the pause button is
            // tapped when there is none.
            if (held != Held::Nothing || pendingSlot >= 0)
                putBack();
            else
                tapPauseButton();
            break;
        case Key::KEY_M:
            if (menu)
                menu->switchSound();
            break;
        case Key::KEY_H:
            // A held piece or cell keeps the finger down: the button would refuse anyway. A hidden
            // button (the tutorial, the end of a game) is not there to tap: the tap would land on
            // the board.
            if (held == Held::Nothing && pendingSlot < 0 && hintButton && hintButton->getParent() &&
                hintButton->isVisible())
                tap(hintButton->getParent()->convertToWorldSpace(hintButton->getPosition()));
            break;
        case Key::KEY_1:
        case Key::KEY_2:
        case Key::KEY_3:
            pendingFrames = kPendingFrames;
            // Relies on the three key codes being consecutive: KEY_3 gives slot 2.
            chooseSlot(int(key) - int(Key::KEY_1));
            break;
        case Key::TAB:
            if (held == Held::Cell)
                nextCell();
            else
                nextSlot(shift ? -1 : 1);
            break;
        case Key::LEFT_ARROW:
            moveBy(0, -1);
            break;
        case Key::RIGHT_ARROW:
            moveBy(0, 1);
            break;
        case Key::UP_ARROW:
            // Rows count upwards, so Up adds one and Down takes one away.
            moveBy(1, 0);
            break;
        case Key::DOWN_ARROW:
            moveBy(-1, 0);
            break;
        case Key::ENTER:
        case Key::SPACE:
            // One key both lifts and drops: with nothing held it takes a board cell during the
            // power buffer, otherwise the first filled tray slot.
            if (held != Held::Nothing)
                release();
            else if (engine->bufferOn)
                liftNearestCell();
            else
                nextSlot(1);
            break;
        case Key::NONE:
            break;
    }
}

void PlayKeyboard::checkHold() {
    if (held == Held::Nothing)
        return;
    // A piece that is landing or flying home no longer counts as held, even though the board still
    // points at it.
    const bool still = board->follows(TOUCH_ID) &&
                       (held == Held::Piece ? board->isDraggingPiece() : board->dragUnit != nullptr);
    if (!still) {
        // The board let go (the game went to the background, or was reset): so does the finger.
        fingerUp();
        held = Held::Nothing;
    }
}

// --- tray pieces -------------------------------------------------------------------------------

void PlayKeyboard::chooseSlot(int wanted) {
    // Choosing the held slot again keeps the piece and its aim. The slot must be a valid index, as
    // it is used on the tray array below.
    if (held == Held::Piece && slot == wanted)
        return;
    if (held != Held::Nothing)
        putBack();
    // An empty slot is not queued, since waiting would not fill it.
    if (!liftPiece(wanted) && GameEngine::getInstance()->trayBlocks[wanted]) {
        // The board is busy (a piece still flying home): try again next frame.
        pendingSlot = wanted;
    }
}

void PlayKeyboard::nextSlot(int step) {
    GameEngine* engine = GameEngine::getInstance();
    // With nothing held the search starts just outside the tray, so a forward step looks at slot 0
    // first and a backward step at the last slot.
    const int from = held == Held::Piece ? slot : (step > 0 ? -1 : GameEngine::TRAY_SLOTS);
    for (int i = 1; i <= GameEngine::TRAY_SLOTS; ++i) {
        // The remainder of a negative number is negative in C++, hence the second one: with three
        // slots, stepping back from 0 gives -1, then 2.
        const int s =
            ((from + step * i) % GameEngine::TRAY_SLOTS + GameEngine::TRAY_SLOTS) % GameEngine::TRAY_SLOTS;
        if (s != slot || held != Held::Piece) {
            if (engine->trayBlocks[s]) {
                pendingFrames = kPendingFrames;
                chooseSlot(s);
                return;
            }
        }
    }
}

bool PlayKeyboard::liftPiece(int wanted) {
    GameEngine* engine = GameEngine::getInstance();
    if (wanted < 0 || wanted >= GameEngine::TRAY_SLOTS)
        return false;
    Block* piece = engine->trayBlocks[wanted];
    // The position is used as a point in the board layer's space, which holds only for a direct
    // child of the board.
    if (!piece || piece->getParent() != board)
        return false;
    // A tap in the middle of the piece's pick-up area, as a finger would.
    fingerDown(piece->getPosition());
    // The board may refuse the touch or pick up something else, so its state is read straight
    // after the touch begin and the finger is lifted again if the wanted piece is not the one
    // dragged.
    if (!board->follows(TOUCH_ID) || !board->isDraggingPiece() || board->dragBlock != piece) {
        fingerUp();
        return false;
    }
    held = Held::Piece;
    slot = wanted;
    // Needs the held state set above, which selects the limits and the kind of finger point. Row
    // and column carry over from the previous hold, so the piece appears near the last aim.
    aim();
    return true;
}

// --- cells in the power buffer -----------------------------------------------------------------

void PlayKeyboard::liftNearestCell() {
    GameEngine* engine = GameEngine::getInstance();
    int best = -1, bestDistance = 0;
    for (int i = 0; i < GameEngine::BOARD_CELLS; ++i) {
        if (!engine->boardUnits[i])
            continue;
        // Distance is counted in row and column steps from the last aim: from row 3, column 3, a
        // cell at row 5, column 4 is 3 away and beats one at row 3, column 7, which is 4 away.
        // Equal distances keep the lower index.
        const int distance = std::abs(BoardGrid::rowOf(i) - row) + std::abs(BoardGrid::columnOf(i) - column);
        if (best < 0 || distance < bestDistance)
            best = i, bestDistance = distance;
    }
    if (best >= 0)
        liftCell(best);
}

void PlayKeyboard::nextCell() {
    GameEngine* engine = GameEngine::getInstance();
    // Read before putBack(), which ends the drag this pointer belongs to.
    const int from = board->dragUnit ? board->dragUnit->pickIndex : -1;
    putBack();
    // The last round comes back to the starting index, so a lone cell is put back and lifted
    // again.
    for (int i = 1; i <= GameEngine::BOARD_CELLS; ++i) {
        const int index = (from + i) % GameEngine::BOARD_CELLS;
        if (engine->boardUnits[index]) {
            liftCell(index);
            return;
        }
    }
}

bool PlayKeyboard::liftCell(int index) {
    BlockUnit* cell = GameEngine::getInstance()->boardUnits[index];
    if (!cell || !cell->getParent())
        return false;
    // The cell's position is relative to its own parent, so it goes through world space to reach
    // the board layer's.
    fingerDown(board->convertToNodeSpace(cell->getParent()->convertToWorldSpace(cell->getPosition())));
    if (!board->follows(TOUCH_ID) || board->dragUnit != cell) {
        fingerUp();
        return false;
    }
    held = Held::Cell;
    // The aim starts at the cell's own place, and the arrows move it from there.
    row = BoardGrid::rowOf(index);
    column = BoardGrid::columnOf(index);
    aim();
    return true;
}

// --- moving and letting go ---------------------------------------------------------------------

void PlayKeyboard::moveBy(int rows, int columns) {
    if (held == Held::Nothing)
        return;
    // May step off the board here; aim() brings it back, so an arrow at the edge leaves the aim
    // where it was.
    row += rows;
    column += columns;
    aim();
}

void PlayKeyboard::aim() {
    // A piece stays with all its cells on the board; a cell goes anywhere on it.
    int lastRow = 7, lastColumn = 7;
    if (held == Held::Piece && board->dragBlock) {
        // The aim names the piece's lower-left cell: a piece 3 high may start no higher than row 5
        // and then fills rows 5 to 7. The minimum of 1 keeps the limit at 7 for a size of zero.
        lastRow = 8 - std::max(1, board->dragBlock->height);
        lastColumn = 8 - std::max(1, board->dragBlock->width);
    }
    // The limited values are stored, so changing to a larger piece also pulls the remembered aim
    // inwards.
    row = std::clamp(row, 0, lastRow);
    column = std::clamp(column, 0, lastColumn);
    const int index = BoardGrid::indexOf(row, column);
    fingerMove(held == Held::Piece ? board->fingerAimingPieceAt(index) : board->fingerHoldingCellOver(index));
}

void PlayKeyboard::release() {
    fingerUp();
    held = Held::Nothing;
}

void PlayKeyboard::putBack() {
    pendingSlot = -1;
    // A cancel and not an end, because an end would try to drop the piece or cell where it is
    // aimed.
    if (held != Held::Nothing)
        fingerCancel();
    held = Held::Nothing;
}

// --- the pause menu ----------------------------------------------------------------------------

void PlayKeyboard::tapPauseButton() {
    if (pauseButton && pauseButton->getParent())
        tap(pauseButton->getParent()->convertToWorldSpace(pauseButton->getPosition()));
}

void PlayKeyboard::tapBesideTheMenuButtons() {
    // The board's middle: far from both buttons, inside the menu's swallowing listener.
    const vt::Rect& cell = GameEngine::getInstance()->boardRects[27];
    // The board rectangles do not include the layer's horizontal offset, so it is added before
    // converting to world space.
    tap(board->convertToWorldSpace(Vec2(cell.getMidX() + board->offsetX, cell.getMidY())));
}

void PlayKeyboard::tapMenuSound() {
    vt::Button* sound = menu ? menu->getSoundButton() : nullptr;
    if (sound && sound->getParent())
        tap(sound->getParent()->convertToWorldSpace(sound->getPosition()));
}

void PlayKeyboard::tap(Vec2 world) {
    vt::GLView* view = vt::Director::getInstance()->getOpenGLView();
    // A tap uses the same touch id as a hold, so it is refused while the finger is down.
    if (!view || fingerIsDown)
        return;
    view->handleTouchBeginDesign(TOUCH_ID, world);
    view->handleTouchEndDesign(TOUCH_ID, world);
}

// --- the finger --------------------------------------------------------------------------------

void PlayKeyboard::fingerDown(Vec2 layerPoint) {
    vt::GLView* view = vt::Director::getInstance()->getOpenGLView();
    if (!view)
        return;
    // Kept in layer space and converted at each send, so the later end or cancel is sent from the
    // last point aimed at.
    finger = layerPoint;
    fingerIsDown = true;
    view->handleTouchBeginDesign(TOUCH_ID, board->convertToWorldSpace(finger));
}

void PlayKeyboard::fingerMove(Vec2 layerPoint) {
    vt::GLView* view = vt::Director::getInstance()->getOpenGLView();
    if (!view || !fingerIsDown)
        return;
    finger = layerPoint;
    view->handleTouchMoveDesign(TOUCH_ID, board->convertToWorldSpace(finger));
}

void PlayKeyboard::fingerUp() {
    vt::GLView* view = vt::Director::getInstance()->getOpenGLView();
    if (!view || !fingerIsDown)
        return;
    // Cleared before the touch is sent, so code that runs during the dispatch already finds the
    // finger up and cannot end the touch twice.
    fingerIsDown = false;
    view->handleTouchEndDesign(TOUCH_ID, board->convertToWorldSpace(finger));
}

void PlayKeyboard::fingerCancel() {
    vt::GLView* view = vt::Director::getInstance()->getOpenGLView();
    if (!view || !fingerIsDown)
        return;
    fingerIsDown = false;
    view->handleTouchCancelDesign(TOUCH_ID, board->convertToWorldSpace(finger));
}
