#include "Layers/PlayCoreLayer.h"

#include <algorithm>

#include <cmath>

#include "Block.h"
#include "BlockConfig.h"
#include "BlockUnit.h"
#include "CellOverlay.h"
#include "FrameClass.h"
#include "GameEngine.h"
#include "PlacementPlanner.h"
#include "Timing.h"
#include "action/CallFunc.h"
#include "action/MoveTo.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "event/Touch.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

using vt::Vec2;

namespace {

constexpr const char* kSoundUp = "res/sounds/block_up.mp3";
constexpr const char* kSoundBack = "res/sounds/block_back.mp3";
constexpr const char* kSoundDown = "res/sounds/block_down.mp3";
constexpr int kDragZ = 40;
constexpr int kRestZ = 10;
// Half a cell from a piece's lower-left corner to the centre of its first cell. A lift aims
// with the true half pitch; moves aim with 75 / 2, as the game always has.
constexpr float kPickUpHalfCell = CELL_PITCH / 2;
constexpr float kMoveHalfCell = 75.0f / 2;

// How much taller than the plain layout the visible area is (0 when it is not).
float extraHeightForPlainLayout() {
    // The tall frame has a layout of its own, drawn for its height.
    if (currentFrameClass() == FrameClass::Tall)
        return 0;
    return std::max(0.0f, vt::Director::getInstance()->getVisibleSize().height - 1136);
}

}  // namespace

PlayCoreLayer* PlayCoreLayer::create() {
    auto* layer = new PlayCoreLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PlayCoreLayer::~PlayCoreLayer() {
    // The engine must not keep pointing at a layer, or at widgets of it, that are gone.
    GameEngine* engine = GameEngine::_engine;
    if (!engine)
        return;
    if (engine->shadowUnit && engine->shadowUnit->getParent() == this)
        engine->shadowUnit = nullptr;
    for (vt::Sprite*& image : engine->guideImages) {
        if (image && image->getParent() == this)
            image = nullptr;
    }
    for (vt::Sprite*& tip : engine->guideTips) {
        if (tip && tip->getParent() == this)
            tip = nullptr;
    }
    if (engine->guideFinger && engine->guideFinger->getParent() == this)
        engine->guideFinger = nullptr;
    if (engine->getLayer() == this)
        engine->setLayer(nullptr);
}

bool PlayCoreLayer::init() {
    if (!PlayBaseLayer::init())
        return false;
    const vt::Size visible = vt::Director::getInstance()->getVisibleSize();
    offsetX = visible.width > 640 ? (visible.width - 640) * 0.5f : 0;
    setCascadeOpacityEnabled(true);
    targetIndex = -1;
    isDropable = false;
    addSingleTouchListener([this](vt::Touch* t, vt::Event* e) { return onTouchBegan(t, e); },
                           [this](vt::Touch* t, vt::Event* e) { onTouchMoved(t, e); },
                           [this](vt::Touch* t, vt::Event* e) { onTouchEnded(t, e); },
                           [this](vt::Touch* t, vt::Event* e) { onTouchCancelled(t, e); }, false);
    // Both wait for the layer to be shown, so the delay counts from the first frame on screen.
    scheduleUpdate();
    scheduleOnce([this](float elapsed) { initSprites(elapsed); }, 1.0f, "initSprites");
    // A screen that stops being settled takes back the gesture under way.
    gate().setOnHold([this] { abandonGesture(); });
    initPowerMeter();
    initShadowUnit();
    // Above the cells (z 10), below everything else that covers the board; added first among
    // its equals, so the hint tips (z 11) still draw over the shine.
    cellOverlay = CellOverlay::create();
    addChild(cellOverlay, kRestZ + 1);
    return true;
}

void PlayCoreLayer::initPowerMeter() {
    // Above the board: the upper edge of a top-row cell plus 35, centred on the layout.
    const vt::Rect& topCell = GameEngine::getInstance()->boardRects[62];
    const Vec2 position(320 + offsetX, topCell.getMaxY() + 35);

    loadingBarBg = vt::Sprite::create("res/plist/blockLoadingBar_bg.png");
    loadingBarBg->setPosition(position);
    addChild(loadingBarBg, 1);

    loadingBar = vt::ProgressTimer::create(vt::Sprite::create("res/plist/blockLoadingBar.png"));
    loadingBar->setType(vt::ProgressTimer::Type::BAR);
    loadingBar->setMidpoint({0, 0.5f});
    loadingBar->setBarChangeRate({1, 0});
    loadingBar->setPercentage(0);
    loadingBar->setPosition(position);
    addChild(loadingBar, 2);
}

void PlayCoreLayer::initShadowUnit() {
    BlockUnit* shadow = BlockUnit::create();
    shadow->initUnit(5);
    if (shadow->mainSprite)
        shadow->mainSprite->setOpacity(0);
    const vt::Director* director = vt::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const vt::Size size = director->getVisibleSize();
    shadow->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
    addChild(shadow, 10);
    GameEngine::getInstance()->shadowUnit = shadow;
}

// --- layout ----------------------------------------------------------------------------------

bool PlayCoreLayer::assignMember(vt::Ref* target, const std::string& memberName, vt::Node* node) {
    const bool taken = PlayBaseLayer::assignMember(target, memberName, node);
    if (taken)
        alignFrameGroup(memberName, node);
    return taken;
}

void PlayCoreLayer::alignFrameGroup(const std::string& name, vt::Node* node) {
    // The plain layout is drawn for a 640-unit wide, 1136-unit high screen. The engine centres
    // the board and tray on wider screens by offsetX, and on a 1080 x 2160 frame (which shares
    // the plain layout) it raises the board by 70 and the tray by 50; the layout's frame groups
    // follow so the pictures stay under the cells and pieces.
    float dy = 0;
    const bool wideTall = currentFrameClass() == FrameClass::WideTall;
    const float extraHeight = extraHeightForPlainLayout();
    if (name == "backgroundFrame") {
        // On screens taller than the plain layout the background is centred and grown to
        // cover the whole visible height.
        dy = extraHeight / 2;
    } else if (name == "background_effect") {
        if (extraHeight > 0)
            node->setScale(node->getScale() * (1136 + extraHeight) / 1136);
        return;
    } else if (name == "boardFrame" || name == "scoreFrame") {
        if (wideTall)
            dy = GameEngine::boardBaseY() - 348;
    } else if (name == "trayFrame") {
        if (wideTall)
            dy = GameEngine::traySlotY() - 190;
    } else {
        return;
    }
    node->setPosition(node->getPosition() + Vec2(offsetX, dy));
}

// The motion blur (initSprites, initGL, updateGL, update) is in PlayCoreLayerBlur.cpp.

// --- touches ---------------------------------------------------------------------------------

bool PlayCoreLayer::onTouchBegan(vt::Touch* touch, vt::Event*) {
    forgetVanishedNodes();
    // One gesture at a time: a piece still in the air, or a lifted cell, keeps the board busy.
    // Nothing is picked up while the screen is not settled (the menu moving or open, the end
    // of a game).
    if (dragBlock || touchActive || dragUnit || !gate().isSettled())
        return false;
    touchActive = true;
    activeTouchId = touch->getID();

    GameEngine* engine = GameEngine::getInstance();
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    if (engine->bufferOn && pickUpCell(point))
        return true;

    // The idle shine waits while the finger is down.
    engine->idleWipeOn = false;
    for (int slot = 0; slot < GameEngine::TRAY_SLOTS; ++slot) {
        Block* piece = engine->trayBlocks[slot];
        if (!piece || piece->getParent() != this)
            continue;
        const Vec2 at = piece->getPosition();
        const vt::Rect area(at.x - PICK_WIDTH / 2, at.y - PICK_HEIGHT / 2, PICK_WIDTH, PICK_HEIGHT);
        if (area.containsPoint(point)) {
            pickUpPiece(slot, point, touch->getDelta());
            break;
        }
    }
    // Claimed even when nothing was picked up, so the rest of the gesture stays with the board.
    return true;
}

void PlayCoreLayer::onTouchMoved(vt::Touch* touch, vt::Event*) {
    if (touch->getID() != activeTouchId)
        return;
    forgetVanishedNodes();
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    if (dragUnit)
        moveCell(point);
    if (isDraggingPiece())
        movePiece(point);
}

void PlayCoreLayer::onTouchEnded(vt::Touch* touch, vt::Event*) {
    if (touch->getID() != activeTouchId)
        return;
    touchActive = false;
    activeTouchId = -1;
    forgetVanishedNodes();
    if (dragUnit)
        releaseCell();
    if (!isDraggingPiece())
        return;

    GameEngine* engine = GameEngine::getInstance();
    engine->hideOnlyHintBlock();
    engine->idleWipeOn = true;
    engine->idleWipeTime = 0;
    dragBlock->stopAllActions();
    if (isDropable) {
        landPiece();
    } else {
        returnPieceHome();
    }
}

void PlayCoreLayer::onTouchCancelled(vt::Touch* touch, vt::Event*) {
    if (touch->getID() != activeTouchId)
        return;
    abandonGesture();
}

void PlayCoreLayer::abandonGesture() {
    if (activeTouchId < 0 && !dragUnit && !isDraggingPiece())
        return;
    touchActive = false;
    activeTouchId = -1;
    forgetVanishedNodes();
    if (dragUnit) {
        // No target: the engine puts the cell back where it was lifted from.
        BlockUnit* cell = dragUnit;
        GameEngine::getInstance()->dropBlockUnit(-1, cell);
        setDragUnit(nullptr);
    }
    if (isDraggingPiece())
        interruptPiece();
}

void PlayCoreLayer::beInterrupted() {
    touchActive = false;
    // A lifted cell is not given back here; its finger still ends (or cancels) the gesture.
    if (!dragUnit)
        activeTouchId = -1;
    forgetVanishedNodes();
    // A piece already flying home or landing finishes its animation.
    if (!isDraggingPiece())
        return;
    interruptPiece();
}

// --- single cells in the power buffer ----------------------------------------------------------

int PlayCoreLayer::cellIndexAt(Vec2 point) const {
    // The rectangles leave out the horizontal offset that the cells are drawn with.
    const Vec2 p(point.x - offsetX, point.y);
    const GameEngine* engine = GameEngine::getInstance();
    for (int i = 0; i < GameEngine::BOARD_CELLS; ++i) {
        if (engine->boardRects[i].containsPoint(p))
            return i;
    }
    return -1;
}

bool PlayCoreLayer::pickUpCell(Vec2 point) {
    GameEngine* engine = GameEngine::getInstance();
    const Vec2 p(point.x - offsetX, point.y);
    for (int i = 0; i < GameEngine::BOARD_CELLS; ++i) {
        BlockUnit* cell = engine->boardUnits[i];
        if (!cell || !engine->boardRects[i].containsPoint(p))
            continue;
        clearPlacementHint();
        setDragUnit(cell);
        cell->pickPosition = cell->getPosition();
        cell->pickIndex = i;
        cell->setPosition(point.x, point.y + LIFT);
        cell->setLocalZOrder(kDragZ);
        cell->row = BoardGrid::rowOf(i);
        cell->col = BoardGrid::columnOf(i);
        // Off the board until it is dropped.
        engine->boardIndexes[i] = 0;
        engine->previewIndexes[i] = 0;
        engine->boardUnits[i] = nullptr;
        playEffect(kSoundUp);
        return true;
    }
    return false;
}

void PlayCoreLayer::moveCell(Vec2 point) {
    dragUnit->setPosition(point.x, point.y + LIFT);
    // Over no cell the shadow keeps its last look.
    const int index = cellIndexAt(dragUnit->getPosition());
    if (index >= 0)
        GameEngine::getInstance()->canDropBlockUnit(index, dragUnit);
}

void PlayCoreLayer::releaseCell() {
    BlockUnit* cell = dragUnit;
    const int index = cellIndexAt(cell->getPosition());
    if (index >= 0) {
        cell->row = BoardGrid::rowOf(index);
        cell->col = BoardGrid::columnOf(index);
    }
    GameEngine::getInstance()->dropBlockUnit(index, cell);
    setDragUnit(nullptr);
}

// --- tray pieces -------------------------------------------------------------------------------

void PlayCoreLayer::pickUpPiece(int slot, Vec2 point, Vec2 delta) {
    clearPlacementHint();
    GameEngine* engine = GameEngine::getInstance();
    Block* piece = engine->trayBlocks[slot];
    playEffect(kSoundUp);
    setDragBlock(piece);
    motion = PieceMotion::Dragged;
    piece->stopAllActions();
    // A piece picked up during its appearing fade would otherwise stay half transparent.
    piece->setOpacity(255);
    piece->setLocalZOrder(kDragZ);
    setHintBlock(engine->hintBlocks[slot]);
    piece->setBlockUnitScale(0.95f);
    piece->runAction(vt::ScaleTo::create(0.1f, 1.0f));

    const vt::Size size = piece->touchRect.size;
    piece->setPosition(point.x, point.y + size.height / 2 + LIFT);
    const Vec2 corner =
        piece->getPosition() + delta - Vec2(offsetX, 0) - Vec2(size.width / 2, size.height / 2);
    aimPiece(corner + Vec2(kPickUpHalfCell, kPickUpHalfCell));
    if (isDropable)
        showHint();
}

void PlayCoreLayer::movePiece(Vec2 point) {
    GameEngine* engine = GameEngine::getInstance();
    const vt::Size size = dragBlock->touchRect.size;
    dragBlock->setPosition(point.x, point.y + size.height / 2 + LIFT);
    const Vec2 corner = dragBlock->getPosition() - Vec2(size.width / 2, size.height / 2);
    aimPiece(corner + Vec2(kMoveHalfCell, kMoveHalfCell) - Vec2(offsetX, 0));
    if (isDropable) {
        showHint();
        engine->checkIfElimination(targetIndex, dragBlock);
    } else {
        hideHint();
        engine->cancelCheckIfElimination();
    }
}

void PlayCoreLayer::aimPiece(Vec2 lowerLeftCellCentre) {
    GameEngine* engine = GameEngine::getInstance();
    targetIndex = engine->getBoardIndex(lowerLeftCellCentre);
    isDropable = engine->canDropBlock(targetIndex, dragBlock);
}

vt::Vec2 PlayCoreLayer::fingerAimingPieceAt(int index) const {
    const vt::Rect& cell = GameEngine::getInstance()->boardRects[index];
    const Vec2 centre(cell.getMidX(), cell.getMidY());
    const vt::Size size = dragBlock ? dragBlock->touchRect.size : vt::Size();
    // movePiece: aim = finger + (0, height / 2 + LIFT) - size / 2 + half a cell - (offsetX, 0).
    return {centre.x + size.width / 2 - kMoveHalfCell + offsetX, centre.y - LIFT - kMoveHalfCell};
}

vt::Vec2 PlayCoreLayer::fingerHoldingCellOver(int index) const {
    const vt::Rect& cell = GameEngine::getInstance()->boardRects[index];
    return {cell.getMidX() + offsetX, cell.getMidY() - LIFT};
}

vt::Vec2 PlayCoreLayer::hintPosition(int index) const {
    const int row = BoardGrid::rowOf(index);
    const int column = BoardGrid::columnOf(index);
    return {std::trunc(21 + column * CELL_PITCH + offsetX),
            std::trunc(GameEngine::boardBaseY() + row * CELL_PITCH)};
}

bool PlayCoreLayer::showPlacementHint(float seconds) {
    forgetVanishedNodes();
    if (dragBlock || dragUnit || touchActive || !gate().isSettled())
        return false;
    GameEngine* engine = GameEngine::getInstance();
    PlacementPlanner::Tray tray;
    for (int slot = 0; slot < GameEngine::TRAY_SLOTS; ++slot) {
        const Block* piece = engine->trayBlocks[slot];
        const Block* shadow = engine->hintBlocks[slot];
        if (piece && piece->getParent() == this && shadow && shadow->getParent() == this)
            tray[slot] = PlacementPlanner::shapeOf(&piece->mask[0][0]);
    }
    const auto plan = PlacementPlanner::planTray(engine->boardIndexes, tray);
    if (!plan)
        return false;
    const PlacementPlanner::Placement& first = plan->first();
    // The engine has the last word on what fits.
    if (!engine->canDropBlock(first.index, engine->trayBlocks[first.slot])) {
        vt::log("PlayCoreLayer: the hint's piece of slot %d does not fit at %d; no hint", first.slot,
                first.index);
        return false;
    }
    clearPlacementHint();
    placementHint = engine->hintBlocks[first.slot];
    placementHintSlot_ = first.slot;
    placementHintIndex_ = first.index;
    placementHint->setPosition(hintPosition(first.index));
    placementHint->setVisible(true);
    placementHintLeft = seconds;
    // Counted by the frame, so that the pause menu, which stops the game, stops the shadow's time.
    schedule(
        [this](float dt) {
            if (GameEngine::getInstance()->paused)
                return;
            placementHintLeft -= dt;
            if (Timing::hasRunOut(placementHintLeft))
                clearPlacementHint();
        },
        0, "placementHint");
    return true;
}

bool PlayCoreLayer::showsPlacementHint() const {
    // A game reset takes the tray's shadows off the layer.
    return placementHint && placementHint->getParent() == this && placementHint->isVisible();
}

void PlayCoreLayer::clearPlacementHint() {
    if (!placementHint)
        return;
    unschedule("placementHint");
    // A drag of the same piece has taken its shadow over.
    if (placementHint != hintBlock)
        placementHint->setVisible(false);
    placementHint = nullptr;
    placementHintSlot_ = placementHintIndex_ = -1;
}

void PlayCoreLayer::showHint() {
    if (!hintBlock)
        return;
    hintBlock->setPosition(hintPosition(targetIndex));
    hintBlock->setVisible(true);
}

void PlayCoreLayer::hideHint() {
    if (hintBlock)
        hintBlock->setVisible(false);
}

void PlayCoreLayer::returnPieceHome() {
    Block* piece = dragBlock;
    piece->setScale(TRAY_SCALE);
    const Vec2 home = piece->homePosition;
    const float seconds = piece->getPosition().distance(home) / HOME_SPEED;
    motion = PieceMotion::ReturningHome;
    piece->runAction(vt::Sequence::create(vt::MoveTo::create(seconds, home),
                                          vt::CallFunc::create([this, piece] {
                                              piece->setLocalZOrder(kRestZ);
                                              finishPieceMotion();
                                          }),
                                          nullptr));
    hideHint();
    setHintBlock(nullptr);
    playEffect(kSoundBack);
    isDropable = false;
    GameEngine::getInstance()->cancelCheckIfElimination();
}

void PlayCoreLayer::landPiece() {
    Block* piece = dragBlock;
    const int index = targetIndex;
    const int row = BoardGrid::rowOf(index);
    const int column = BoardGrid::columnOf(index);
    const Vec2 destination(21 + column * CELL_PITCH + piece->getWidth() / 2.0f + offsetX,
                           GameEngine::boardBaseY() + row * CELL_PITCH + piece->getHeight() / 2.0f);
    motion = PieceMotion::Landing;
    auto* flight = vt::Spawn::create(vt::ScaleTo::create(0.1f, 1.0f),
                                     vt::MoveTo::create(DROP_TIME, destination), nullptr);
    auto* place = vt::CallFunc::create([this, piece, index] {
        // The piece goes with this frame's pool, not inside its own action's step.
        piece->retain();
        piece->autorelease();
        GameEngine::getInstance()->dropBlock(index, piece);
        piece->removeFromParent();
        finishPieceMotion();
        landingHint = nullptr;
    });
    piece->runAction(vt::Sequence::create(flight, place, nullptr));
    // The hint leaves the layer now; the engine still names it until the drop clears its slot.
    landingHint = heldHint;
    if (hintBlock)
        hintBlock->removeFromParent();
    setHintBlock(nullptr);
    playEffect(kSoundDown);
    isDropable = false;
}

void PlayCoreLayer::interruptPiece() {
    GameEngine::getInstance()->hideOnlyHintBlock();
    dragBlock->stopAllActions();
    returnPieceHome();
}

void PlayCoreLayer::finishPieceMotion() {
    motion = PieceMotion::None;
    setDragBlock(nullptr);
}

void PlayCoreLayer::forgetVanishedNodes() {
    if (dragBlock && dragBlock->getParent() != this) {
        vt::log("PlayCoreLayer: the dragged piece left the board layer; the drag ends");
        hideHint();
        setHintBlock(nullptr);
        landingHint = nullptr;
        isDropable = false;
        finishPieceMotion();
    }
    if (dragUnit && dragUnit->getParent() != this) {
        vt::log("PlayCoreLayer: the lifted cell left the board layer; the drag ends");
        setDragUnit(nullptr);
    }
}

void PlayCoreLayer::setDragBlock(Block* piece) {
    dragBlock = piece;
    heldPiece = piece;
}

void PlayCoreLayer::setHintBlock(Block* piece) {
    hintBlock = piece;
    heldHint = piece;
}

void PlayCoreLayer::setDragUnit(BlockUnit* cell) {
    dragUnit = cell;
    heldCell = cell;
}

void PlayCoreLayer::playEffect(const char* file) {
    GameEngine::getInstance()->playEffect(file);
}

// --- the end of a game -------------------------------------------------------------------------

void PlayCoreLayer::carryTrayPiecesWithTray() {
    // The layout's timelines move the group inside the tray frame.
    auto it = members.find("trayFrame");
    vt::Node* frame = it != members.end() ? it->second : nullptr;
    trayGroup = frame && !frame->getChildren().empty() ? frame->getChildren().front() : frame;
    trayRiders.clear();
    if (!trayGroup)
        return;
    trayGroupLast = trayGroup->getPosition();
    for (Block* piece : GameEngine::getInstance()->trayBlocks) {
        if (piece && piece->getParent() == this)
            trayRiders.emplace_back(piece);
    }
}

void PlayCoreLayer::moveTrayRiders() {
    if (trayRiders.empty())
        return;
    const Vec2 now = trayGroup->getPosition();
    const Vec2 delta = now - trayGroupLast;
    trayGroupLast = now;
    for (const vt::RefPtr<Block>& piece : trayRiders) piece->setPosition(piece->getPosition() + delta);
}
