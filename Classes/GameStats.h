#pragma once
// GameStats: the player's statistics over every game, kept in the settings store: games played,
// the score total (for the average), the best score, the best combo, lines cleared, the longest
// game (in pieces placed) and the last ten scores.
//
// A game counts as played when it reaches game over; a game left by the pause menu's replay
// does not, though the lines it cleared and the combo it reached stay counted. Lessons count
// nothing. The figures change in memory as play goes (no allocation: a landing stays cheap) and
// reach the store at the game's save points: lines and combo with the next save of the board
// (written by the background writer, in order after that save), the finished game at game over,
// the running game's pieces with either and when the game goes to the background. Values the store holds that
// no game could give are logged and replaced by a sane default. Main thread only.
//
// Each game carries a serial in its save, and the store remembers the serial of the last game
// counted, written in the same flush as its figures. A game that ends again (resumed after a
// kill that came before its own last save reached the disk) is therefore counted once.
#include <array>

class GameStats {
public:
    static constexpr int RECENT_COUNT = 10;

    struct Figures {
        int gamesPlayed = 0;
        long long totalScore = 0;
        int bestScore = 0;
        int bestCombo = 0;
        int linesCleared = 0;
        int longestGame = 0;  // pieces placed in one game
        // Scores of the last finished games, oldest first; recentCount of them are real.
        std::array<int, RECENT_COUNT> recent{};
        int recentCount = 0;
        // Pieces placed so far in the running game.
        int gamePieces = 0;
    };

    // The figures, read from the store on first use.
    const Figures& figures();
    // The mean score of the games played, rounded down; 0 before the first.
    int averageScore();

    void notePlacement();
    void noteLines(int lines);
    void noteCombo(int combo);
    // The serial for a game that has none yet: one above the last game counted (1 after the
    // int limit), so no counted game's serial comes round again soon.
    int nextGameSerial();
    // Whether the game with `serial` has been counted (0: a game without a serial, never counted).
    bool hasCounted(int serial);
    // A game reached game over with `score`, the game's best score being `best` (which may come
    // from games before the statistics); the store gets every figure and `serial` as the last
    // game counted (the caller flushes).
    void recordGame(int score, int best, int serial = 0);
    // The running game was left without a game over: its pieces start again from 0.
    void abandonGame();

    // Writes the figures into the store and hands it to the background writer when lines, combo
    // or a left game changed them since the last write (`anyChange`: the running game's pieces
    // too).
    void persist(bool anyChange = false);
    // Forgets what was read, so the next use reads the store again (a new data folder).
    void reload() { loaded = false; }
    // Whether the store has been read (figures() reads it when not).
    bool isLoaded() const { return loaded; }

    // The store's keys.
    static constexpr const char* kGamesPlayed = "statsGamesPlayed";
    static constexpr const char* kScoreTotal = "statsScoreTotal";        // below one billion
    static constexpr const char* kScoreBillions = "statsScoreBillions";  // the billions above it
    static constexpr const char* kBestScore = "statsBestScore";
    static constexpr const char* kBestCombo = "statsBestCombo";
    static constexpr const char* kLinesCleared = "statsLinesCleared";
    static constexpr const char* kLongestGame = "statsLongestGame";
    static constexpr const char* kRecentPrefix = "statsRecent";  // statsRecent1 is the newest
    static constexpr const char* kGamePieces = "statsGamePieces";
    static constexpr const char* kLastGame = "statsLastGame";  // absent: no game counted yet

private:
    void load();
    void writeToStore();

    Figures values;
    int lastGame = 0;  // the serial of the last game counted
    bool loaded = false;
    bool urgent = false;   // lines, combo or a left game not yet in the store
    bool unsaved = false;  // anything not yet in the store
};
