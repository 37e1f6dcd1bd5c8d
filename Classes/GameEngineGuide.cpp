// The tutorial states: lessons 1 to 4 and their clears.
#include "GameEngine.h"

#include "Block.h"
#include "BlockUnit.h"
#include "Layers/PlayCoreLayer.h"
#include "Timing.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

// --- lessons 1 to 4 --------------------------------------------------------------------------

void GameEngine::enterGuideLesson(const char* file, int lesson) {
    // Lessons 1 to 3 each start over from their own file, so the previous lesson's board goes
    // first and the new one is loaded before the lesson is set up on it.
    cleanGameDataAndUI();
    loadGameConfig(file, true);
    initUiWidget();
    initGuide(lesson);
}

void GameEngine::enterStateGuide1() {
    enterGuideLesson("guide/guide1.json", 1);
}
void GameEngine::enterStateGuide2() {
    enterGuideLesson("guide/guide2.json", 2);
}
void GameEngine::enterStateGuide3() {
    enterGuideLesson("guide/guide3.json", 3);
}
// No clean and no load here: lesson 4 goes on with the board that exitStateGuide3Elimination
// leaves.
void GameEngine::enterStateGuide3_2() {
    initGuide(4);
}

namespace {
void hide(vt::Node* node) {
    if (node)
        node->setVisible(false);
}
void stopAndHide(vt::Node* node) {
    if (!node)
        return;
    node->stopAllActions();
    node->setVisible(false);
}
}  // namespace

void GameEngine::exitStateGuide1() {
    hide(guideImages[0]);
    stopAndHide(guideFinger);
    stopAndHide(guideTips[0]);
}

void GameEngine::exitStateGuide2() {
    hide(guideImages[1]);
    stopAndHide(guideFinger);
    stopAndHide(guideTips[1]);
}

void GameEngine::exitStateGuide3() {
    hide(guideImages[2]);
    hide(guideFinger);  // its actions keep running into lesson 4
    stopAndHide(guideTips[2]);
}

void GameEngine::exitStateGuide3_2() {
    hide(guideFinger);
}

// --- the lessons' clears -----------------------------------------------------------------------

void GameEngine::enterStateGuide1Elimination() {
    // checkElimination gives no power in lessons 1 to 3, so each clear adds a fixed amount here,
    // however many lines were filled.
    addPower(30);
    allCellsToState(BlockUnit::Elimination);
}

void GameEngine::enterStateGuide2Elimination() {
    addPower(40);
    allCellsToState(BlockUnit::Elimination);
}

void GameEngine::enterStateGuide3Elimination() {
    // addPower caps the meter at 100, so 200 fills it from any level and switches the buffer on
    // within this call.
    addPower(200);
    allCellsToState(BlockUnit::Elimination, 48);
}

void GameEngine::updateStateGuide1Elimination(float dt) {
    stepCells(dt);
    updateScore(dt);
    // The time adds up over frames and is zeroed on exit, not on entry.
    stateTime.guide1Elimination += dt;
    if (Timing::isPast(stateTime.guide1Elimination, 1))
        changeToState(Guide2);
}

void GameEngine::updateStateGuide2Elimination(float dt) {
    stepCells(dt);
    updateScore(dt);
    stateTime.guide2Elimination += dt;
    if (Timing::isPast(stateTime.guide2Elimination, 1))
        changeToState(Guide3);
}

void GameEngine::updateStateGuide3Elimination(float dt) {
    stepCells(dt, 0, 48);
    updateScore(dt);
    stateTime.guide3Elimination += dt;
    if (Timing::isPast(stateTime.guide3Elimination, 0.5f))
        changeToState(Guide3_2);
}

void GameEngine::updateStateGuide3_2Elimination(float dt) {
    stepCells(dt);
    updateScore(dt);
    // Shares its timer with lesson 3's clear, which works because that state's exit sets it back
    // to 0.
    stateTime.guide3Elimination += dt;
    if (Timing::isPast(stateTime.guide3Elimination, 0.5f))
        changeToState(Play);
}

void GameEngine::exitStateGuide1Elimination() {
    stateTime.guide1Elimination = 0;
}
void GameEngine::exitStateGuide2Elimination() {
    stateTime.guide2Elimination = 0;
}

void GameEngine::resetScoreLabels() {
    if (labelBestScore)
        labelBestScore->setString("0");
    if (labelCurrentScore)
        labelCurrentScore->setString("0");
}

void GameEngine::exitStateGuide3Elimination() {
    stateTime.guide3Elimination = 0;
    // updateScore counts _scoreCurrent up to _score and lifts _scoreBest with it, so a value left
    // in _score would climb back onto the labels.
    _score = 0;
    _level = 0;
    _scoreCurrent = 0;
    _scoreBest = 0;
    resetScoreLabels();
    // checkElimination appends to these lists and scores by their size: one line left over would
    // make a single new line count as two, 30 points instead of 10.
    eliminationRows.clear();
    eliminationColumns.clear();
    // Rows 0 to 4 are forgotten; their cells are already invisible after the clear.
    for (int i = 0; i < 40; ++i) {
        // The grids and the cell table must agree: an index still marked 1 without a cell would
        // refuse every drop.
        boardIndexes[i] = 0;
        previewIndexes[i] = 0;
        boardUnits[i] = nullptr;
    }
}

void GameEngine::exitStateGuide3_2Elimination() {
    stateTime.guide3Elimination = 0;
    finishTutorial();
}

// The end of the tutorial: a fresh game's scores, the buffer off and silent, the player no
// longer new, saved.
void GameEngine::finishTutorial() {
    _scoreBest = 0;
    _score = 0;
    _level = 0;
    _scoreCurrent = 0;
    // updateBuffer does not count down during the lessons, so the bonus mode has to be ended by
    // hand, with the full 20 seconds put back for the next one.
    bufferOn = false;
    bufferTime = 20;
    power = 0;
    setMeterPercentage(0);
    // Ends the looping sound that addPower started.
    vt::AudioEngine::getInstance()->stopAllEffects();
    resetScoreLabels();
    eliminationRows.clear();
    eliminationColumns.clear();
    // The wobble repeats forever and does not look at bufferOn, so it has to be stopped on each
    // cell.
    restCells();
    isNew = false;
    // Saved after all the resets, so that no lesson score is stored.
    saveGameConfig();
    releaseGuidePictures();
}
