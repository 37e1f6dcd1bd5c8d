// The statistics in the settings store: what a finished game adds, the last ten scores, totals
// beyond what one stored integer holds, and stored values no game could give.
#include <fstream>

#include "GameEngineTestSupport.h"
#include "GameStats.h"
#include "base/Log.h"
#include "storage/UserDefault.h"

namespace enginetest {
namespace {

// Adds log capture to the engine set-up, so a test can tell whether loading the statistics
// complained about a stored value. The base fixture gives each test its own data folder, which
// keeps one test's settings file out of the next.
class StatsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Installed after the base set-up, so lines logged while the engine starts do not land in
        // logs.
        vt::Log::setSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        // The sink holds this fixture's pointer, so it is detached before anything it writes to
        // goes away.
        vt::Log::setSink(nullptr);
        EngineTest::TearDown();
    }
    // The settings file as given, read again as a new start reads it.
    void storeHolds(const std::string& json) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // reload reads it.
        std::ofstream(vt::UserDefault::getFilePath()) << json;
        vt::UserDefault::getInstance()->reload();
    }
    // Figures as a new start reads them from what was flushed.
    GameStats::Figures readBack() {
        // Reloading replaces what the store holds in memory, so a figure that was never flushed
        // does not show up here.
        vt::UserDefault::getInstance()->reload();
        GameStats fresh;
        return fresh.figures();
    }
    // Matches part of a line, so a test depends on the key that is named and not on the full
    // wording.
    bool logged(const std::string& part) const {
        for (const auto& line : logs)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> logs;
};

// Only the first recentCount entries are scores. They run from oldest to newest, the reverse of
// the stored keys, where statsRecent1 is the newest.
std::vector<int> recentOf(const GameStats::Figures& f) {
    return {f.recent.begin(), f.recent.begin() + f.recentCount};
}

TEST_F(StatsTest, AFinishedGameAddsOneGameItsScoreAndItsPieces) {
    // Stored newest first, 200 then 100 load as {100, 200}, and the new 71 goes to the end.
    storeHolds(
        R"({"statsGamesPlayed": 2, "statsScoreTotal": 300, "statsBestScore": 250, "statsLinesCleared": 7,
                   "statsBestCombo": 2, "statsLongestGame": 12, "statsRecent1": 200, "statsRecent2": 100,
                   "statsGamePieces": 11})");
    GameStats stats;
    // Two landings on top of the stored 11 make 13 pieces, which beats the stored longest game of
    // 12 once the game is recorded.
    stats.notePlacement();
    stats.notePlacement();
    stats.noteLines(3);
    stats.noteCombo(1);  // below the best: kept
    // The total becomes 300 + 71 = 371, while 71 leaves the best score of 250 alone. Recording
    // also sets the running piece count back to 0.
    stats.recordGame(71, 0);
    vt::UserDefault::getInstance()->flush();
    // The same figures must hold in the live object and in one built from the flushed store.
    for (const GameStats::Figures& f : {stats.figures(), readBack()}) {
        EXPECT_EQ(f.gamesPlayed, 3);
        EXPECT_EQ(f.totalScore, 371);
        EXPECT_EQ(f.bestScore, 250);
        EXPECT_EQ(f.linesCleared, 10);
        EXPECT_EQ(f.bestCombo, 2);
        EXPECT_EQ(f.longestGame, 13);
        EXPECT_EQ(f.gamePieces, 0);
        EXPECT_EQ(recentOf(f), (std::vector<int>{100, 200, 71}));
    }
    // 371 / 3 is 123.67, cut to a whole number.
    EXPECT_EQ(stats.averageScore(), 123);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(StatsTest, TheChartKeepsTheLastTenScoresAndTotalsPassABillion) {
    storeHolds("{}");
    GameStats stats;
    EXPECT_EQ(stats.averageScore(), 0) << "no game yet";
    // Games 1 to 11 score 10 to 110, together 660. The twelfth and the two after the loop score
    // the limit, which gives 14 games and three limits in the total.
    for (int i = 1; i <= 12; ++i) stats.recordGame(i == 12 ? GameEngine::SCORE_LIMIT : i * 10, 0);
    stats.recordGame(GameEngine::SCORE_LIMIT, 0);
    stats.recordGame(GameEngine::SCORE_LIMIT, 0);
    vt::UserDefault::getInstance()->flush();
    const GameStats::Figures f = readBack();
    EXPECT_EQ(f.gamesPlayed, 14);
    // The long long factor keeps the product from overflowing an int.
    EXPECT_EQ(f.totalScore, 660 + 3LL * GameEngine::SCORE_LIMIT);
    EXPECT_EQ(f.bestScore, GameEngine::SCORE_LIMIT);
    // Of 14 games the first four, 10 to 40, have dropped out.
    EXPECT_EQ(recentOf(f), (std::vector<int>{50, 60, 70, 80, 90, 100, 110, GameEngine::SCORE_LIMIT,
                                             GameEngine::SCORE_LIMIT, GameEngine::SCORE_LIMIT}));
    // Key 1 is the newest score and key 10 the oldest kept. The default of -1 would show a key
    // that was not written.
    EXPECT_EQ(vt::UserDefault::getInstance()->getIntegerForKey("statsRecent1", -1), GameEngine::SCORE_LIMIT);
    EXPECT_EQ(vt::UserDefault::getInstance()->getIntegerForKey("statsRecent10", -1), 50);
}

TEST_F(StatsTest, ValuesNoGameCouldGiveAreReadAsNothingWithALogLine) {
    struct Case {
        const char* stored;  // members added to an otherwise sound store
        const char* key;     // the one the log line names
        int gamesPlayed, bestScore, bestCombo;
        long long totalScore;
        std::vector<int> recent;
    };
    // Each row spoils one value of a store that otherwise gives 2 games, best 90, combo 3, total
    // 150 and scores {50, 100}. Only the spoiled figure falls back, so a negative game count does
    // not cost the player the total.
    const Case cases[] = {
        {R"("statsGamesPlayed": -3)", "statsGamesPlayed", 0, 90, 3, 150, {50, 100}},
        {R"("statsBestCombo": 9)", "statsBestCombo", 2, 90, 0, 150, {50, 100}},
        {R"("statsBestScore": 1000000000)", "statsBestScore", 2, 0, 3, 150, {50, 100}},
        {R"("statsScoreTotal": 1000000000)", "statsScoreTotal", 2, 90, 3, 0, {50, 100}},
        {R"("statsScoreBillions": -1)", "statsScoreBillions", 2, 90, 3, 150, {50, 100}},
        // A damaged score ends the list there: the older ones are not trusted.
        {R"("statsRecent1": -5)", "statsRecent1", 2, 90, 3, 150, {}},
        {R"("statsRecent2": 2000000000)", "statsRecent2", 2, 90, 3, 150, {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Without this, a line from an earlier row could satisfy the check below.
        logs.clear();
        // The spoiled member comes last. Where its key is already present, the expectations rely
        // on the later of the two values being the one read.
        storeHolds(std::string(R"({"statsGamesPlayed": 2, "statsScoreTotal": 150, "statsBestScore": 90,
                                   "statsBestCombo": 3, "statsRecent1": 100, "statsRecent2": 50, )") +
                   c.stored + "}");
        GameStats stats;
        const GameStats::Figures& f = stats.figures();
        EXPECT_EQ(f.gamesPlayed, c.gamesPlayed);
        EXPECT_EQ(f.bestScore, c.bestScore);
        EXPECT_EQ(f.bestCombo, c.bestCombo);
        EXPECT_EQ(f.totalScore, c.totalScore);
        EXPECT_EQ(recentOf(f), c.recent);
        EXPECT_TRUE(logged(std::string("GameStats: ") + c.key)) << "no log line names " << c.key;
        // The next game starts from the sane values, and the store is mended with it.
        stats.recordGame(10, 0);
        vt::UserDefault::getInstance()->flush();
        // For the row with -3 games this is 0 + 1 = 1, for the others 2 + 1 = 3.
        EXPECT_EQ(readBack().gamesPlayed, c.gamesPlayed + 1);
    }
}

TEST_F(StatsTest, AGameIsCountedOnceByItsSerialAndTheNextGameGetsAFreshOne) {
    struct Case {
        const char* stored;  // the last game counted, as the store holds it
        int next;            // the serial a new game gets
        bool logs;
    };
    // A new serial is the last counted one plus one. The largest int has no successor, so
    // numbering starts over at 1 without a log line, while a negative value is logged and read as
    // no game counted. Zero stays free to mean a game without a serial.
    const Case cases[] = {
        {"{}", 1, false},  // settings older than the serials: no game counted yet
        {R"({"statsLastGame": 41})", 42, false},
        {R"({"statsLastGame": 2147483647})", 1, false},
        {R"({"statsLastGame": -4})", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        logs.clear();
        storeHolds(c.stored);
        GameStats stats;
        const int serial = stats.nextGameSerial();
        EXPECT_EQ(serial, c.next);
        EXPECT_EQ(logged("GameStats: statsLastGame"), c.logs);
        EXPECT_FALSE(stats.hasCounted(serial));
        EXPECT_FALSE(stats.hasCounted(0)) << "a game without a serial is never taken as counted";
        // Passing the serial is what marks this game as counted, and the mark has to survive the
        // restart below.
        stats.recordGame(30, 0, serial);
        vt::UserDefault::getInstance()->flush();
        // Read again as the next start reads the store.
        vt::UserDefault::getInstance()->reload();
        GameStats restarted;
        EXPECT_TRUE(restarted.hasCounted(serial));
        EXPECT_EQ(restarted.figures().gamesPlayed, 1);
        const int following = restarted.nextGameSerial();
        EXPECT_NE(following, serial);
        EXPECT_FALSE(restarted.hasCounted(following));
    }
}

TEST_F(StatsTest, ALeftGameStartsItsPiecesAgainAndKeepsItsLines) {
    storeHolds(R"({"statsLongestGame": 5})");
    GameStats stats;
    // Eight pieces would beat the stored longest game of 5, but abandoning the game drops them
    // without comparing.
    for (int i = 0; i < 8; ++i) stats.notePlacement();
    stats.noteLines(2);
    stats.abandonGame();
    // The cleared lines are a change that persist writes without being forced, unlike a piece
    // count on its own.
    stats.persist();
    GameStats::Figures f = readBack();
    EXPECT_EQ(f.gamePieces, 0);
    EXPECT_EQ(f.linesCleared, 2);
    EXPECT_EQ(f.gamesPlayed, 0) << "a game left by replay is not a game played";
    EXPECT_EQ(f.longestGame, 5);
}

TEST_F(StatsTest, PiecesAloneWaitForTheBackgroundToReachTheStore) {
    storeHolds("{}");
    GameStats stats;
    stats.notePlacement();
    stats.persist();
    EXPECT_EQ(readBack().gamePieces, 0) << "a plain landing writes no settings";
    // The piece is still held by stats although the store was reloaded in between, so forcing the
    // write saves a count of 1.
    stats.persist(true);
    EXPECT_EQ(readBack().gamePieces, 1);
}

}  // namespace
}  // namespace enginetest
