#pragma once
// AutoPlayer: plays the real game by touches, as a player would. Each turn it reads the rules
// engine (board, tray, the engine's own fit test), lets PlacementPlanner choose a drop, and
// drags the piece there through the runtime's touch input over several frames: the board layer
// does the lifting, aiming and dropping. In the power buffer it also moves single cells; on the
// result screens and the rate prompt it presses the buttons. It never calls a placement
// operation itself, so what it exercises is the game's input path.
//
// Deterministic for a seed (its own random source; the game's stays untouched). Main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "base/Types.h"

namespace vt {
class Button;
class HeadlessRuntime;
class Scene;
}  // namespace vt

class PlayBaseLayer;
class PlayCoreLayer;
class PlayScene;
class PlayStatsLayer;

class AutoPlayer {
public:
    // Steps one frame; false ends the run (frame limit, broken invariant, quit).
    using StepFrame = std::function<bool()>;
    // Told each finished game: its number (from 1), its score and the best score.
    using GameObserver = std::function<void(long game, int score, int best)>;

    // `runtime` must outlive the player.
    AutoPlayer(vt::HeadlessRuntime& runtime, std::uint64_t seed, StepFrame step);

    void setGameObserver(GameObserver observer) { gameObserver_ = std::move(observer); }

    enum class Outcome { Done, RunEnded, Stuck };
    // Plays until `games` games have ended (no limit: until the run ends). Stuck when the game
    // made no progress for a minute of frames (logged).
    Outcome play(std::optional<long> games);

    long gamesPlayed() const { return games_; }
    long totalScore() const { return totalScore_; }
    int bestScore() const { return bestScore_; }
    long framesStepped() const { return frames_; }
    // Gestures whose pick-up or aim the board layer did not follow as planned.
    long misses() const { return misses_; }

private:
    bool step();
    bool stepFrames(int count);
    bool isStuck() const;
    void noteProgress();

    bool playTurn(PlayScene* scene);
    bool readyForTurn(const PlayScene* scene) const;
    bool movePiece(PlayCoreLayer* layer, int slot, int index);
    bool moveCell(PlayCoreLayer* layer, int from, int to);
    // A single-cell move (from, to) for the power buffer, when one is worth making now.
    std::optional<std::pair<int, int>> chooseCellMove(bool required);
    // Down at `from`, one move a frame along the line to `to`, then `beforeRelease`, then up.
    bool drag(vt::Vec2 from, vt::Vec2 to, const std::function<bool()>& pickedUp,
              const std::function<void()>& beforeRelease);

    bool onResultScreen(vt::Scene* scene, PlayBaseLayer* layer);
    bool closeRatePrompt(PlayScene* scene);
    bool closeStatsPage(PlayStatsLayer* page);
    // Waits until `button` can be hit, then taps its centre; false when the run ended.
    bool tapWhenReady(vt::Button* button);

    int randomInt(int lo, int hi);

    vt::HeadlessRuntime& runtime_;
    StepFrame step_;
    GameObserver gameObserver_;
    std::mt19937_64 random_;
    long games_ = 0;
    long totalScore_ = 0;
    int bestScore_ = 0;
    long frames_ = 0;
    long misses_ = 0;
    long lastProgressFrame_ = 0;
    int cellMovesInARow_ = 0;
    bool resultCounted_ = false;
};
