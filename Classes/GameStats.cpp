/*
 * Keeps the figures in memory and moves them to and from the settings store. Code that reads or
 * changes a figure calls figures() first, which loads the store once, so a change is not made on
 * top of values still unread. The note calls and abandonGame() only raise flags: `unsaved` for a
 * change that can wait, `urgent` as well for one the next persist() must write. recordGame()
 * writes at once, and writeToStore() clears both flags.
 */
#include "GameStats.h"

#include <algorithm>
#include <climits>
#include <string>

#include "GameEngine.h"
#include "base/Log.h"
#include "storage/UserDefault.h"

namespace {

// The store takes ints, so the score total is split in two: 2345678901 is kept as 345678901 and 2
// billions.
constexpr long long kBillion = 1000000000LL;
// The combo count stops at 6.
constexpr int kComboLimit = 6;

// A stored figure within [0, limit]; anything else is logged and read as 0.
int readFigure(vt::UserDefault* store, const char* key, int limit) {
    const int value = store->getIntegerForKey(key, 0);
    if (value >= 0 && value <= limit)
        return value;
    vt::log("GameStats: %s = %d cannot be; read as 0", key, value);
    return 0;
}

// The sum is made in long long, since INT_MAX + 1 in int would be undefined; here it stays at
// INT_MAX.
int saturatingAdd(int a, int b) {
    return static_cast<int>(std::min<long long>(static_cast<long long>(a) + b, INT_MAX));
}

// Counts from 0 for the newest score, while the keys count from 1: recentKey(0) gives
// "statsRecent1".
std::string recentKey(int newest) {
    return GameStats::kRecentPrefix + std::to_string(newest + 1);
}

}  // namespace

const GameStats::Figures& GameStats::figures() {
    if (!loaded)
        load();
    return values;
}

int GameStats::averageScore() {
    const Figures& f = figures();
    return f.gamesPlayed > 0 ? static_cast<int>(f.totalScore / f.gamesPlayed) : 0;
}

// Replaces whatever is in memory, so changes not yet written are dropped along with their flags. A
// figure that was refused is corrected in the store only by the next write.
void GameStats::load() {
    loaded = true;
    urgent = unsaved = false;
    vt::UserDefault* store = vt::UserDefault::getInstance();
    Figures f;
    f.gamesPlayed = readFigure(store, kGamesPlayed, INT_MAX);
    f.totalScore = readFigure(store, kScoreTotal, static_cast<int>(kBillion - 1)) +
                   kBillion * readFigure(store, kScoreBillions, INT_MAX);
    f.bestScore = readFigure(store, kBestScore, GameEngine::SCORE_LIMIT);
    f.bestCombo = readFigure(store, kBestCombo, kComboLimit);
    f.linesCleared = readFigure(store, kLinesCleared, INT_MAX);
    f.longestGame = readFigure(store, kLongestGame, INT_MAX);
    f.gamePieces = readFigure(store, kGamePieces, INT_MAX);
    lastGame = readFigure(store, kLastGame, INT_MAX);
    // Newest first in the store, oldest first here; the list ends at the first missing score.
    int newestFirst[RECENT_COUNT] = {};
    // The default of -1 tells a missing key from a real score of 0.
    for (int i = 0; i < RECENT_COUNT; ++i) {
        const std::string key = recentKey(i);
        const int score = store->getIntegerForKey(key, -1);
        if (score == -1)
            break;
        if (score < 0 || score > GameEngine::SCORE_LIMIT) {
            vt::log("GameStats: %s = %d cannot be; the older scores are left out", key.c_str(), score);
            break;
        }
        newestFirst[f.recentCount++] = score;
    }
    // Stored scores 30, 20, 10 become 10, 20, 30 here.
    for (int i = 0; i < f.recentCount; ++i) f.recent[i] = newestFirst[f.recentCount - 1 - i];
    values = f;
}

void GameStats::notePlacement() {
    // Called for its loading alone: a load after the change would overwrite it.
    figures();
    values.gamePieces = saturatingAdd(values.gamePieces, 1);
    // Not urgent, so a placement by itself causes no write until persist(true) or another figure's
    // write carries it along.
    unsaved = true;
}

void GameStats::noteLines(int lines) {
    if (lines <= 0)
        return;
    figures();
    values.linesCleared = saturatingAdd(values.linesCleared, lines);
    urgent = unsaved = true;
}

void GameStats::noteCombo(int combo) {
    figures();
    combo = std::clamp(combo, 0, kComboLimit);
    if (combo <= values.bestCombo)
        return;
    values.bestCombo = combo;
    urgent = unsaved = true;
}

int GameStats::nextGameSerial() {
    figures();
    return lastGame < INT_MAX ? lastGame + 1 : 1;
}

bool GameStats::hasCounted(int serial) {
    figures();
    // lastGame is 0 until a game is counted, so without the first test a game with no serial would
    // seem counted already.
    return serial > 0 && serial == lastGame;
}

void GameStats::recordGame(int score, int best, int serial) {
    figures();
    if (serial > 0)
        lastGame = serial;
    score = std::clamp(score, 0, GameEngine::SCORE_LIMIT);
    best = std::clamp(best, 0, GameEngine::SCORE_LIMIT);
    values.gamesPlayed = saturatingAdd(values.gamesPlayed, 1);
    values.totalScore += score;
    values.bestScore = std::max({values.bestScore, score, best});
    // Must come before gamePieces is cleared, as that count is the length of the game just
    // finished.
    values.longestGame = std::max(values.longestGame, values.gamePieces);
    values.gamePieces = 0;
    if (values.recentCount == RECENT_COUNT) {
        // Brings the oldest score to the last place, where the new one overwrites it; the rest
        // move one place down.
        std::rotate(values.recent.begin(), values.recent.begin() + 1, values.recent.end());
        values.recent[RECENT_COUNT - 1] = score;
    } else {
        values.recent[values.recentCount++] = score;
    }
    writeToStore();
}

void GameStats::abandonGame() {
    figures();
    if (values.gamePieces == 0)
        return;
    values.gamePieces = 0;
    urgent = unsaved = true;
}

void GameStats::persist(bool anyChange) {
    // After reload() the flags may still be set while the values are stale; testing `loaded` keeps
    // those from being written over the store.
    if (!loaded || !(urgent || (anyChange && unsaved)))
        return;
    writeToStore();
    // On the writer's thread, after the board's save that settles the same clear: a clear's end
    // does not wait for the disk.
    vt::UserDefault::getInstance()->flushInBackground();
}

void GameStats::writeToStore() {
    vt::UserDefault* store = vt::UserDefault::getInstance();
    const auto held = store->lock();
    // The upper bound is what the two stored ints can carry: the quotient by a billion stays
    // within INT_MAX.
    const long long total = std::clamp<long long>(values.totalScore, 0, kBillion * INT_MAX);
    store->setIntegerForKey(kGamesPlayed, values.gamesPlayed);
    store->setIntegerForKey(kScoreTotal, static_cast<int>(total % kBillion));
    store->setIntegerForKey(kScoreBillions, static_cast<int>(total / kBillion));
    store->setIntegerForKey(kBestScore, values.bestScore);
    store->setIntegerForKey(kBestCombo, values.bestCombo);
    store->setIntegerForKey(kLinesCleared, values.linesCleared);
    store->setIntegerForKey(kLongestGame, values.longestGame);
    store->setIntegerForKey(kGamePieces, values.gamePieces);
    if (lastGame > 0)
        store->setIntegerForKey(kLastGame, lastGame);
    // The reverse of the order in memory: with three scores, recent[2] goes to "statsRecent1".
    for (int i = 0; i < values.recentCount; ++i)
        store->setIntegerForKey(recentKey(i), values.recent[values.recentCount - 1 - i]);
    urgent = unsaved = false;
}
