#pragma once
// PlayCoreLayer: the board layer of the play screen, root of the play layout. The rules engine is
// attached to it and puts its pieces, cells and labels on it. The layer turns one-finger touches
// into the two drag gestures: a tray piece onto the board, and (while the power buffer runs) a
// single board cell onto an empty cell. It asks the engine where a piece would land, shows the
// hint piece, animates the drop or the flight home, and hands the placement to the engine. It
// owns the power meter and the engine's shadow cell, and sends a dragged piece home when the game
// is interrupted or the platform cancels the touch.
//
// Ownership: the meter and the shadow cell are children of the layer. `dragBlock`, `hintBlock`
// and `dragUnit` point at nodes of the engine's tray and board; the layer keeps them alive while
// it uses them, so a game reset during a drag cannot leave them dangling. Main thread only.
#include <vector>

#include "EffectSprite.h"
#include "Layers/PlayBaseLayer.h"
#include "base/RefPtr.h"
#include "base/Types.h"

namespace vt {
class ProgressTimer;
class Sprite;
class Touch;
class Event;
}  // namespace vt

class Block;
class CellOverlay;
class BlockUnit;

class PlayCoreLayer : public PlayBaseLayer {
public:
    // Lift of a dragged piece or cell above the finger, and the tray pick-up area.
    static constexpr float LIFT = 130;
    static constexpr float PICK_WIDTH = 190;
    static constexpr float PICK_HEIGHT = 170;
    static constexpr float TRAY_SCALE = 0.42f;
    static constexpr float HOME_SPEED = 2500;  // units per second
    static constexpr float DROP_TIME = 0.15f;

    static PlayCoreLayer* create();
    bool init() override;
    ~PlayCoreLayer() override;

    // Named layout children; the frame groups are moved to where the engine draws on this frame.
    bool assignMember(vt::Ref* target, const std::string& memberName, vt::Node* node) override;

    // Prepares the motion-blur sprites; scheduled once, 1.0 s after the layer is shown.
    void initSprites(float elapsed);
    // Per-frame update: feeds the blur sprites their movement; moves the pieces riding the tray.
    void update(float dt) override;
    // Gives one tracked sprite its state of the shared motion-blur program, with the resting
    // uniforms; the sprite keeps drawing with the default program until it moves.
    void initGL(vt::Sprite* sprite);
    // The uniforms of one tracked sprite for its movement since the previous frame; the sprite
    // draws with the blur program in this frame only when it moved.
    void updateGL(vt::Sprite* sprite, const vt::Vec2& delta);

    // Sends a piece under the finger back to its tray slot. A cell lifted in the power buffer
    // stays with its finger.
    void beInterrupted();

    bool onTouchBegan(vt::Touch* touch, vt::Event* event);
    void onTouchMoved(vt::Touch* touch, vt::Event* event);
    void onTouchEnded(vt::Touch* touch, vt::Event* event);
    // The platform took the finger away: the piece goes home and a lifted cell goes back.
    void onTouchCancelled(vt::Touch* touch, vt::Event* event);
    // As a cancelled touch, for the gesture under way, if any.
    void abandonGesture();

    // From now on the tray pieces ride on the layout's tray, so the closing timeline takes them
    // away with their slots.
    void carryTrayPiecesWithTray();

    // Where a finger (layer space) holds the dragged piece so that its lower-left cell aims at
    // board `index`, by the rule of a move; the inverse of what a move does.
    vt::Vec2 fingerAimingPieceAt(int index) const;
    // Where a finger holds a lifted cell so that it is over board `index`.
    vt::Vec2 fingerHoldingCellOver(int index) const;
    // The layer follows this touch (a gesture it claimed and has not seen end).
    bool follows(int touchId) const { return activeTouchId == touchId; }

    // Where the hint of a piece aimed at `index` sits (lower-left corner, whole units).
    vt::Vec2 hintPosition(int index) const;

    // The hint button's answer: the planner's first drop for the tray, drawn as the placement
    // shadow of its piece for `seconds`. Nothing is shown (false) while a gesture is under way
    // or the screen is not settled, or when no piece fits. A drag or a lifted cell takes the
    // shadow away at once.
    bool showPlacementHint(float seconds);
    void clearPlacementHint();
    // The tray slot and board index of the shadow the hint shows, -1 while none shows.
    int placementHintSlot() const { return showsPlacementHint() ? placementHintSlot_ : -1; }
    int placementHintIndex() const { return showsPlacementHint() ? placementHintIndex_ : -1; }
    bool showsPlacementHint() const;
    // A piece is under the finger (not flying home or landing).
    bool isDraggingPiece() const { return dragBlock && motion == PieceMotion::Dragged; }
    bool isPieceLanding() const { return dragBlock && motion == PieceMotion::Landing; }
    bool isPieceFlyingHome() const { return dragBlock && motion == PieceMotion::ReturningHome; }

    std::vector<EffectSprite> effectSprites;
    bool effectsReady = false;
    vt::ProgressTimer* loadingBar = nullptr;
    vt::Sprite* loadingBarBg = nullptr;
    BlockUnit* dragUnit = nullptr;
    // Draws the resting cells' cracks and shines above all cells; a child of the layer.
    CellOverlay* cellOverlay = nullptr;
    Block* dragBlock = nullptr;
    Block* hintBlock = nullptr;
    int targetIndex = -1;
    bool isDropable = false;
    float offsetX = 0;
    bool touchActive = false;

protected:
    PlayCoreLayer() = default;

private:
    enum class PieceMotion { None, Dragged, ReturningHome, Landing };

    EffectSprite* effectFor(vt::Sprite* sprite);
    void updateGL(EffectSprite& effect, const vt::Vec2& delta);
    void shareEqualBlurStates();

    void initPowerMeter();
    void initShadowUnit();
    void alignFrameGroup(const std::string& name, vt::Node* node);

    // Power buffer: lifts the first board cell under `point`; false when there is none.
    bool pickUpCell(vt::Vec2 point);
    void moveCell(vt::Vec2 point);
    void releaseCell();
    // The first board index whose rectangle holds `point` (layer space, offset removed), or -1.
    int cellIndexAt(vt::Vec2 point) const;

    void pickUpPiece(int slot, vt::Vec2 point, vt::Vec2 delta);
    void movePiece(vt::Vec2 point);
    void aimPiece(vt::Vec2 lowerLeftCellCentre);
    void showHint();
    void hideHint();
    void returnPieceHome();
    void landPiece();
    void interruptPiece();
    void finishPieceMotion();
    // A game reset removed the dragged piece or cell from the layer: forget it.
    void forgetVanishedNodes();
    void moveTrayRiders();

    void setDragBlock(Block* piece);
    void setHintBlock(Block* piece);
    void setDragUnit(BlockUnit* cell);
    static void playEffect(const char* file);

    PieceMotion motion = PieceMotion::None;
    int activeTouchId = -1;  // the finger this layer follows; -1 for none
    vt::RefPtr<Block> heldPiece;
    vt::RefPtr<Block> heldHint;
    vt::RefPtr<Block> landingHint;  // removed from the layer; the engine points at it until the drop
    vt::RefPtr<BlockUnit> heldCell;
    // The shadow the hint button shows (a tray piece's hint piece), and where.
    vt::RefPtr<Block> placementHint;
    int placementHintSlot_ = -1;
    int placementHintIndex_ = -1;
    float placementHintLeft = 0;  // seconds of play the shadow still shows
    // The layout's tray group (the node its timelines move) and the pieces riding on it.
    vt::Node* trayGroup = nullptr;
    vt::Vec2 trayGroupLast;
    std::vector<vt::RefPtr<Block>> trayRiders;
};
