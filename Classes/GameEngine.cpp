// The engine's construction, state machine and life-cycle operations.
#include "GameEngine.h"
#include "FrameClass.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <utility>

#include "Block.h"
#include "BlockConfig.h"
#include "BlockUnit.h"
#include "Layers/PlayCoreLayer.h"
#include "ShakeAction.h"
#include "Timing.h"
#include "action/FadeIn.h"
#include "action/FadeOut.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/RotateBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "bridge/JniBridge.h"
#include "event/EventDispatcher.h"
#include "scene/Action.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

GameEngine* GameEngine::_engine = nullptr;

namespace {
GameEngine::Clock& wallClock() {
    static GameEngine::Clock clock = [] { return static_cast<long>(std::time(nullptr)); };
    return clock;
}
}  // namespace

GameEngine* GameEngine::getInstance() {
    if (!_engine) {
        _engine = new GameEngine();
        _engine->init();
    }
    return _engine;
}

void GameEngine::startAfresh() {
    GameEngine* old = _engine;
    // An engine no start has used yet (made early for its observers) is a cold start's already.
    if (!old || !old->startedUp) {
        getInstance()->startedUp = true;
        return;
    }
    // Cleared first: nodes that die with the old engine's references must not reach it.
    _engine = nullptr;
    // Its tables point at nodes of scenes that are gone: only what it holds references to goes.
    for (auto& cell : old->boardUnits) cell = nullptr;
    for (auto& piece : old->trayBlocks) piece = nullptr;
    for (auto& piece : old->hintBlocks) piece = nullptr;
    old->layer = nullptr;
    old->shadowUnit = nullptr;
    old->labelGotScore = old->labelBestScore = old->labelCurrentScore = nullptr;
    // The observers are the runtime's (the headless trace), not the run's.
    SaveObserver saves = std::move(old->saveObserver);
    StateObserver states = std::move(old->stateObserver);
    old->release();
    // A cold start deals the first-launch sequence from its beginning.
    Block::scriptedCursor = 0;
    GameEngine* fresh = getInstance();
    fresh->saveObserver = std::move(saves);
    fresh->stateObserver = std::move(states);
    fresh->startedUp = true;
}

GameEngine::GameEngine() {
    // Plain members start as declared: empty board and tray, no layer, state None.
    dealMode = isFirstLaunch() ? 3 : 1;
    labelsShifted = false;
    initBlocksIndexes();
    initBoardsIndexes();
    initData();
    initStateMachine();
    bufferTime = 20;
}

GameEngine::~GameEngine() = default;

bool GameEngine::init() {
    return true;
}

void GameEngine::setWallClock(Clock clock) {
    wallClock() = clock ? std::move(clock) : [] { return static_cast<long>(std::time(nullptr)); };
}

long GameEngine::now() {
    return wallClock()();
}

void GameEngine::setLayer(PlayCoreLayer* newLayer) {
    // Spare cells are kept for one board layer only; a new one starts without.
    if (newLayer != layer || !newLayer)
        spareCells.clear();
    if (newLayer != layer) {
        // The marks and labels belong to the old layer.
        hideOnlyHintBlock();
        labelGotScore = nullptr;
        labelBestScore = nullptr;
        labelCurrentScore = nullptr;
    }
    layer = newLayer;
    if (layer)
        initUiWidget();
}

// --- geometry ------------------------------------------------------------------------------

float GameEngine::boardBaseY() {
    switch (currentFrameClass()) {
        case FrameClass::Tall:
            return 478;
        case FrameClass::WideTall:
            return 418;
        case FrameClass::Other:
            break;
    }
    return 348;
}

float GameEngine::traySlotY() {
    switch (currentFrameClass()) {
        case FrameClass::Tall:
            return 290;
        case FrameClass::WideTall:
            return 240;
        case FrameClass::Other:
            break;
    }
    return 190;
}

vt::Vec2 GameEngine::cellCentre(int row, int column) const {
    return {21 + (column + 0.5f) * CELL_PITCH + offsetX, boardBaseY() + (row + 0.5f) * CELL_PITCH};
}

vt::Vec2 GameEngine::traySlotPosition(int slot) const {
    return {120.0f + 200.0f * slot + offsetX, traySlotY()};
}

// --- construction steps ----------------------------------------------------------------------

void GameEngine::initBlocksIndexes() {
    // The masks never change, so the engine points at the one shared catalogue.
    for (int s = 0; s < SHAPE_COUNT; ++s) shapeMasks[s] = BLOCK_SHAPES[s];
}

void GameEngine::initBoardsIndexes() {
    const float base = boardBaseY();
    boardIndexes = {};
    previewIndexes = {};
    for (int i = 0; i < BOARD_CELLS; ++i) {
        const float x = 21 + BoardGrid::columnOf(i) * CELL_PITCH, y = base + BoardGrid::rowOf(i) * CELL_PITCH;
        boardRects[i] = vt::Rect(x, y, CELL_PITCH, CELL_PITCH);
        boardUnits[i] = nullptr;
    }
}

void GameEngine::initData() {
    ++gamesBegun;
    isSaveGame = false;
    _score = 0;
    hintsLeft = HINTS_PER_GAME;
    gameSerial = 0;
    _scoreCurrent = 0;
    _level = 0;
    for (int n = 0; n < TRAY_SLOTS; ++n) {
        trayBlocks[n] = nullptr;
        hintBlocks[n] = nullptr;
    }
    stateTime = StateTime{};
    lastEliminationTime = 0;
    comboCount = 1;
    previewIndex = -1;
    heldPiece = nullptr;
    heldIndex = -1;
    if (state >= Play) {
        // A buffer cut short would otherwise leave its looping sound running into the next game.
        if (bufferOn && !mute)
            vt::AudioEngine::getInstance()->stopAllEffects();
        bufferOn = false;
        bufferTime = 20;
        power = 0;
        setMeterPercentage(0);
    }
}

void GameEngine::initStateMachine() {
    auto set = [this](State s, StateOp enter, StateUpdateOp update, StateOp exit) {
        stateTable.enter[s] = enter;
        stateTable.update[s] = update;
        stateTable.exit[s] = exit;
    };
    set(None, nullptr, nullptr, nullptr);
    set(Guide1, &GameEngine::enterStateGuide1, nullptr, &GameEngine::exitStateGuide1);
    set(Guide2, &GameEngine::enterStateGuide2, nullptr, &GameEngine::exitStateGuide2);
    set(Guide3, &GameEngine::enterStateGuide3, nullptr, &GameEngine::exitStateGuide3);
    set(Guide3_2, &GameEngine::enterStateGuide3_2, nullptr, &GameEngine::exitStateGuide3_2);
    set(Guide1Elimination, &GameEngine::enterStateGuide1Elimination,
        &GameEngine::updateStateGuide1Elimination, &GameEngine::exitStateGuide1Elimination);
    set(Guide2Elimination, &GameEngine::enterStateGuide2Elimination,
        &GameEngine::updateStateGuide2Elimination, &GameEngine::exitStateGuide2Elimination);
    set(Guide3Elimination, &GameEngine::enterStateGuide3Elimination,
        &GameEngine::updateStateGuide3Elimination, &GameEngine::exitStateGuide3Elimination);
    set(Guide3_2Elimination, nullptr, &GameEngine::updateStateGuide3_2Elimination,
        &GameEngine::exitStateGuide3_2Elimination);
    set(Play, &GameEngine::enterStatePlay, &GameEngine::updateStatePlay, nullptr);
    set(Elimination, &GameEngine::enterStateElimination, &GameEngine::updateStateElimination,
        &GameEngine::exitStateElimination);
    set(NewBlock, &GameEngine::enterStateNewBlock, &GameEngine::updateStateNewBlock,
        &GameEngine::exitStateNewBlock);
    set(CannotDrop, &GameEngine::enterStateCannotDrop, &GameEngine::updateStateCannotDrop,
        &GameEngine::exitStateCannotDrop);
    set(Over, &GameEngine::enterStateOver, &GameEngine::updateStateOver, &GameEngine::exitStateOver);
}

// --- state machine ---------------------------------------------------------------------------

void GameEngine::changeToState(State s) {
    if (s == state || s < None || s > Over)
        return;
    if (StateOp exit = stateTable.exit[state])
        (this->*exit)();
    int from = state;
    state = s;
    if (stateObserver)
        stateObserver(from, s);
    // The enter operation may change state again; that nested change completes inside this one.
    if (StateOp enter = stateTable.enter[s])
        (this->*enter)();
}

void GameEngine::doUpdate(float dt) {
    // Idle shine: compared before dt is added, so it fires the frame after 5 s have passed.
    if (idleWipeOn) {
        if (!Timing::isPast(idleWipeTime, 5)) {
            idleWipeTime += dt;
        } else {
            idleWipeTime = 0;
            runAllBlockWipe();
        }
    }
    if (StateUpdateOp update = stateTable.update[state])
        (this->*update)(dt);
    updateBuffer(dt);
}

double GameEngine::getSecondsUntilDue() const {
    if (state != Play || bufferOn || _scoreCurrent < _score || !layer || layer->touchActive ||
        layer->dragBlock || layer->dragUnit)
        return 0;
    for (const BlockUnit* cell : boardUnits) {
        if (cell && (cell->getState() != BlockUnit::Normal || (cell->removalArmed && !cell->removalDone)))
            return 0;
    }
    if (!idleWipeOn)
        return std::numeric_limits<double>::infinity();
    // The update that takes the count past the mark is the one due; the shine starts a frame on.
    return std::max(0.0, double(5 + Timing::TOLERANCE) - double(idleWipeTime));
}

void GameEngine::stepCells(float dt, int firstIndex, int endIndex) {
    for (int i = firstIndex; i < endIndex; ++i) {
        if (!boardUnits[i])
            continue;
        // A cell may take itself off the board while it steps; keep it alive until it returns.
        vt::RefPtr<BlockUnit> guard(boardUnits[i]);
        guard->doUpdate(dt);
    }
}

void GameEngine::allCellsToState(int cellState, int endIndex) {
    for (int i = 0; i < endIndex; ++i) {
        if (boardUnits[i])
            boardUnits[i]->changeToState(static_cast<BlockUnit::State>(cellState));
    }
}

const std::string& GameEngine::soundName(const char* file) const {
    auto name = std::find(soundNames.begin(), soundNames.end(), file);
    if (name == soundNames.end())
        name = soundNames.insert(soundNames.end(), file);
    return *name;
}

void GameEngine::playEffect(const char* file, bool loop, float pan) const {
    if (mute || !file)
        return;
    vt::AudioEngine::getInstance()->playEffect(soundName(file), loop, 1.0f, pan, 1.0f);
}

void GameEngine::preloadEffect(const char* file) const {
    if (file)
        vt::AudioEngine::getInstance()->preloadEffect(soundName(file));
}

void GameEngine::dispatchEvent(const char* name, void* userData) {
    if (!layer) {
        vt::log("GameEngine: no board layer attached, event %s not sent", name);
        return;
    }
    layer->getEventDispatcher()->dispatchCustomEvent(name, userData);
}

void GameEngine::setMeterPercentage(float percent) {
    if (layer && layer->loadingBar)
        layer->loadingBar->setPercentage(percent);
}

// --- play states -----------------------------------------------------------------------------

void GameEngine::enterStatePlay() {
    // A game takes its serial when it first comes into play, before any save of it can end it.
    if (gameSerial == 0)
        gameSerial = stats.nextGameSerial();
    // A piece dropped during the wave that just ended may have completed lines of its own.
    if (heldPiece) {
        const vt::RefPtr<Block> piece = std::move(heldPiece);
        const int index = std::exchange(heldIndex, -1);
        if (checkElimination(index, piece.get())) {
            changeToState(Elimination);
            return;
        }
    }
    const bool trayEmpty = !trayBlocks[0] && !trayBlocks[1] && !trayBlocks[2];
    if (trayEmpty)
        changeToState(NewBlock);
    idleWipeOn = true;
    idleWipeTime = 0;
    saveGameConfig();
}

void GameEngine::updateStatePlay(float dt) {
    stepCells(dt);
    updateScore(dt);
    checkBlocks();
}

void GameEngine::enterStateElimination() {
    // Combo: clears less than 6 whole seconds apart raise the count, up to 6.
    const long t = now();
    if (t - lastEliminationTime < 6) {
        comboCount = std::min(comboCount + 1, 6);
    } else {
        comboCount = 1;
    }
    lastEliminationTime = static_cast<double>(t);
    stats.noteCombo(comboCount);
    // Named in a table: a landing that clears builds no string for its sound.
    static constexpr const char* kRemoveSounds[] = {"res/sounds/remove1.mp3", "res/sounds/remove2.mp3",
                                                    "res/sounds/remove3.mp3", "res/sounds/remove4.mp3",
                                                    "res/sounds/remove5.mp3", "res/sounds/remove6.mp3"};
    playEffect(kRemoveSounds[std::clamp(comboCount, 1, 6) - 1]);
    allCellsToState(BlockUnit::Elimination);
}

void GameEngine::updateStateElimination(float dt) {
    stepCells(dt);
    updateScore(dt);
    stateTime.elimination += dt;
    if (Timing::isPast(stateTime.elimination, _maxEliminationDelay)) {
        // Reset first: Play's enter may arm the next wave, with a delay of its own.
        _maxEliminationDelay = 0;
        changeToState(Play);
    }
}

void GameEngine::exitStateElimination() {
    stateTime.elimination = 0;
    doElimination();
    // With a piece held back, Play's enter looks for its lines first and saves after that.
    if (!heldPiece)
        saveGameConfig();
}

void GameEngine::enterStateNewBlock() {
    getNewBlocks();
    for (Block* piece : trayBlocks) {
        if (!piece)
            continue;
        piece->setScale(0);
        auto* grow = vt::Spawn::create(vt::FadeIn::create(0.2f), vt::ScaleTo::create(0.2f, 0.6f), nullptr);
        piece->runAction(vt::Sequence::create(grow, vt::ScaleTo::create(0.05f, 0.42f), nullptr));
    }
}

void GameEngine::updateStateNewBlock(float dt) {
    updateScore(dt);
    stateTime.newBlock += dt;
    if (Timing::isPast(stateTime.newBlock, 0.3f))
        changeToState(Play);
}

void GameEngine::exitStateNewBlock() {
    stateTime.newBlock = 0;
}

void GameEngine::enterStateCannotDrop() {
    if (!mute) {
        auto* audio = vt::AudioEngine::getInstance();
        audio->stopBackgroundMusic();
        audio->stopAllEffects();
        playEffect("res/sounds/gameOver.mp3");
    }
    // The meter goes with the lost game whether or not it is heard.
    if (layer && layer->loadingBar)
        layer->loadingBar->setVisible(false);
    if (layer && layer->loadingBarBg)
        layer->loadingBarBg->setVisible(false);
    allCellsToState(BlockUnit::Over);
    dispatchEvent("event_hide_pause_button", nullptr);
}

void GameEngine::updateStateCannotDrop(float dt) {
    stateTime.cannotDrop += dt;
    if (Timing::isPast(stateTime.cannotDrop, 2))
        changeToState(Over);
}

void GameEngine::exitStateCannotDrop() {
    stateTime.cannotDrop = 0;
    if (_scoreBest < _score)
        _scoreBest = _score;
}

void GameEngine::enterStateOver() {
    gameOver();
    dispatchEvent("event_play_finish", nullptr);
}

void GameEngine::updateStateOver(float dt) {
    stateTime.over += dt;
}

void GameEngine::exitStateOver() {
    stateTime.over = 0;
}

// --- life cycle ------------------------------------------------------------------------------

void GameEngine::gameFirstStart() {
    stats.figures();  // read now, so play reads no settings
    if (isNew) {
        changeToState(Guide1);
    } else {
        if (isOver) {
            cleanGameDataAndUI();
            getNewBlocks();
        }
        changeToState(Play);
    }
    roundStartTime = static_cast<int>(now());
}

void GameEngine::gameRestart() {
    dealMode = 1;
    getNewBlocks();
    changeToState(Play);
    roundStartTime = static_cast<int>(now());
}

void GameEngine::gameRestartWithoutAnimation() {
    // A replay in the tutorial ends it as its last clear would, or the saved game would keep
    // the lesson's isNew and the next launch would start the tutorial over the player's games.
    // Leaving the last clear ends it on the way to Play.
    const bool endsTutorial = state >= Guide1 && state < Guide3_2Elimination;
    stats.abandonGame();
    dealMode = 1;
    cleanGameDataAndUI();
    if (endsTutorial)
        finishTutorial();
    getNewBlocks();
    changeToState(Play);
    // From Play the change above enters nothing, and the new game would keep no serial.
    if (gameSerial == 0)
        gameSerial = stats.nextGameSerial();
    showRestartAd();
    roundStartTime = static_cast<int>(now());
}

void GameEngine::cleanGame() {
    // The play scene is gone with its nodes: forget them without touching them.
    for (auto& unit : boardUnits) unit = nullptr;
    spareCells.clear();
    for (int n = 0; n < TRAY_SLOTS; ++n) {
        trayBlocks[n] = nullptr;
        hintBlocks[n] = nullptr;
    }
    tipSprites.clear();
    releaseDetachedNodes();
    eliminationRows.clear();
    eliminationColumns.clear();
    initBoardsIndexes();
    initData();
}

void GameEngine::cleanGameDataAndUI() {
    for (auto& unit : boardUnits) {
        retireCell(unit);
        unit = nullptr;
    }
    for (int n = 0; n < TRAY_SLOTS; ++n) {
        if (trayBlocks[n]) {
            trayBlocks[n]->removeFromParent();
            if (hintBlocks[n])
                hintBlocks[n]->removeFromParent();
        }
        trayBlocks[n] = nullptr;
        hintBlocks[n] = nullptr;
    }
    releaseDetachedNodes();
    eliminationRows.clear();
    eliminationColumns.clear();
    initBoardsIndexes();
    initData();
}

void GameEngine::gameOver() {
    idleWipeOn = false;
}

void GameEngine::gameInterrupt() {
    if (layer)
        layer->beInterrupted();
}

void GameEngine::runAllBlockWipe() {
    allCellsToState(BlockUnit::Wipe);
}

void GameEngine::printBoard(std::string tag) {
    for (BlockUnit* cell : boardUnits) {
        if (cell)
            vt::debug("%s,row = %d column = %d,color = %d", tag.c_str(), cell->row, cell->col, cell->colour);
    }
}

// --- nodes without a parent --------------------------------------------------------------------

void GameEngine::keepUntilAttached(vt::Node* node) {
    if (node && !node->getParent())
        detachedNodes.emplace_back(node);
}

void GameEngine::dropDetached(vt::Node* node) {
    if (!node)
        return;
    vt::RefPtr<vt::Node> keep(node);
    node->removeFromParent();
    std::erase_if(detachedNodes, [node](const vt::RefPtr<vt::Node>& p) { return p.get() == node; });
}

void GameEngine::releaseDetachedNodes() {
    detachedNodes.clear();
}
