#include "BlockUnit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "BlockConfig.h"
#include "CellOverlay.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "ShakeAction.h"
#include "Timing.h"
#include "action/ActionInterval.h"
#include "action/ScaleTo.h"
#include "base/Log.h"
#include "base/Random.h"
#include "event/EventDispatcher.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrameCache.h"
#include "resource/Texture2D.h"
#include "resource/TextureCache.h"
#include "scene/Sprite.h"

namespace {

// A view, so dispatching it builds no string.
constexpr std::string_view kEliminationEvent = "event_play_elimination";
constexpr int kWipeFrames = 7;
constexpr float kWipeFrameTime = 0.04f;
constexpr float kWipeDuration = 4.0f;
constexpr float kOverDuration = 1.0f;
constexpr float kShrinkScale = 0.1f;
constexpr std::uint8_t kDimmedOpacity = 50;
constexpr vt::Color3B kOverGrey{141, 141, 141};
constexpr int kCrackPictures = 6;

// A position coordinate as the event code wants it: cut toward zero, kept inside int.
long long truncatedCoordinate(float v) {
    if (!std::isfinite(v))
        return 0;
    double t = std::trunc(static_cast<double>(v));
    t = std::fmax(t, static_cast<double>(std::numeric_limits<int>::min()));
    t = std::fmin(t, static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<long long>(t);
}

}  // namespace

BlockUnit* BlockUnit::create() {
    auto* cell = new BlockUnit();
    if (!cell->init()) {
        cell->release();
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

BlockUnit::~BlockUnit() = default;

bool BlockUnit::init() {
    if (!vt::Node::init())
        return false;
    for (int c = 0; c < BlockConfig::COLOUR_COUNT; ++c) frameNames[c] = BlockConfig::colourFrameName(c);
    wipeTimer = 0;
    overTimer = 0;
    initStateMachine();
    return true;
}

void BlockUnit::initStateMachine() {
    stateTable.enter[None] = &BlockUnit::enterStateNone;
    stateTable.update[None] = &BlockUnit::updateStateNone;
    stateTable.exit[None] = &BlockUnit::exitStateNone;
    stateTable.enter[Normal] = &BlockUnit::enterStateNormal;
    stateTable.update[Normal] = &BlockUnit::updateStateNormal;
    stateTable.exit[Normal] = &BlockUnit::exitStateNormal;
    stateTable.enter[Active] = &BlockUnit::enterStateActive;
    stateTable.update[Active] = &BlockUnit::updateStateActive;
    stateTable.exit[Active] = &BlockUnit::exitStateActive;
    stateTable.enter[Elimination] = &BlockUnit::enterStateElimination;
    stateTable.update[Elimination] = &BlockUnit::updateStateElimination;
    stateTable.exit[Elimination] = &BlockUnit::exitStateElimination;
    stateTable.enter[Wipe] = &BlockUnit::enterStateWipe;
    stateTable.update[Wipe] = &BlockUnit::updateStateWipe;
    stateTable.exit[Wipe] = &BlockUnit::exitStateWipe;
    stateTable.enter[Over] = &BlockUnit::enterStateOver;
    stateTable.update[Over] = &BlockUnit::updateStateOver;
    stateTable.exit[Over] = &BlockUnit::exitStateOver;
}

// --- pictures ------------------------------------------------------------------------------

void BlockUnit::initUnit(int colourIndex) {
    if (colourIndex < 1 || colourIndex > 7)
        colourIndex = 1;
    // Loading the sheet resolves its path on disk; a cache that holds the frame holds the sheet.
    vt::SpriteFrameCache* cache = vt::SpriteFrameCache::getInstance();
    if (!cache->hasSpriteFrame(frameNames[colourIndex]))
        cache->addSpriteFramesWithFile(BlockConfig::SPRITE_SHEET);
    colour = colourIndex;
    originalColour = colourIndex;
    activeColour = 0;
    if (mainSprite) {
        // A second call only recolours; the sprites exist already.
        vt::log("BlockUnit: initUnit called again; colour %d shown on the existing sprites", colourIndex);
        showFrame(colour);
        return;
    }

    mainSprite = vt::Sprite::createWithSpriteFrameName(frameNames[colour]);
    shownColour = colour;

    wipeSprite = vt::Sprite::create();
    wipeSprite->setBlendFunc({vt::blend::ONE, vt::blend::ONE});
    wipeSprite->setVisible(false);

    crackSprite = vt::Sprite::create();
    chooseCrack();
    crackSprite->setBlendFunc({vt::blend::DST_COLOR, vt::blend::ONE});
    crackSprite->setVisible(false);

    // Crack over the square, shine over both.
    addChild(mainSprite);
    addChild(crackSprite);
    addChild(wipeSprite);
    // Made with the cell rather than in the frame it clears in; the shake is set up anew by
    // each clear that shakes the board.
    shrinkAction = vt::ScaleTo::create(shrinkTime, kShrinkScale);
    shakeAction = ShakeAction::create(0.6f, 15.0f);
}

void BlockUnit::chooseCrack() {
    const int crack = vt::Random::intInRange(1, kCrackPictures);
    if (vt::SpriteFrame* frame = crackFrame(crack))
        crackSprite->setSpriteFrame(frame);
    else
        crackSprite->setTexture(crackTexture(crack));
}

void BlockUnit::reuse(int colourIndex) {
    if (!mainSprite) {
        initUnit(colourIndex);
        return;
    }
    if (colourIndex < 1 || colourIndex > 7)
        colourIndex = 1;
    stopAllActions();
    for (vt::Node* sprite : {static_cast<vt::Node*>(mainSprite), static_cast<vt::Node*>(crackSprite),
                             static_cast<vt::Node*>(wipeSprite)}) {
        sprite->stopAllActions();
        sprite->setScale(1.0f);
        sprite->setOpacity(255);
        sprite->setColor(vt::Color3B::WHITE);
    }
    setScale(1.0f);
    setRotation(0);
    setOpacity(255);
    setColor(vt::Color3B::WHITE);
    setVisible(true);
    mainSprite->setVisible(true);
    crackSprite->setVisible(false);
    wipeSprite->setVisible(false);
    // A new cell's shine sprite shows no picture until its animation gives it one.
    wipeSprite->setTexture(static_cast<vt::Texture2D*>(nullptr));

    colour = colourIndex;
    originalColour = colourIndex;
    activeColour = 0;
    state = Normal;
    eliminationArmed = eliminationDone = false;
    removalArmed = removalDone = false;
    delaySet = false;
    pickPosition = vt::Vec2();
    pickIndex = -1;
    crackDelay = eliminationElapsed = eliminationDelay = shrinkStarted = 0;
    wipeTimer = overTimer = 0;
    drawnThroughOverlay = false;
    showFrame(colour);
    chooseCrack();
}

vt::SpriteFrame* BlockUnit::crackFrame(int crack) {
    // Kept as strings: the cache's look-ups take them, and a new cell then builds none.
    static const std::string kNames[kCrackPictures] = {"block_crack1.png", "block_crack2.png",
                                                       "block_crack3.png", "block_crack4.png",
                                                       "block_crack5.png", "block_crack6.png"};
    static const std::string kSheet = "res/images/cracks.plist";
    if (crack < 1 || crack > kCrackPictures)
        crack = 1;
    // A sheet that failed to load is not asked for again from the same content: each new cell
    // would log the miss. Other content (a new resource root) is asked again.
    static std::string missingUnder;
    static bool missing = false;
    vt::SpriteFrameCache* cache = vt::SpriteFrameCache::getInstance();
    const std::string& name = kNames[crack - 1];
    const std::string& root = vt::FileUtils::getInstance()->getResourceRoot();
    if (missing && root == missingUnder)
        return nullptr;
    missing = false;
    if (!cache->hasSpriteFrame(name)) {
        cache->addSpriteFramesWithFile(kSheet);
        if (!cache->hasSpriteFrame(name)) {
            vt::log("BlockUnit: %s has no %s; cracks load one picture each", kSheet.c_str(), name.c_str());
            missing = true;
            missingUnder = root;
            return nullptr;
        }
    }
    return cache->getSpriteFrameByName(name);
}

vt::Texture2D* BlockUnit::crackTexture(int crack) {
    if (crack < 1 || crack > kCrackPictures)
        crack = 1;
    // The cache owns the pictures; the table only remembers which one is which, and asks the
    // cache again if it no longer holds that picture.
    static vt::Texture2D* loaded[kCrackPictures] = {};
    static std::string keys[kCrackPictures];
    vt::TextureCache* cache = vt::TextureCache::getInstance();
    vt::Texture2D*& texture = loaded[crack - 1];
    if (texture && cache->holds(texture, keys[crack - 1]))
        return texture;
    texture = cache->addImage("res/images/block_crack" + std::to_string(crack) + ".png");
    keys[crack - 1] = texture ? texture->getPath() : std::string();
    return texture;
}

void BlockUnit::showFrame(int colourIndex) {
    if (!mainSprite)
        return;
    if (colourIndex < 0 || colourIndex >= BlockConfig::COLOUR_COUNT)
        colourIndex = 1;
    mainSprite->setSpriteFrame(frameNames[colourIndex]);
    shownColour = colourIndex;
}

void BlockUnit::showPictureAgain() {
    showFrame(shownColour);
}

void BlockUnit::changeColor(int colourIndex) {
    if (colourIndex < 0 || colourIndex > 7)
        colourIndex = 1;
    colour = colourIndex;
    showFrame(colour);
}

void BlockUnit::setDropableView(bool dropable) {
    if (mainSprite)
        mainSprite->setOpacity(dropable ? 255 : kDimmedOpacity);
}

void BlockUnit::visit(vt::Renderer& renderer, const vt::AffineTransform& parentToWorld, bool parentDirty) {
    PlayCoreLayer* layer = GameEngine::getInstance()->getLayer();
    CellOverlay* overlay = layer ? layer->cellOverlay : nullptr;
    if (!isVisible() || !overlay || !overlay->takes(this)) {
        if (drawnThroughOverlay) {
            // The cached world transforms were not kept up to date meanwhile.
            drawnThroughOverlay = false;
            setTransformDirty();
        }
        vt::Node::visit(renderer, parentToWorld, parentDirty);
        return;
    }
    drawnThroughOverlay = true;
    const vt::AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    sortAllChildren();
    for (vt::Node* child : getChildren()) {
        if (child != crackSprite && child != wipeSprite)
            child->visit(renderer, toWorld, true);
    }
    overlay->add(this, toWorld);
}

// --- state machine -------------------------------------------------------------------------

void BlockUnit::changeToState(State s) {
    if (s < None || s >= STATE_COUNT) {
        vt::log("BlockUnit: no cell state %d; staying in %d", static_cast<int>(s), static_cast<int>(state));
        return;
    }
    if (s == state)
        return;
    // The operation is read into a local first: GCC 12's bounds sanitizer miscompiles a call
    // through an indexed member-pointer array.
    StateOp exitOp = stateTable.exit[state];
    (this->*exitOp)();
    state = s;
    StateOp enterOp = stateTable.enter[state];
    (this->*enterOp)();
}

void BlockUnit::doUpdate(float dt) {
    // Hold the cell: newUpdate may take it off its parent.
    vt::RefPtr<BlockUnit> keep(this);
    StateUpdateOp updateOp = stateTable.update[state];
    (this->*updateOp)(dt);
    newUpdate(dt);
}

void BlockUnit::enterStateNone() {}
void BlockUnit::updateStateNone(float) {}
void BlockUnit::exitStateNone() {}

void BlockUnit::enterStateNormal() {
    showFrame(colour);
}
void BlockUnit::updateStateNormal(float) {}
void BlockUnit::exitStateNormal() {}

void BlockUnit::enterStateActive() {
    showFrame(activeColour);
}
void BlockUnit::updateStateActive(float) {}
void BlockUnit::exitStateActive() {
    showFrame(colour);
}

void BlockUnit::enterStateElimination() {
    eliminationElapsed = 0;
    shrinkStarted = 0;
}

void BlockUnit::updateStateElimination(float dt) {
    // Every board cell enters Elimination; only the armed ones clear.
    if (!eliminationArmed || eliminationDone)
        return;
    eliminationElapsed += dt;

    if (!Timing::isPast(eliminationElapsed, crackDelay))
        return;
    if (crackSprite)
        crackSprite->setVisible(true);

    if (!Timing::isPast(eliminationElapsed, eliminationDelay + eliminationStep))
        return;
    if (shrinkStarted == 0) {
        if (!shrinkAction || shrinkAction->getTarget() || shrinkAction->getDuration() != shrinkTime)
            shrinkAction = vt::ScaleTo::create(shrinkTime, kShrinkScale);
        runAction(shrinkAction.get());
        shrinkStarted = 1.0f;
    }

    if (!Timing::isPast(eliminationElapsed, eliminationDelay + eliminationStep + shrinkTime))
        return;
    announceElimination();
    setVisible(false);
    eliminationDone = true;
    changeToState(None);
}

void BlockUnit::exitStateElimination() {
    eliminationElapsed = 0;
}

void BlockUnit::enterStateWipe() {
    if (!wipeSprite)
        return;
    wipeSprite->setVisible(true);
    wipeSprite->stopActionByTag(WIPE_ACTION_TAG);

    // The shine sweeps diagonally from the top-left board cell (row 7, column 0).
    float delay = static_cast<float>((7 - (row - col)) * 0.04);
    // Built on the first shine, again only when the cell moved to another diagonal.
    if (!shineAction || shineDelay != delay || shineAction->getTarget()) {
        vt::SpriteFrameCache* cache = vt::SpriteFrameCache::getInstance();
        std::vector<vt::SpriteFrame*> frames;
        for (int i = 1; i <= kWipeFrames; ++i) {
            std::string name = "wipes_" + std::to_string(i) + ".png";
            if (vt::SpriteFrame* frame = cache->getSpriteFrameByName(name)) {
                frames.push_back(frame);
            } else {
                vt::log("BlockUnit: shine frame '%s' missing", name.c_str());
            }
        }
        vt::Animation* animation = vt::Animation::createWithSpriteFrames(frames, kWipeFrameTime);
        animation->setRestoreOriginalFrame(false);
        shineAction =
            vt::Sequence::create(vt::DelayTime::create(delay), vt::Animate::create(animation), nullptr);
        shineAction->setTag(WIPE_ACTION_TAG);
        shineDelay = delay;
    }
    wipeSprite->runAction(shineAction.get());
}

void BlockUnit::updateStateWipe(float dt) {
    wipeTimer += dt;
    if (Timing::isPast(wipeTimer, kWipeDuration))
        changeToState(Normal);
}

void BlockUnit::exitStateWipe() {
    if (wipeSprite) {
        wipeSprite->stopActionByTag(WIPE_ACTION_TAG);
        wipeSprite->setVisible(false);
    }
    wipeTimer = 0;
}

void BlockUnit::enterStateOver() {
    if (!mainSprite)
        return;
    // A random start so the cells do not all turn grey together.
    float wait = static_cast<float>(vt::Random::arc4random() % 100) / 100.0f;
    mainSprite->runAction(vt::Sequence::create(
        vt::DelayTime::create(wait), vt::TintTo::create(1.0f, kOverGrey.r, kOverGrey.g, kOverGrey.b),
        vt::FadeOut::create(0.5f), nullptr));
}

void BlockUnit::updateStateOver(float dt) {
    overTimer += dt;
    if (Timing::isPast(overTimer, kOverDuration))
        changeToState(None);
}

void BlockUnit::exitStateOver() {
    overTimer = 0;
}

// --- clearing ------------------------------------------------------------------------------

void BlockUnit::calcEliminationDelay2(bool alongRow, int dropIndex, Block*) {
    eliminationElapsed = 0;
    int distance = alongRow ? std::abs(BoardGrid::columnOf(dropIndex) - col)
                            : std::abs(BoardGrid::rowOf(dropIndex) - row);
    float e = distance * (eliminationStep + shrinkTime - stepTrim);
    float c = distance * crackStep;
    if (!delaySet) {
        eliminationDelay = e;
        crackDelay = c;
        delaySet = true;
    } else {
        eliminationDelay = std::fmin(eliminationDelay, e);
        crackDelay = std::fmin(crackDelay, c);
    }
}

std::string BlockUnit::eliminationText(int colourIndex, vt::Vec2 position) {
    char text[64];
    writeEliminationText(text, sizeof text, colourIndex, position);
    return text;
}

void BlockUnit::writeEliminationText(char* text, std::size_t size, int colourIndex, vt::Vec2 position) {
    const long long x = truncatedCoordinate(position.x);
    const long long y = truncatedCoordinate(position.y);
    const long long code = x + y * 1000LL + static_cast<long long>(colourIndex) * 10000000LL;
    // The code packs x into three digits; wide frames put cells beyond x = 1000, so the position
    // follows on its own for the listeners that need it exactly. Written in place: a cleared
    // line sends one a cell, and none of them should allocate.
    std::snprintf(text, size, "%d_%lld_%lld_%lld", colourIndex, code, x, y);
}

void BlockUnit::announceElimination() {
    PlayCoreLayer* layer = GameEngine::getInstance()->getLayer();
    if (!layer) {
        vt::log("BlockUnit: no board layer attached; %s not sent", kEliminationEvent.data());
        return;
    }
    writeEliminationText(eliminationEventText, sizeof eliminationEventText, colour, getPosition());
    layer->getEventDispatcher()->dispatchCustomEvent(kEliminationEvent, eliminationEventText);
}

void BlockUnit::newUpdate(float dt) {
    if (!removalArmed || removalDone)
        return;
    eliminationElapsed += dt;
    if (!Timing::isPast(eliminationElapsed, crackDelay))
        return;

    vt::debug("_eliminationCurrent > _eliminationCrackDelay ... ");
    removalDone = true;
    announceElimination();
    clearBoardEntry();
    // The parent may hold the last reference; the pool keeps the cell to the end of the frame.
    retain();
    autorelease();
    GameEngine::getInstance()->retireCell(this);
}

void BlockUnit::clearBoardEntry() {
    int index = getBoardIndex();
    if (row < 0 || row > 7 || col < 0 || col > 7) {
        vt::log("BlockUnit: removed cell at row %d column %d is off the board", row, col);
        return;
    }
    GameEngine* engine = GameEngine::getInstance();
    if (engine->boardUnits[index] && engine->boardUnits[index] != this) {
        // Another cell lies there now (moved during the buffer); its entries stay.
        vt::log("BlockUnit: board index %d holds another cell; left as it is", index);
        return;
    }
    engine->boardUnits[index] = nullptr;
    engine->boardIndexes[index] = 0;
    engine->previewIndexes[index] = 0;
}
