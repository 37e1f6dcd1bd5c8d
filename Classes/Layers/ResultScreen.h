#pragma once
// What the game-over and new-best screens share: the score texts, the three bridge buttons and
// the reset at the start of a restart.
#include <functional>
#include <string>

class PlayBaseLayer;

namespace vt {
class Label;
}

namespace ResultScreen {

// Decimal, no grouping, a minus sign for negative values.
std::string scoreText(int score);
// Sets the label's text when there is a label.
void showScore(vt::Label* label, int score);
void share();
void rank();
void rate();
// Stops all effects, plays the replay sound and restarts the music (unless muted), resets the
// rules engine's game.
void resetGameData();
// Plays the layer's timeline and runs `done` when it ends; without the layer or that timeline
// (a damaged layout) `done` runs at once, so the screen still moves on.
void playTimelineThen(PlayBaseLayer* layer, const std::string& name, std::function<void()> done);
// A screen's entrance: its controls come alive when the timeline has ended.
void playEntrance(PlayBaseLayer* layer, const std::string& name);

}  // namespace ResultScreen
