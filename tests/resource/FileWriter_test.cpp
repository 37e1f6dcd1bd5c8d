// The background writer: order, merging, failures reported on the calling thread, a flush that
// leaves nothing queued, and whole files when the process is killed while it writes.
#include "resource/FileWriter.h"

#include <gtest/gtest.h>

#include "../WasmSkip.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "ResourceTestSupport.h"

namespace vt {
namespace {

using test::readFile;
using Mode = FileWriter::Mode;

class FileWriterTest : public test::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        writer.start();
    }
    void TearDown() override {
        writer.hold(false);
        writer.stop();
        ResourceTest::TearDown();
    }
    // A `done` that notes which save it belongs to, the thread it ran on and its result.
    FileWriter::Done note(const std::string& name) {
        return [this, name](const std::string& path, bool written) {
            journal.push_back(name + (written ? " written" : " failed"));
            pathsDone.push_back(path);
            onCallingThread &= std::this_thread::get_id() == caller;
        };
    }
    FileWriter& writer = *FileWriter::getInstance();
    std::vector<std::string> journal;
    std::vector<std::string> pathsDone;
    std::thread::id caller = std::this_thread::get_id();
    bool onCallingThread = true;
};

TEST_F(FileWriterTest, KeepsTheOrderAndMergesOnlyTheLastFileInLine) {
    VANTREL_SKIP_ON_WASM("threads");
    const std::string game = scratch / "game.json";
    const std::string settings = scratch / "settings.json";
    writer.hold(true);
    const unsigned long before = writer.filesWritten();
    EXPECT_TRUE(writer.write(game, "1", Mode::Replace, note("game 1")));
    EXPECT_TRUE(writer.write(game, "2", Mode::Replace, note("game 2")));
    EXPECT_EQ(writer.queuedJobs(), 1u) << "a newer document for the last file in line replaces it";
    EXPECT_TRUE(writer.write(settings, "s", Mode::Replace, note("settings")));
    EXPECT_TRUE(writer.write(game, "3", Mode::Replace, note("game 3")));
    // Merging "3" into the first job would put it on disk before the settings asked for earlier.
    EXPECT_EQ(writer.queuedJobs(), 3u);
    EXPECT_FALSE(std::filesystem::exists(game)) << "held: nothing written yet";
    EXPECT_TRUE(journal.empty());

    writer.hold(false);
    writer.flush();
    EXPECT_EQ(writer.queuedJobs(), 0u);
    EXPECT_EQ(writer.filesWritten() - before, 3u);
    EXPECT_EQ(readFile(game), "3");
    EXPECT_EQ(readFile(settings), "s");
    EXPECT_EQ(journal, (std::vector<std::string>{"game 1 written", "game 2 written", "settings written",
                                                 "game 3 written"}));
    EXPECT_EQ(pathsDone, (std::vector<std::string>{game, game, settings, game})) << "each told its file";
    EXPECT_TRUE(onCallingThread);
}

TEST_F(FileWriterTest, FlushWritesWhatTheWorkerHasNotBegun) {
    const std::string game = scratch / "game.json";
    writer.hold(true);
    writer.write(game, "queued before the exit", Mode::Replace, note("game"));
    writer.flush();
    EXPECT_EQ(readFile(game), "queued before the exit");
    EXPECT_EQ(journal, std::vector<std::string>{"game written"});
}

TEST_F(FileWriterTest, AFailureAndItsLogLineComeBackOnTheCallingThread) {
    // A folder where the file should be: the rename fails, the folder stays.
    const std::string blocked = scratch / "game.json";
    std::filesystem::create_directories(blocked + "/inside");
    writer.write(blocked, "x", Mode::Replace, note("game"));
    writer.flush();
    EXPECT_EQ(journal, std::vector<std::string>{"game failed"});
    EXPECT_TRUE(onCallingThread);
    EXPECT_TRUE(logs.contains("cannot replace " + blocked));
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside"));
}

TEST_F(FileWriterTest, AnUnchangedDocumentIsNotWrittenUnlessItsLastWriteFailed) {
    const std::string game = scratch / "game.json";
    writer.write(game, "same", Mode::Replace, note("first"));
    writer.flush();
    const unsigned long written = writer.filesWritten();
    writer.write(game, "same", Mode::ReplaceUnlessSame, note("again"));
    writer.flush();
    EXPECT_EQ(writer.filesWritten(), written) << "the file already held it";
    test::writeFile(game, "edited");
    writer.write(game, "same", Mode::ReplaceUnlessSame, note("after an edit"));
    writer.flush();
    EXPECT_EQ(writer.filesWritten(), written + 1);
    EXPECT_EQ(readFile(game), "same");
    EXPECT_EQ(journal, (std::vector<std::string>{"first written", "again written", "after an edit written"}));
}

TEST_F(FileWriterTest, WithoutAWorkerTheWriteHappensAtOnce) {
    writer.stop();
    const std::string game = scratch / "game.json";
    EXPECT_TRUE(writer.write(game, "now", Mode::Replace, note("game")));
    EXPECT_EQ(readFile(game), "now");
    EXPECT_EQ(journal, std::vector<std::string>{"game written"});
    std::filesystem::create_directories(scratch / "blocked/inside");
    EXPECT_FALSE(writer.write(scratch / "blocked", "x", Mode::Replace, note("blocked")));
    EXPECT_EQ(journal.back(), "blocked failed");
}

// Once its jobs have held a saved game and the settings, the writer allocates nothing on either
// thread for the next saves of the two: queued, merged, skipped as unchanged, written by the
// worker or by a flush.
TEST_F(FileWriterTest, SteadySavesOfTwoFilesAllocateNothingOnAnyThread) {
    VANTREL_SKIP_ON_WASM("threads");
    const std::string game = scratch / "game.json";
    const std::string settings = scratch / "settings.json";
    std::string document(3000, 'g');
    const std::string other(600, 's');
    int written = 0;
    const FileWriter::Done count = [&written](const std::string&, bool ok) { written += ok; };
    auto round = [&](int i) {
        document[0] = static_cast<char>('a' + i % 26);
        // Held: the second document for the game replaces the first in line, and the last one
        // is the same bytes the first write leaves on disk.
        writer.hold(true);
        writer.write(game, document, Mode::Replace, count);
        writer.write(game, document, Mode::Replace, count);
        writer.write(settings, other, Mode::Replace, count);
        writer.write(game, document, Mode::ReplaceUnlessSame, count);
        writer.hold(false);
        writer.flush();
        // The worker writes these as they come.
        document[1] = static_cast<char>('a' + i % 26);
        writer.write(game, document, Mode::Replace, count);
        writer.write(settings, other, Mode::Replace, count);
        writer.flush();
    };
    round(0);
    round(1);
    const unsigned long files = writer.filesWritten();
    AllocationCounter counter;
    for (int i = 2; i < 8; ++i) round(i);
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_EQ(written, 8 * 6);
    EXPECT_EQ(writer.filesWritten() - files, 6u * 4) << "the merged and the unchanged document not written";
    EXPECT_EQ(readFile(game), document);
    EXPECT_EQ(readFile(settings), other);
}

// Saves handed to the writer as fast as the game can, the process killed at random moments:
// the file holds one of the documents, whole, every time.
TEST_F(FileWriterTest, KilledWhileTheWorkerWritesLeavesAWholeFile) {
    VANTREL_SKIP_ON_WASM("fork");
    writer.stop();  // the child starts its own worker after the fork
    const std::string target = scratch / "game.json";
    auto document = [](int i) {
        return "{\"n\":" + std::to_string(i) + ",\"pad\":\"" + std::string(20000 + i % 7, 'p') + "\"}";
    };
    ASSERT_TRUE(files.writeStringToFile(document(0), target));
    std::mt19937 rng(2024);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileWriter::getInstance()->start();
            for (int i = 1;; ++i) {
                FileWriter::getInstance()->write(target, document(i), Mode::Replace);
                FileWriter::getInstance()->deliverResults();
            }
        }
        usleep(std::uniform_int_distribution<int>(2000, 30000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string content = readFile(target);
        const auto digits = content.find(':') + 1;
        const int n = std::atoi(content.c_str() + digits);
        EXPECT_EQ(content, document(n))
            << "round " << round << ": torn file of " << content.size() << " bytes";
    }
}

}  // namespace
}  // namespace vt
