// The settings store against a real folder: persistence, first run, files it cannot read, and
// writes left to the background writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../WasmSkip.h"
#include "AllocationCounter.h"
#include "base/Log.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"
#include "storage/UserDefault.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own and a store freshly loaded from it, with log lines collected
// in memory. The store, the file utilities and the log are shared by the whole process, so
// whatever SetUp changes in them TearDown must put back, or the next test starts from this one's
// state.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep test programs that run side by side out of each
        // other's folder.
        dir = fs::temp_directory_path() /
              ("vantrel-settings-" + std::to_string(::getpid()) + "-" + info->name());
        // A run that was killed may have left this folder behind; a settings file in it would make
        // the first-run check fail.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(FileUtils::getInstance()->setWritablePath(dir.string()));
        Log::setQuiet(true);
        Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        settings = UserDefault::getInstance();
        // The store outlives the tests, so it still holds earlier values until it reads the folder
        // chosen above.
        settings->reload();
    }

    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture is destroyed.
        Log::setSink(nullptr);
        Log::setQuiet(false);
        FileUtils::getInstance()->reset();
        // Runs after the path is reset, so that the store drops this test's values instead of
        // reading them once more.
        settings->reload();
        fs::remove_all(dir);
    }

    fs::path file() const { return dir / UserDefault::FILE_NAME; }
    fs::path backup() const { return dir / (std::string(UserDefault::FILE_NAME) + ".bad"); }

    void writeFile(const fs::path& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the caller's next step. Binary mode keeps the bytes exactly as given, which the
        // comparisons with the backup need.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Looks for the part anywhere in the lines collected since SetUp, or since the test last
    // cleared them.
    bool logged(const std::string& part) const {
        for (const auto& line : logLines) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    fs::path dir;
    UserDefault* settings = nullptr;
    std::vector<std::string> logLines;
};

TEST_F(UserDefaultTest, FirstRunGivesDefaultsAndFlushedValuesSurviveAReload) {
    EXPECT_TRUE(settings->isFirstRun());
    EXPECT_EQ(settings->getIntegerForKey("best", 7), 7);
    settings->setIntegerForKey("best", 1200);
    settings->setIntegerForKey("mute", 1);
    settings->setIntegerForKey("negative", -5);
    settings->setIntegerForKey("best", 1300);  // the last value wins
    ASSERT_TRUE(settings->flush());
    EXPECT_TRUE(settings->isFirstRun());  // about how this run started, not the file now

    settings->reload();
    EXPECT_FALSE(settings->isFirstRun());
    EXPECT_EQ(settings->getIntegerForKey("best", 0), 1300);
    EXPECT_EQ(settings->getIntegerForKey("mute", 0), 1);
    EXPECT_EQ(settings->getIntegerForKey("negative", 0), -5);
    EXPECT_EQ(settings->getIntegerForKey("missing", 3), 3);
}

TEST_F(UserDefaultTest, ChangesWithoutFlushAreNotOnDisk) {
    settings->setIntegerForKey("coins", 10);
    ASSERT_TRUE(settings->flush());
    settings->setIntegerForKey("coins", 99);
    // Reloading without a flush drops the 99 held in memory and brings back the 10 from the file.
    settings->reload();
    EXPECT_EQ(settings->getIntegerForKey("coins", 0), 10);
}

TEST_F(UserDefaultTest, WrittenFileIsPlainJson) {
    settings->setIntegerForKey("b", 2);
    settings->setIntegerForKey("a", 1);
    ASSERT_TRUE(settings->flush());
    std::string text = readFile(file());
    // Removing spaces and line breaks leaves the indentation free to change. The keys are set as
    // b, a and expected as a, b, so their sorted order is part of the check.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_EQ(text, R"({"a":1,"b":2})");
}

TEST_F(UserDefaultTest, UnreadableFileIsKeptAsACopyAndReadableKeysStay) {
    struct Case {
        const char* name;
        std::string text;
        int keptValue;  // value of "good" after loading, -1 when nothing is readable
        const char* logPart;
    };
    const Case cases[] = {
        {"broken JSON", R"({"good": 1, "best": )", -1, "not valid JSON"},
        {"trailing garbage", R"({"good": 1} x)", -1, "not valid JSON"},
        {"array root", R"([1, 2, 3])", -1, "does not hold an object"},
        {"string value", R"({"good": 4, "best": "lots"})", 4, "'best' is not an integer"},
        {"fraction", R"({"good": 5, "best": 2.5})", 5, "'best' is not an integer"},
        {"too large", R"({"good": 6, "best": 9999999999})", 6, "'best' is not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        // Without this the copy from the case before would still be there, and the comparison
        // below would not show that this load made one.
        fs::remove(backup());
        writeFile(file(), c.text);
        settings->reload();

        EXPECT_FALSE(settings->isFirstRun());
        EXPECT_TRUE(logged(c.logPart));
        EXPECT_EQ(settings->getIntegerForKey("good", -1), c.keptValue);
        // The key is cut off, of the wrong type or absent in these texts, so the caller's default
        // comes back.
        EXPECT_EQ(settings->getIntegerForKey("best", -1), -1);
        EXPECT_EQ(readFile(backup()), c.text);

        // Saving now replaces the bad file with a good one; the copy stays as it was.
        settings->setIntegerForKey("best", 10);
        ASSERT_TRUE(settings->flush());
        settings->reload();
        EXPECT_EQ(settings->getIntegerForKey("best", -1), 10);
        // A key that survived the load is written back with the new one: the "fraction" case still
        // gives 5 here. Where nothing was readable the key stays absent and gives -1.
        EXPECT_EQ(settings->getIntegerForKey("good", -1), c.keptValue);
        EXPECT_EQ(readFile(backup()), c.text);
    }
}

TEST_F(UserDefaultTest, UnreadableFileIsNotReplacedWhenItsCopyCannotBeMade) {
    const std::string bad = "{not json";
    writeFile(file(), bad);
    // The inner folder makes the blocking one non-empty, so a plain remove or rename cannot clear
    // it out of the way.
    fs::create_directories(backup() / "in-the-way");  // a folder where the copy should go
    settings->reload();
    settings->setIntegerForKey("best", 10);
    // The damaged text exists nowhere else at this point, so the flush has to fail rather than
    // replace it.
    EXPECT_FALSE(settings->flush());
    EXPECT_EQ(readFile(file()), bad);

    fs::remove_all(backup());  // once the copy can be made, saving works again
    // No value is set again: the 10 from before the failed flush must still be waiting to be
    // saved.
    EXPECT_TRUE(settings->flush());
    EXPECT_EQ(readFile(backup()), bad);
    settings->reload();
    EXPECT_EQ(settings->getIntegerForKey("best", -1), 10);
}

TEST_F(UserDefaultTest, EmptyFileStartsEmptyWithoutFirstRun) {
    writeFile(file(), "");
    settings->reload();
    // An empty file still counts as an earlier run; it is the file's presence that decides, not
    // its content.
    EXPECT_FALSE(settings->isFirstRun());
    EXPECT_EQ(settings->getIntegerForKey("best", 3), 3);
    EXPECT_TRUE(logged("empty or unreadable"));
}

TEST_F(UserDefaultTest, ASettingsFileThatIsNoFileIsNamedInTheLogAndReplacedByAFlush) {
    fs::create_directories(dir / "elsewhere");
    const std::pair<const char*, fs::path> cases[] = {
        {"a link to a device", "/dev/zero"},
        {"a link to a folder", dir / "elsewhere"},
        {"a link to nothing", dir / "missing"},
    };
    for (const auto& [what, target] : cases) {
        SCOPED_TRACE(what);
        // Removes the link itself, not its target. In later rounds it removes the regular file
        // that the previous flush left.
        fs::remove(file());
        fs::create_symlink(target, file());
        logLines.clear();
        settings->reload();
        EXPECT_TRUE(logged(std::string("UserDefault.json is ") + what));
        EXPECT_EQ(settings->getIntegerForKey("best", 3), 3);
        settings->setIntegerForKey("best", 4);
        ASSERT_TRUE(settings->flush());
        // symlink_status does not follow links. A flush that wrote through the link to nothing
        // would create the target and leave the link, which a plain status check would accept.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
        settings->reload();
        EXPECT_EQ(settings->getIntegerForKey("best", 3), 4);
    }
    // The targets are as they were, so the flushes replaced the links and wrote nothing through
    // them.
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST_F(UserDefaultTest, FlushFailureIsReportedAndKeepsWhatIsThere) {
    // A folder in the way of the settings file: the replace fails, even for root.
    fs::create_directories(file() / "keep-me");
    settings->reload();
    settings->setIntegerForKey("best", 2);
    EXPECT_FALSE(settings->flush());
    EXPECT_TRUE(fs::exists(file() / "keep-me"));
    EXPECT_TRUE(logged("could not save settings"));
}

TEST_F(UserDefaultTest, ABackgroundFlushWritesOnTheWritersThreadOrAtOnceWithoutIt) {
    VANTREL_SKIP_ON_WASM("threads");
    settings->setIntegerForKey("lines", 7);
    ASSERT_TRUE(settings->flushInBackground());  // no worker: written now
    // The search text has a space after the colon, so it relies on the layout the store writes.
    EXPECT_NE(readFile(file()).find("\"lines\": 7"), std::string::npos);

    FileWriter* writer = FileWriter::getInstance();
    writer->start();
    // Holding the worker keeps the job in the queue, so the queue length and the old file content
    // can be checked without a race.
    writer->hold(true);
    settings->setIntegerForKey("lines", 9);
    ASSERT_TRUE(settings->flushInBackground());
    EXPECT_EQ(writer->queuedJobs(), 1u) << "left to the worker";
    EXPECT_NE(readFile(file()).find("\"lines\": 7"), std::string::npos);
    writer->hold(false);
    writer->stop();
    // Read only after stop(), when the queued document with 9 has reached the disk.
    settings->reload();
    EXPECT_EQ(settings->getIntegerForKey("lines", 0), 9);
}

TEST_F(UserDefaultTest, BackgroundFlushesFasterThanTheDiskKeepOneSettingsDocumentInLine) {
    VANTREL_SKIP_ON_WASM("threads");
    FileWriter* writer = FileWriter::getInstance();
    writer->start();
    writer->hold(true);
    const std::string game = (dir / "game.json").string();
    // The game's saves and the settings alternate, as a clear's save and its statistics do.
    for (int i = 1; i <= 5; ++i) {
        writer->write(game, "{\"n\": " + std::to_string(i) + "}", FileWriter::Mode::Replace);
        settings->setIntegerForKey("lines", i);
        ASSERT_TRUE(settings->flushInBackground());
    }
    // Ten requests leave three jobs, so repeated saves of one file are folded together and the
    // queue does not grow with the number of rounds.
    EXPECT_EQ(writer->queuedJobs(), 3u) << "the first settings document, then the game's newest";
    writer->hold(false);
    writer->flush();  // the later values follow the first document before flush returns
    EXPECT_EQ(writer->queuedJobs(), 0u);
    settings->reload();
    // The settings document in line was made when the value was 1; reading 5 shows that the later
    // values were written too.
    EXPECT_EQ(settings->getIntegerForKey("lines", 0), 5);
    EXPECT_EQ(readFile(game), "{\"n\": 5}");
    writer->stop();
}

TEST_F(UserDefaultTest, AFlushMadeWhileABackgroundWriteWaitsIsTheLastWord) {
    FileWriter* writer = FileWriter::getInstance();
    writer->start();
    writer->hold(true);
    settings->setIntegerForKey("rewards", 1);
    ASSERT_TRUE(settings->flushInBackground());
    // Another thread's reward, flushed at once while the older document still waits its turn.
    settings->setIntegerForKey("rewards", 2);
    ASSERT_TRUE(settings->flush());
    writer->hold(false);
    // The waiting document holds 1 and gets its turn only after 2 is on disk. It must not put the
    // older value back, whatever the order of the two writes.
    writer->stop();  // the older document is written now
    settings->reload();
    EXPECT_EQ(settings->getIntegerForKey("rewards", 0), 2);
}

TEST_F(UserDefaultTest, ABackgroundFlushThatFailsIsLoggedWhenItsResultComesBack) {
    fs::create_directories(file() / "keep-me");
    settings->reload();
    FileWriter* writer = FileWriter::getInstance();
    writer->start();
    settings->setIntegerForKey("best", 2);
    EXPECT_TRUE(settings->flushInBackground()) << "handed over";
    // The failure is known only after the worker has tried the write, so the log is checked after
    // this call and not before.
    writer->stop();  // delivers the result
    EXPECT_TRUE(logged("could not save settings"));
    EXPECT_TRUE(fs::exists(file() / "keep-me"));
}

// The statistics are set and flushed at every clear: once the store holds their keys (longer
// than a string holds in place), neither the main thread nor the writer's allocates for that.
TEST_F(UserDefaultTest, SettingHeldKeysAndFlushingInTheBackgroundAllocatesNothing) {
    VANTREL_SKIP_ON_WASM("threads");
    FileWriter* writer = FileWriter::getInstance();
    writer->start();
    const char* keys[] = {"statsLinesCleared", "statsGamesPlayed", "statsLongestGame"};
    // Waiting for the writer at the end keeps the whole of a round's work, on both threads, inside
    // the stretch being counted.
    auto round = [&](int value) {
        for (const char* key : keys) settings->setIntegerForKey(key, value);
        EXPECT_TRUE(settings->flushInBackground());
        writer->flush();
    };
    // These rounds run before the counter exists: the first one adds the keys, which may allocate.
    round(1);
    round(2);
    // The default counter covers all threads, so the writer's allocations would show up as well.
    AllocationCounter counter;
    // Values go from 3000 to 9000. Each has three digits more than in the warm-up, so the document
    // grows by nine bytes in the first counted round, and that growth must not allocate either.
    for (int value = 3; value < 10; ++value) round(value * 1000);
    EXPECT_EQ(counter.count(), 0u);
    writer->stop();
    EXPECT_EQ(readFile(file()),
              "{\n    \"statsGamesPlayed\": 9000,\n    \"statsLinesCleared\": 9000,\n    "
              "\"statsLongestGame\": 9000\n}\n");
}

TEST_F(UserDefaultTest, ValuesFromAnotherFolderNeverOverwriteTheSettingsHere) {
    // Something read the settings before the runtime chose the real folder.
    const fs::path early = dir / "early";
    ASSERT_TRUE(FileUtils::getInstance()->setWritablePath(early.string()));
    // The test does not create this folder itself and a file stream would not, so it relies on
    // setWritablePath having done so.
    writeFile(early / UserDefault::FILE_NAME, R"({"best": 1})");
    settings->reload();
    EXPECT_EQ(settings->getIntegerForKey("best", 0), 1);

    writeFile(file(), R"({"best": 500})");
    ASSERT_TRUE(FileUtils::getInstance()->setWritablePath(dir.string()));
    // There is no reload between the change of folder and this read. The getter has to notice the
    // new folder by itself, or it would answer 1.
    EXPECT_EQ(settings->getIntegerForKey("best", 0), 500);
    settings->setIntegerForKey("coins", 3);
    ASSERT_TRUE(settings->flush());
    settings->reload();
    // The flush kept the 500 that was already here and added the coins; the 1 from the early
    // folder did not come along.
    EXPECT_EQ(settings->getIntegerForKey("best", 0), 500);
    EXPECT_EQ(settings->getIntegerForKey("coins", 0), 3);
}

}  // namespace
}  // namespace vt::test
