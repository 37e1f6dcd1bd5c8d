#include "AutoPlayer.h"

#include <algorithm>

#include "Block.h"
#include "BlockUnit.h"
#include "GameEngine.h"
#include "Layers/PlayBaseLayer.h"
#include "Layers/PlayBestLayer.h"
#include "Layers/PlayCoreLayer.h"
#include "Layers/PlayFinishLayer.h"
#include "Layers/PlayRateLayer.h"
#include "Layers/PlayStatsLayer.h"
#include "PlacementPlanner.h"
#include "PlayBestScene.h"
#include "PlayFinishScene.h"
#include "PlayScene.h"
#include "backends/headless/HeadlessRuntime.h"
#include "base/Log.h"
#include "base/Random.h"
#include "resource/TextureCache.h"
#include "scene/Button.h"
#include "scene/Director.h"
#include "scene/Sprite.h"

using vt::Vec2;

namespace {

constexpr int kTouchId = 1;
// A minute of frames without a turn or a screen change means the player is stuck.
constexpr long kStuckFrames = 60 * 60;
// Frames a result screen or prompt gets to bring its buttons in before they are pressed.
constexpr int kButtonSettleFrames = 40;
// Half the pitch the board layer aims with while a piece moves.
constexpr float kAimHalfCell = 75.0f / 2;

bool isPlayState(int state) {
    return state == GameEngine::Play || (state >= GameEngine::Guide1 && state <= GameEngine::Guide3_2);
}

bool showsPicture(vt::Node* node, vt::Texture2D* picture) {
    for (vt::Node* child : node->getChildren()) {
        auto* sprite = dynamic_cast<vt::Sprite*>(child);
        if (sprite && sprite->getTexture() == picture)
            return true;
    }
    return false;
}

vt::Button* findButtonShowing(vt::Node* node, vt::Texture2D* picture) {
    if (auto* button = dynamic_cast<vt::Button*>(node); button && showsPicture(button, picture))
        return button;
    for (vt::Node* child : node->getChildren()) {
        if (vt::Button* found = findButtonShowing(child, picture))
            return found;
    }
    return nullptr;
}

// The layout's button: by its member name where the layout gives one, else the button that
// shows `picture` (what a player looks for).
vt::Button* findButton(PlayBaseLayer* layer, const std::string& member, const std::string& picture) {
    if (!layer)
        return nullptr;
    auto it = layer->getMembers().find(member);
    if (it != layer->getMembers().end()) {
        if (auto* button = dynamic_cast<vt::Button*>(it->second))
            return button;
    }
    vt::Texture2D* texture = vt::TextureCache::getInstance()->getTextureForKey(picture);
    return texture ? findButtonShowing(layer, texture) : nullptr;
}

vt::Vec2 centreInWorld(vt::Node* node) {
    const vt::Rect box = node->getBoundingBox();
    const Vec2 centre(box.getMidX(), box.getMidY());
    return node->getParent() ? node->getParent()->convertToWorldSpace(centre) : centre;
}

PlacementPlanner::Board boardOf(const GameEngine* engine) {
    return engine->boardIndexes;
}

PlacementPlanner::Shape shapeOf(const Block* piece) {
    return PlacementPlanner::shapeOf(&piece->mask[0][0]);
}

Vec2 rectCentre(int index) {
    const vt::Rect& r = GameEngine::getInstance()->boardRects[index];
    return {r.getMidX(), r.getMidY()};
}

}  // namespace

AutoPlayer::AutoPlayer(vt::HeadlessRuntime& runtime, std::uint64_t seed, StepFrame step)
    : runtime_(runtime), step_(std::move(step)), random_(seed) {}

int AutoPlayer::randomInt(int lo, int hi) {
    return vt::Random::uniformInt(random_, lo, hi);
}

bool AutoPlayer::step() {
    ++frames_;
    return step_();
}

bool AutoPlayer::stepFrames(int count) {
    for (int i = 0; i < count; ++i) {
        if (!step())
            return false;
    }
    return true;
}

void AutoPlayer::noteProgress() {
    lastProgressFrame_ = frames_;
}

bool AutoPlayer::isStuck() const {
    return frames_ - lastProgressFrame_ > kStuckFrames;
}

AutoPlayer::Outcome AutoPlayer::play(std::optional<long> games) {
    noteProgress();
    while (!games || games_ < *games) {
        if (isStuck()) {
            const GameEngine* engine = GameEngine::getInstance();
            const PlayCoreLayer* layer = engine->getLayer();
            vt::log(
                "autoplay: no progress for %ld frames (engine state %d, paused %d, layer %s, dragging %d, "
                "touch %d); giving up",
                kStuckFrames, engine->getGameState(), engine->paused, layer ? "attached" : "none",
                layer && (layer->dragBlock || layer->dragUnit), layer && layer->touchActive);
            return Outcome::Stuck;
        }
        vt::Scene* scene = vt::Director::getInstance()->getRunningScene();
        bool ok = true;
        // The page opens from the pause menu and the result screens only: in play, looking for it
        // would cast each of the scene's many children every frame.
        const bool pageMayShow = !dynamic_cast<PlayScene*>(scene) || GameEngine::getInstance()->paused;
        PlayStatsLayer* page = pageMayShow ? PlayStatsLayer::findOpen(scene) : nullptr;
        if (page) {
            // Left open by someone else: it covers the screen below, whose buttons take no tap.
            ok = closeStatsPage(page);
        } else if (auto* over = dynamic_cast<PlayFinishScene*>(scene)) {
            ok = onResultScreen(over, over->getLayer());
        } else if (auto* best = dynamic_cast<PlayBestScene*>(scene)) {
            ok = onResultScreen(best, best->getLayer());
        } else if (auto* play = dynamic_cast<PlayScene*>(scene)) {
            resultCounted_ = false;
            if (play->rateLayer) {
                ok = closeRatePrompt(play);
            } else if (GameEngine::getInstance()->paused && play->pauseButton) {
                // Left open by someone else (a script, the monkey): the pause button closes it.
                ok = tapWhenReady(play->pauseButton);
            } else if (readyForTurn(play)) {
                ok = playTurn(play);
            } else {
                ok = step();
            }
        } else {
            ok = step();  // loading
        }
        if (!ok)
            return Outcome::RunEnded;
    }
    return Outcome::Done;
}

// --- turns -------------------------------------------------------------------------------------

bool AutoPlayer::readyForTurn(const PlayScene* scene) const {
    const GameEngine* engine = GameEngine::getInstance();
    const PlayCoreLayer* layer = engine->getLayer();
    if (!layer || layer != scene->coreLayer || engine->paused || !scene->coreLayer->gate().isSettled())
        return false;
    if (layer->dragBlock || layer->dragUnit || layer->touchActive)
        return false;
    return isPlayState(engine->getGameState());
}

bool AutoPlayer::playTurn(PlayScene* scene) {
    GameEngine* engine = GameEngine::getInstance();
    PlayCoreLayer* layer = scene->coreLayer;
    const int state = engine->getGameState();
    // The last lesson waits for a single-cell move; in the power buffer one is sometimes made.
    if (engine->bufferOn) {
        if (auto move = chooseCellMove(state == GameEngine::Guide3_2))
            return moveCell(layer, move->first, move->second);
    }
    cellMovesInARow_ = 0;

    PlacementPlanner::Tray tray;
    Block* pieces[GameEngine::TRAY_SLOTS] = {};
    for (int slot = 0; slot < GameEngine::TRAY_SLOTS; ++slot) {
        Block* piece = engine->trayBlocks[slot];
        if (!piece || piece->getParent() != layer)
            continue;
        pieces[slot] = piece;
        tray[slot] = shapeOf(piece);
    }
    auto fits = [&](int slot, int index) { return engine->canDropBlock(index, pieces[slot]); };
    const auto placement = PlacementPlanner::bestPlacement(boardOf(engine), tray, fits);
    // Nothing fits: the engine ends the game by itself.
    if (!placement)
        return step();
    return movePiece(layer, placement->slot, placement->index);
}

std::optional<std::pair<int, int>> AutoPlayer::chooseCellMove(bool required) {
    const PlacementPlanner::Board board = boardOf(GameEngine::getInstance());
    auto move = PlacementPlanner::bestCellMove(board);
    if (!move)
        return std::nullopt;
    // A move that completes lines is always worth it; otherwise now and then, to move cells
    // about the way a playful player does, but never many in a row.
    const bool useful = move->lines > 0;
    if (!required && (cellMovesInARow_ >= 3 || (!useful && randomInt(0, 4) != 0)))
        return std::nullopt;
    ++cellMovesInARow_;
    if (useful)
        return std::pair(move->from, move->to);
    std::vector<int> full, empty;
    for (int i = 0; i < PlacementPlanner::CELLS; ++i) (board[i] ? full : empty).push_back(i);
    // One draw a statement: the order of a call's arguments differs between compilers.
    const int from = full[static_cast<std::size_t>(randomInt(0, static_cast<int>(full.size()) - 1))];
    const int to = empty[static_cast<std::size_t>(randomInt(0, static_cast<int>(empty.size()) - 1))];
    return std::pair(from, to);
}

bool AutoPlayer::movePiece(PlayCoreLayer* layer, int slot, int index) {
    Block* piece = GameEngine::getInstance()->trayBlocks[slot];
    // Anywhere in the pick-up area lifts the piece; stay well inside it.
    const float dx = static_cast<float>(randomInt(-40, 40));
    const float dy = static_cast<float>(randomInt(-30, 30));
    const Vec2 pick = piece->getPosition() + Vec2(dx, dy);
    // Inverse of the board layer's aim: the piece is centred LIFT plus half its height above
    // the finger, and aims with the centre of its lower-left cell.
    const vt::Size size = piece->touchRect.size;
    const Vec2 aim = rectCentre(index) + Vec2(layer->offsetX + size.width / 2 - kAimHalfCell,
                                              -(PlayCoreLayer::LIFT + kAimHalfCell));
    const bool done = drag(
        layer->convertToWorldSpace(pick), layer->convertToWorldSpace(aim),
        [&] { return layer->dragBlock == piece && layer->isDraggingPiece(); },
        [&] {
            if (layer->targetIndex == index && layer->isDropable)
                return;
            ++misses_;
            vt::log("autoplay: aimed the piece of slot %d at %d; the board layer aims at %d (%s)", slot,
                    index, layer->targetIndex, layer->isDropable ? "fits" : "does not fit");
        });
    if (done)
        noteProgress();
    return done;
}

bool AutoPlayer::moveCell(PlayCoreLayer* layer, int from, int to) {
    BlockUnit* cell = GameEngine::getInstance()->boardUnits[from];
    const Vec2 pick = rectCentre(from) + Vec2(layer->offsetX, 0);
    // The lifted cell rides LIFT above the finger and lands where it is.
    const Vec2 aim = rectCentre(to) + Vec2(layer->offsetX, -PlayCoreLayer::LIFT);
    const bool done = drag(
        layer->convertToWorldSpace(pick), layer->convertToWorldSpace(aim),
        [&] { return cell && layer->dragUnit == cell; }, [] {});
    if (done)
        noteProgress();
    return done;
}

bool AutoPlayer::drag(Vec2 from, Vec2 to, const std::function<bool()>& pickedUp,
                      const std::function<void()>& beforeRelease) {
    runtime_.touchDown(kTouchId, from);
    if (!step())
        return false;
    if (!pickedUp()) {
        ++misses_;
        vt::log("autoplay: the touch at (%.1f, %.1f) picked nothing up", from.x, from.y);
        runtime_.touchUp(kTouchId, from);
        return step();
    }
    const int moves = randomInt(4, 12);
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        runtime_.touchMove(kTouchId, from + (to - from) * t);
        if (!step())
            return false;
    }
    beforeRelease();
    runtime_.touchUp(kTouchId, to);
    return step();
}

// --- screens -----------------------------------------------------------------------------------

bool AutoPlayer::onResultScreen(vt::Scene*, PlayBaseLayer* layer) {
    GameEngine* engine = GameEngine::getInstance();
    if (!resultCounted_) {
        resultCounted_ = true;
        ++games_;
        totalScore_ += engine->_score;
        bestScore_ = std::max(bestScore_, engine->_score);
        noteProgress();
        if (gameObserver_)
            gameObserver_(games_, engine->_score, engine->_scoreBest);
    }
    vt::Button* restart = findButton(layer, "restartButton", "res/images/button_restart.png");
    if (!restart) {
        vt::log("autoplay: the result screen has no restart button");
        return step();
    }
    if (!tapWhenReady(restart))
        return false;
    // The closing timeline runs before the new play scene comes.
    return stepFrames(kButtonSettleFrames);
}

bool AutoPlayer::closeRatePrompt(PlayScene* scene) {
    vt::Button* close = findButton(scene->rateLayer, "closeButton", "res/images/button_close.png");
    if (!close) {
        vt::log("autoplay: the rate prompt has no close button");
        return step();
    }
    if (!tapWhenReady(close))
        return false;
    noteProgress();
    return stepFrames(kButtonSettleFrames);
}

bool AutoPlayer::closeStatsPage(PlayStatsLayer* page) {
    vt::Button* close = findButton(page, "closeButton", "res/images/button_close.png");
    if (!close) {
        vt::log("autoplay: the statistics page has no close button");
        return step();
    }
    if (!tapWhenReady(close))
        return false;
    return stepFrames(kButtonSettleFrames);
}

bool AutoPlayer::tapWhenReady(vt::Button* button) {
    if (!stepFrames(kButtonSettleFrames))
        return false;
    const Vec2 centre = centreInWorld(button);
    if (!button->hitTest(centre))
        return step();  // still flying in: look again next time
    runtime_.touchDown(kTouchId, centre);
    if (!step())
        return false;
    runtime_.touchUp(kTouchId, centre);
    return step();
}
