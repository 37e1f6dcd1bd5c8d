#pragma once
// GameEngine: the rules of the game. One process-wide object that owns the 8 x 8 board, the tray
// of three pieces, the scores and the power buffer, and runs a table-driven state machine once
// per frame (doUpdate). The play scene attaches its board layer (setLayer); the layer's touch
// handlers call the placement operations; cells and pieces read and write the public tables.
//
// Ownership: pieces, cells, labels and sprites belong to the layer they are added to; the engine
// only points at them. Pieces and cells built by loadGameConfig have no parent until
// initUiWidget adds them to the attached layer; until then the engine keeps them alive.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "BoardGrid.h"
#include "GameStats.h"
#include "base/RefPtr.h"
#include "base/Types.h"
#include "scene/Node.h"

namespace vt {
class Action;
class Label;
class Sprite;
}  // namespace vt

class Block;
class BlockUnit;
class PlayCoreLayer;
class ShakeAction;

class GameEngine : public vt::Node {
public:
    enum State {
        None = 0,
        Guide1,
        Guide2,
        Guide3,
        Guide3_2,
        Guide1Elimination,
        Guide2Elimination,
        Guide3Elimination,
        Guide3_2Elimination,
        Play,
        Elimination,
        NewBlock,
        CannotDrop,
        Over,
    };
    static constexpr int STATE_COUNT = 14;
    static constexpr int BOARD_CELLS = BoardGrid::CELLS;
    static constexpr int TRAY_SLOTS = 3;
    static constexpr int SHAPE_COUNT = 31;
    // Hints a game may ask for, so that scores stay comparable.
    static constexpr int HINTS_PER_GAME = 3;
    // Scores never go beyond this, so no sum of points can overflow an int.
    static constexpr int SCORE_LIMIT = 999999999;

    static GameEngine* getInstance();
    // Called by each start: the engine an earlier start used (its scenes are gone and with them
    // the nodes it points at) is replaced by one made as a cold start makes it, keeping the save
    // and state observers. An engine no start has used yet is kept.
    static void startAfresh();

    // Plays a sound effect unless the player has switched sound off: every game sound goes
    // through here.
    void playEffect(const char* file, bool loop = false, float pan = 1.0f) const;
    // Has the audio engine load an effect, and keeps its name as playEffect does, so that even
    // its first play builds no name.
    void preloadEffect(const char* file) const;

    bool init() override;
    ~GameEngine() override;

    // --- life cycle -----------------------------------------------------------------------
    void setLayer(PlayCoreLayer* layer);
    PlayCoreLayer* getLayer() const { return layer; }
    void setOffsetX(float x) { offsetX = x; }
    int getGameState() const { return state; }
    void changeToState(State s);
    void doUpdate(float dt);
    // Seconds from now in which doUpdate changes nothing unless input comes (infinity: never);
    // 0 whenever something counts down or moves frame by frame.
    double getSecondsUntilDue() const;
    void gameFirstStart();
    void gameRestart();
    void gameRestartWithoutAnimation();
    void cleanGame();
    void cleanGameDataAndUI();
    void gameOver();
    void gameInterrupt();
    void runAllBlockWipe();
    void printBoard(std::string tag);

    void initBlocksIndexes();
    void initBoardsIndexes();
    void initData();
    void initStateMachine();
    void initUiWidget();
    void initGuide(int lesson);

    // --- board and placement ----------------------------------------------------------------
    int getBoardIndex(vt::Vec2 point);
    bool canDropBlock(int index, Block* piece);
    bool dropBlock(int index, Block* piece);
    int canDropBlockOnlyOnePlace(Block* piece);
    void checkBlocks();
    void showOnlyHintBlock(int index, int shape);
    void hideOnlyHintBlock();
    void checkIfElimination(int index, Block* piece);
    void cancelCheckIfElimination();
    bool canDropBlockUnit(int index, BlockUnit* cell);
    bool dropBlockUnit(int index, BlockUnit* cell);
    // A board cell of `colour`, placed again from the spare cells when one is free.
    BlockUnit* makeBoardCell(int row, int column, int colour);
    // Takes a board cell off its parent and keeps it as a spare for makeBoardCell.
    void retireCell(BlockUnit* cell);

    // --- clearing and scoring ---------------------------------------------------------------
    bool checkElimination(int index, Block* piece);
    void doElimination();
    void dlCheck();
    void addScore(int points);
    void updateScore(float dt);
    void playGotScore(vt::Vec2 position, int points);
    void makeShakingEffect(int lines);

    // --- power buffer -----------------------------------------------------------------------
    void addPower(int amount);
    // Sound effects off or on. Turning them off stops every effect playing (the buffer's loop
    // among them); turning them on while the buffer runs starts its loop again.
    void setMute(bool muted);
    void updateBuffer(float dt);
    vt::Action* getActionFloat();

    // --- saved game -------------------------------------------------------------------------
    // Writes "game.json" into the writable directory crash-safely through the FileWriter: the
    // document is made here, the write happens on the writer's thread once it is started (true:
    // handed over), else at once (false, logged, when the write failed or is not yet durable).
    // A failure that comes back later is logged the same way and makes the next save write
    // again. A document identical to the one this engine last wrote, still on disk byte for
    // byte, is not written again. While a damaged "game.json" could not be copied aside, it is
    // not replaced (false).
    bool saveGameConfig();
    // Reads a saved game (or a lesson board): from the resource root when fromResources,
    // else from the writable directory. Any content is accepted; what does not fit is skipped,
    // whole scores are brought into 0 to SCORE_LIMIT. A saved game that cannot be read, or
    // holds a score that is no whole number, is copied to "game.json.bad" before any save
    // replaces it; the best score of an unreadable one is kept when the damage left it whole.
    bool loadGameConfig(const std::string& name, bool fromResources);
    // The document saveGameConfig writes, without writing it.
    std::string serializeGameConfig() const;
    // The same into `text`, replacing what it held (its capacity is kept).
    void serializeGameConfig(std::string& text) const;
    // Applies a document as loadGameConfig does; false when it is not a JSON object.
    bool applyGameConfig(const std::string& text);

    // --- dealing ----------------------------------------------------------------------------
    void getNewBlocks();

    // --- hooks for the runtime and the tests ------------------------------------------------
    // Wall-clock seconds (roundStartTime, combo window); replaceable so tests control time.
    using Clock = std::function<long()>;
    static void setWallClock(Clock clock);
    static long now();
    // Told the full path of each save (the headless trace writes "save"): once it is written,
    // while the writer has no thread; else when it is handed to the writer, unless the last
    // save failed, and then once it is written.
    using SaveObserver = std::function<void(const std::string& path)>;
    void setSaveObserver(SaveObserver observer) { saveObserver = std::move(observer); }
    // Told every state change, after the new number is stored and before its enter operation
    // (the headless trace writes "state").
    using StateObserver = std::function<void(int from, int to)>;
    void setStateObserver(StateObserver observer) { stateObserver = std::move(observer); }

    // --- frame-class geometry ---------------------------------------------------------------
    // Lower edge of the board: 478 on a 1125 x 2436 frame, 418 on 1080 x 2160, else 348.
    static float boardBaseY();
    // y of the tray slots: 290 / 240 / 190 by the same frame classes.
    static float traySlotY();
    // Centre of a board cell including the horizontal offset.
    vt::Vec2 cellCentre(int row, int column) const;
    // x of a tray slot including the horizontal offset.
    vt::Vec2 traySlotPosition(int slot) const;

    // --- data (read and written by the board layer, pieces and cells) -----------------------
    int boardSize = 8;
    int boardMax = 7;
    bool isNew = false;
    bool isOver = false;
    bool isSaveGame = false;
    Block* trayBlocks[TRAY_SLOTS] = {};
    Block* hintBlocks[TRAY_SLOTS] = {};
    vt::Rect boardRects[BOARD_CELLS];
    BlockUnit* boardUnits[BOARD_CELLS] = {};
    BoardGrid boardIndexes;
    BoardGrid previewIndexes;
    int dealMode = 1;
    bool mute = false;
    bool paused = false;
    int _scoreBest = 0;
    int _score = 0;
    // Hints left in the game in progress; a new game starts with HINTS_PER_GAME.
    int hintsLeft = HINTS_PER_GAME;
    // The game in progress among all games (GameStats counts each once); 0 until its first Play.
    // A game left uncounted passes its serial on to the next one.
    int gameSerial = 0;
    // Games begun since start-up (each reset of the game's data begins one, a lesson included).
    int gamesBegun = 0;
    int _level = 0;
    int recordCount = 0;
    int gameOverCount = 0;
    int roundStartTime = 0;
    int roundEndTime = 0;
    bool idleWipeOn = false;
    float idleWipeTime = 0;
    bool bufferOn = false;
    int lastUnitRow = 0;
    int lastUnitColumn = 0;
    int power = 0;
    float bufferTime = 20;
    BlockUnit* shadowUnit = nullptr;
    int state = None;
    struct StateTime {
        float guide1Elimination = 0;
        float guide2Elimination = 0;
        float guide3Elimination = 0;  // shared by Guide3Elimination and Guide3_2Elimination
        float elimination = 0;
        float newBlock = 0;
        float cannotDrop = 0;
        float over = 0;
    } stateTime;
    using StateOp = void (GameEngine::*)();
    using StateUpdateOp = void (GameEngine::*)(float);
    struct StateTable {
        StateOp enter[STATE_COUNT + 1] = {};
        StateUpdateOp update[STATE_COUNT + 1] = {};
        StateOp exit[STATE_COUNT + 1] = {};
    } stateTable;
    PlayCoreLayer* layer = nullptr;
    const int* shapeMasks[SHAPE_COUNT] = {};
    int previewIndex = -1;
    int _scoreCurrent = 0;
    double lastEliminationTime = 0;
    int comboCount = 1;
    vt::Label* labelGotScore = nullptr;
    vt::Label* labelBestScore = nullptr;
    vt::Label* labelCurrentScore = nullptr;
    vt::Sprite* guideImages[3] = {};
    vt::Sprite* guideFinger = nullptr;
    vt::Sprite* guideTips[3] = {};
    std::vector<int> eliminationRows;
    std::vector<int> eliminationColumns;
    std::vector<vt::Sprite*> tipSprites;
    float offsetX = 0;
    vt::Vec2 currentScorePosition;
    vt::Vec2 bestScorePosition;
    bool labelsShifted = false;
    float _maxEliminationDelay = 0;
    // The player's statistics over all games (kept in the settings store).
    GameStats stats;

    static GameEngine* _engine;

private:
    GameEngine();

    // State operations, by state number in stateTable.
    void enterStateGuide1();
    void enterStateGuide2();
    void enterStateGuide3();
    void enterStateGuide3_2();
    void exitStateGuide1();
    void exitStateGuide2();
    void exitStateGuide3();
    void exitStateGuide3_2();
    void enterStateGuide1Elimination();
    void enterStateGuide2Elimination();
    void enterStateGuide3Elimination();
    void updateStateGuide1Elimination(float dt);
    void updateStateGuide2Elimination(float dt);
    void updateStateGuide3Elimination(float dt);
    void updateStateGuide3_2Elimination(float dt);
    void exitStateGuide1Elimination();
    void exitStateGuide2Elimination();
    void exitStateGuide3Elimination();
    void exitStateGuide3_2Elimination();
    void enterStatePlay();
    void updateStatePlay(float dt);
    void enterStateElimination();
    void updateStateElimination(float dt);
    void exitStateElimination();
    void enterStateNewBlock();
    void updateStateNewBlock(float dt);
    void exitStateNewBlock();
    void enterStateCannotDrop();
    void updateStateCannotDrop(float dt);
    void exitStateCannotDrop();
    void enterStateOver();
    void updateStateOver(float dt);
    void exitStateOver();

    // Helpers.
    void enterGuideLesson(const char* file, int lesson);
    void stepCells(float dt, int firstIndex = 0, int endIndex = BOARD_CELLS);
    void allCellsToState(int cellState, int endIndex = BOARD_CELLS);
    void dispatchEvent(const char* name, void* userData);
    // Every board cell shows its own colour again (ends a single-cell move's preview).
    void showOwnColours();
    void armLine(bool alongRow, int line, int dropIndex, Block* piece);
    void setMeterPercentage(float percent);
    void writeScoreLabel(vt::Label* label, int value, vt::Vec2 storedPosition);
    void resetScoreLabels();
    void finishTutorial();
    // Frees what the tutorial's pictures, finger and tips hold in memory and on the GPU; the
    // hidden sprites stay, and would decode again if shown.
    void releaseGuidePictures();
    void restCells();
    void releaseDetachedNodes();
    void keepUntilAttached(vt::Node* node);
    void dropDetached(vt::Node* node);
    // Builds the slot's piece (on `piece` when given: the dealer draws the shape from it first).
    Block* makeTrayPiece(int slot, int shape, int colour, Block* piece = nullptr);
    Block* makeHintPiece(int slot, int shape, int colour);
    void placeBoardCell(int index, BlockUnit* cell);
    void reconcileOccupancyWithCells();

    // The board layer's shake, run again by every shake that moves the layer.
    vt::RefPtr<ShakeAction> layerShake;
    // The float and fade of the points a clear scores, run again by every clear.
    vt::RefPtr<vt::Action> gotScoreAction;
    // A piece dropped while a clear wave runs: its lines are looked for once the wave is over.
    vt::RefPtr<Block> heldPiece;
    int heldIndex = -1;
    // Nodes built while no layer owns them (the loader's pieces and cells).
    std::vector<vt::RefPtr<vt::Node>> detachedNodes;
    // Cells taken off the board, so a landing builds no new cells, sprites or actions.
    std::vector<vt::RefPtr<BlockUnit>> spareCells;
    // The audio engine takes file names as strings: one kept per sound preloaded or played, so
    // playing it again builds none.
    mutable std::vector<std::string> soundNames;
    const std::string& soundName(const char* file) const;
    SaveObserver saveObserver;
    StateObserver stateObserver;
    // A save's result from the writer: the log line and the observer, or the next save writes.
    void noteSaveResult(const std::string& path, bool written, bool tellObserver);
    // The last document handed to the writer, and where, so an unchanged save skips the disk;
    // the path is cleared when a write of it failed.
    std::string lastSavedPath;
    std::string lastSavedText;
    // Where the save goes and the document, made anew in these each save.
    std::string savePath;
    std::string saveText;
    // A saved game's largest document (a full board) fits, so the buffers never grow in play.
    static constexpr std::size_t SAVE_ROOM = 8192;
    // The last save failed and was logged; later failures stay quiet until one succeeds.
    bool saveFailing = false;
    // A start has used this engine: the next start makes a new one.
    bool startedUp = false;
    // A damaged saved game (unreadable, or with a score that could not be taken) whose copy
    // could not be made yet, and where it lies: saves to that path first try the copy again.
    std::string damagedSave;
    std::string damagedSavePath;
    bool keepDamagedSaveAside();
    // The last document applied held a score that could not be taken.
    bool refusedScore = false;
};
