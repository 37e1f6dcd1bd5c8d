/*
 * Checks file lookup, whole-file reading, property list parsing and safe replacement of saved
 * files, on real files in a scratch folder. Lookup walks the search paths and then the resource
 * root, and the readers are given names that go through it. Failures are reported by an empty
 * result or false plus a log line, so many tests check both. The last tests force writes to fail
 * or die part-way, in child processes where a limit or a kill would harm the test runner, and then
 * inspect from the parent what is left on disk.
 */
#include <gtest/gtest.h>

#include "../WasmSkip.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <random>

#include "ResourceTestSupport.h"

namespace vt {
namespace {

using test::readFile;
using test::writeFile;

class FileUtilsTest : public test::ResourceTest {};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    const std::string root = scratch.path() + "root/";
    const std::string elsewhere = scratch.path() + "elsewhere/";
    // Each copy holds a different word, so the content read shows which place was searched
    // successfully.
    writeFile(root + "first/pic.png", "first");
    writeFile(root + "second/pic.png", "second");
    writeFile(elsewhere + "pic.png", "absolute");
    writeFile(root + "pic.png", "root");
    writeFile(root + "second/only.txt", "only");
    files.setResourceRoot(root);
    files.addSearchPath("first");
    files.addSearchPath("second/");
    files.addSearchPath(elsewhere);
    files.addSearchPath("first");  // duplicates keep the first position
    // Relative entries stay relative to the root and gain a slash when they lack one; the absolute
    // entry is kept as it is.
    ASSERT_EQ(files.getSearchPaths(), (std::vector<std::string>{"first/", "second/", elsewhere}));

    // Remove the winning copy one at a time: the next place in order must take over.
    const std::pair<std::string, std::string> steps[] = {
        {root + "first/pic.png", "first"},
        {root + "second/pic.png", "second"},
        {elsewhere + "pic.png", "absolute"},
        {root + "pic.png", "root"},
    };
    for (const auto& [path, content] : steps) {
        SCOPED_TRACE(content);
        // Each round deletes the file it has just found, so a lookup that remembered an earlier
        // answer would fail in the next round.
        EXPECT_EQ(files.fullPathForFilename("pic.png"), path);
        EXPECT_EQ(files.getStringFromFile("pic.png"), content);
        std::filesystem::remove(path);
    }
    EXPECT_EQ(files.fullPathForFilename("pic.png"), "");
    EXPECT_FALSE(files.isFileExist("pic.png"));

    EXPECT_EQ(files.fullPathForFilename("only.txt"), root + "second/only.txt");
    EXPECT_EQ(files.fullPathForFilename(root + "second/only.txt"), root + "second/only.txt");
    // A full path is checked as well, not merely echoed back.
    EXPECT_EQ(files.fullPathForFilename(root + "second/none.txt"), "");
    // A folder is not a file.
    EXPECT_EQ(files.fullPathForFilename("second"), "");
    EXPECT_EQ(files.fullPathForFilename(""), "");
}

TEST_F(FileUtilsTest, FullPathsAreAbsoluteEvenFromARelativeRoot) {
    writeFile(scratch / "content/res/plist/game.plist", "x");
    // The current folder belongs to the whole process, so leaving it changed would affect the
    // tests that follow.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path());
    files.setResourceRoot("content");
    files.addSearchPath("res/plist");
    std::string viaSearch = files.fullPathForFilename("game.plist");
    std::string viaRoot = files.fullPathForFilename("res/./plist/../plist/game.plist");
    std::filesystem::current_path(previous);  // before any assertion can return

    // The root was made absolute when it was set, so it still points to the same place after the
    // current folder has changed back.
    EXPECT_EQ(files.getResourceRoot(), scratch / "content/");
    EXPECT_EQ(viaSearch, scratch / "content/res/plist/game.plist");
    // The dot and dot-dot parts are resolved, so one file has one full path whichever way it was
    // asked for.
    EXPECT_EQ(viaRoot, viaSearch);
    // A full path handed out resolves to itself.
    EXPECT_EQ(files.fullPathForFilename(viaSearch), viaSearch);
}

TEST_F(FileUtilsTest, WholeFileReadsKeepEveryByte) {
    // The length is given because the text holds a zero byte: without it the string would end
    // after "a" instead of keeping all six bytes. The line ending and the 0xff byte would show any
    // text conversion.
    std::string binary("a\0b\r\n\xff", 6);
    binary += std::string(100000, 'x');  // larger than one read chunk
    writeFile(scratch / "blob.bin", binary);
    files.setResourceRoot(scratch.path());

    EXPECT_EQ(files.getStringFromFile("blob.bin"), binary);
    std::vector<std::uint8_t> data = files.getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), binary);

    writeFile(scratch / "empty.txt", "");
    EXPECT_EQ(files.getStringFromFile("empty.txt"), "");
    // An empty file and a missing one both read as an empty string; only the log line tells them
    // apart.
    EXPECT_FALSE(logs.contains("empty.txt"));

    EXPECT_EQ(files.getStringFromFile("missing.txt"), "");
    EXPECT_TRUE(files.getDataFromFile("missing.bin").empty());
    EXPECT_TRUE(logs.contains("file not found: missing.txt"));
    EXPECT_TRUE(logs.contains("file not found: missing.bin"));
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsInSlash) {
    // None of the three folders exists yet, so the parents have to be created too.
    const std::string dir = scratch.path() + "a/b/c";
    EXPECT_TRUE(files.setWritablePath(dir));
    EXPECT_EQ(files.getWritablePath(), dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));

    writeFile(scratch / "plainfile", "x");
    // A plain file stands where a folder would be needed, so creation fails whatever rights the
    // user has.
    EXPECT_FALSE(files.setWritablePath(scratch / "plainfile/sub"));
    EXPECT_TRUE(logs.contains("cannot create the writable folder"));

    files.reset();
    // With no path configured, a default is chosen, and it too must exist by the time it is
    // returned.
    std::string fallback = files.getWritablePath();
    EXPECT_EQ(fallback.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(fallback));
}

TEST_F(FileUtilsTest, ReadsNestedPropertyLists) {
    files.setResourceRoot(test::kResourceData);
    ValueMap map = files.getValueMapFromFile("plists/nested.plist");

    EXPECT_EQ(valueForKey(map, "name").asString(), "burst");
    EXPECT_EQ(valueForKey(map, "count").getType(), Value::Type::INTEGER);
    EXPECT_EQ(valueForKey(map, "count").asInt(), -42);
    EXPECT_DOUBLE_EQ(valueForKey(map, "rate").asDouble(), 12.5);
    EXPECT_EQ(valueForKey(map, "on").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(valueForKey(map, "on").asBool());
    EXPECT_FALSE(valueForKey(map, "off").asBool());
    EXPECT_EQ(map.count("blob"), 0u);  // data is skipped
    EXPECT_EQ(valueForKey(map, "empty").getType(), Value::Type::STRING);
    // The eight are name, count, rate, on, off, empty, list and child; the skipped blob leaves no
    // entry behind.
    EXPECT_EQ(map.size(), 8u);

    const ValueVector& list = valueForKey(map, "list").asValueVector();
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1].asString(), "two");
    const ValueVector& deep = valueForKey(list[2].asValueMap(), "deep").asValueVector();
    ASSERT_EQ(deep.size(), 2u);
    EXPECT_FLOAT_EQ(deep[0].asFloat(), 0.25f);
    EXPECT_TRUE(deep[1].asBool());
    EXPECT_EQ(list[3].getType(), Value::Type::VECTOR);
    EXPECT_TRUE(list[3].asValueVector().empty());

    const ValueMap& child = valueForKey(map, "child").asValueMap();
    EXPECT_FLOAT_EQ(valueForKey(child, "x").asFloat(), -1000.0f);
    EXPECT_EQ(valueForKey(child, "label").asString(), "a & b");
}

TEST_F(FileUtilsTest, MalformedPropertyListsGiveAnEmptyMapAndALogLine) {
    // Two kinds of failure are told apart: text that does not parse, including a document cut off
    // before its closing tags, and sound XML whose root is not a plist holding a dict.
    const std::pair<const char*, const char*> cases[] = {
        {"not xml at all", "is not valid XML"},
        {"<plist><dict><key>a</key><string>b</string>", "is not valid XML"},
        {"<plist><array><string>a</string></array></plist>", "with a dict at its root"},
        {"<html><body/></html>", "with a dict at its root"},
        {"", "is not valid XML"},
    };
    int n = 0;
    for (const auto& [text, expectedLog] : cases) {
        SCOPED_TRACE(text);
        std::string name = "bad" + std::to_string(n++) + ".plist";
        writeFile(scratch / name, text);
        // Cleared for each case, so a line logged by an earlier one cannot satisfy the check.
        logs.lines.clear();
        EXPECT_TRUE(files.getValueMapFromFile(scratch / name).empty());
        EXPECT_TRUE(logs.contains(expectedLog));
    }
    EXPECT_TRUE(files.getValueMapFromFile(scratch / "absent.plist").empty());
    EXPECT_TRUE(logs.contains("property list not found"));

    // Damage inside an otherwise sound list loses only the damaged entries.
    const char* partly =
        "<plist><dict><key>a</key><integer>x1</integer><key>lonely</key>"
        "<key>b</key><string>kept</string><string>stray</string></dict></plist>";
    logs.lines.clear();
    ValueMap map = files.getValueMapFromData(partly, std::strlen(partly));
    // "x1" is no number, so a reads as 0. "lonely" is followed by another key instead of a value
    // and is dropped, and the stray string has no key to belong to; b between them is still read.
    EXPECT_EQ(valueForKey(map, "a").asInt(), 0);
    EXPECT_EQ(valueForKey(map, "b").asString(), "kept");
    EXPECT_EQ(map.count("lonely"), 0u);
    EXPECT_TRUE(logs.contains("is not a number"));
    EXPECT_TRUE(logs.contains("\"lonely\" has no value"));
}

// Lists the files directly in the folder whose name contains ".tmp.", the mark of the writer's
// temporary files. Subfolders are not searched.
std::vector<std::string> leftoverTempFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find(".tmp.") != std::string::npos)
            out.push_back(entry.path().string());
    return out;
}

TEST_F(FileUtilsTest, WriteReplacesTheWholeFile) {
    const std::string target = scratch / "save.json";
    ASSERT_TRUE(files.writeStringToFile(std::string(5000, 'o'), target));
    // Far shorter than the 5000 bytes before it, so writing over the old file in place without
    // truncating it would leave a tail of the old content.
    ASSERT_TRUE(files.writeStringToFile("new", target));
    EXPECT_EQ(readFile(target), "new");
    // Empty content is a valid write, not a failure.
    EXPECT_TRUE(files.writeStringToFile("", target));
    EXPECT_EQ(readFile(target), "");
    EXPECT_TRUE(leftoverTempFiles(scratch.path()).empty());
}

TEST_F(FileUtilsTest, FailedWritesKeepTheOldFileAndSayFalse) {
    // Root may write anywhere, so failures are forced through the file system's shape.
    writeFile(scratch / "notadir", "old");
    writeFile(scratch / "busy/keep", "inside");
    // Each case breaks the write at a different point, and each must name its own cause in the
    // log.
    const std::pair<std::string, std::string> cases[] = {
        {scratch / "notadir/save.json", "notadir"},       // parent is a file
        {scratch / "missing/save.json", "missing"},       // parent does not exist
        {scratch / "busy", "the previous file is kept"},  // target is a non-empty folder
        {scratch.path(), "not a file path"},              // a folder name
    };
    for (const auto& [path, expectedLog] : cases) {
        SCOPED_TRACE(path);
        logs.lines.clear();
        EXPECT_FALSE(files.writeStringToFile("new", path));
        EXPECT_TRUE(logs.contains(expectedLog));
    }
    EXPECT_EQ(readFile(scratch / "notadir"), "old");
    EXPECT_EQ(readFile(scratch / "busy/keep"), "inside");
    // The case with the busy folder fails at the final replacement, when the temporary file has
    // already been written, so it has to be removed on that path as well.
    EXPECT_TRUE(leftoverTempFiles(scratch.path()).empty());
}

TEST_F(FileUtilsTest, TheWriteObserverHearsEachWriteAfterItEnded) {
    // The content is read inside the callback, so it shows the disk as it was when the observer
    // was told, not as it is at the end of the test.
    struct Heard {
        std::string path;
        bool written;
        std::string onDisk;
    };
    std::vector<Heard> heard;
    files.setWriteObserver([&](const std::string& path, bool written) {
        heard.push_back({path, written, written ? readFile(path) : ""});
    });
    const std::string save = scratch / "save.json";
    const std::string settings = scratch / "settings.json";
    std::string logLine;
    EXPECT_TRUE(files.writeStringToFile("first", save));
    // The overload with a log line must reach the observer too.
    EXPECT_TRUE(files.writeStringToFile("second", settings, logLine));
    EXPECT_FALSE(files.writeStringToFile("lost", scratch / "missing/save.json"));
    // The observer refers to a local vector, so it has to be removed before the test ends. It also
    // shows that a write with no observer still works.
    files.setWriteObserver({});
    EXPECT_TRUE(files.writeStringToFile("unheard", save));

    // Three of the four writes: the failed one is reported, the one after removal is not.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].path, save);
    EXPECT_TRUE(heard[0].written);
    EXPECT_EQ(heard[0].onDisk, "first");  // told after the rename, not before
    EXPECT_EQ(heard[1].path, settings);
    EXPECT_EQ(heard[1].onDisk, "second");
    EXPECT_EQ(heard[2].path, scratch / "missing/save.json");
    EXPECT_FALSE(heard[2].written);
}

TEST_F(FileUtilsTest, FullDiskKeepsTheOldFile) {
    VANTREL_SKIP_ON_WASM("fork");
    const std::string target = scratch / "save.json";
    ASSERT_TRUE(files.writeStringToFile("old content", target));
    // A file-size limit makes writes fail part-way like a full disk; in a child, so the limit
    // and the signal it raises stay out of the test runner.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process. Ignored, it lets the write call return an
        // error, which is the path under test.
        std::signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes fit and the content has 100000, so the write fails after it has begun.
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool ok = FileUtils::getInstance()->writeStringToFile(std::string(100000, 'n'), target);
        // Leaves at once, without running the exit handlers and buffered output the child
        // inherited from the test runner. Code 1 means that the write wrongly reported success.
        _exit(ok ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Tells a child that exited from one killed by a signal, whose exit status would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write reported success";
    EXPECT_EQ(readFile(target), "old content");
    EXPECT_TRUE(leftoverTempFiles(scratch.path()).empty());
}

TEST_F(FileUtilsTest, AFolderThatCannotBeFlushedFailsTheWrite) {
    VANTREL_SKIP_ON_WASM("fork");
    ::chmod(scratch.path().c_str(), 0711);
    const std::string folder = scratch / "unflushable";
    const std::string target = folder + "/save.json";
    // The check runs in a child, so its verdict comes back as a number: 0 for a failure with the
    // expected log line, 1 for a reported success, 2 for a failure without that line.
    const int result = test::inChildThatCannotReadFolder(folder, [&] {
        logs.lines.clear();
        if (FileUtils::getInstance()->writeStringToFile("new", target))
            return 1;  // success reported though the rename is not durable
        return logs.contains("could not flush its folder") ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    // The rename happened: the new content is there, only its durability is in doubt.
    EXPECT_EQ(readFile(target), "new");
    EXPECT_TRUE(leftoverTempFiles(folder).empty());
}

// A writer killed at random moments must leave either the old or the new content, whole.
TEST_F(FileUtilsTest, KilledWriterLeavesOldOrNewContentWhole) {
    VANTREL_SKIP_ON_WASM("fork");
    const std::string target = scratch / "save.json";
    // The two contents are 110 and 300010 bytes long and use different letters, so a cut or mixed
    // file equals neither.
    const std::string small = "{\"small\":" + std::string(100, 's') + "}";
    const std::string large = "{\"large\":" + std::string(300000, 'L') + "}";
    ASSERT_TRUE(files.writeStringToFile(small, target));

    std::mt19937 rng(12345);
    for (int round = 0; round < 25; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end: the child writes large, small, large and so on until it is
            // killed, and never returns into the test code.
            for (int i = 0;; ++i) FileUtils::getInstance()->writeStringToFile(i % 2 ? small : large, target);
        }
        // Waits between 0.2 and 20 milliseconds, so the kills land at different stages of a write.
        usleep(std::uniform_int_distribution<int>(200, 20000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing can still be writing when the file is
        // read.
        waitpid(child, &status, 0);
        std::string content = readFile(target);
        ASSERT_TRUE(content == small || content == large)
            << "round " << round << ": torn file of " << content.size() << " bytes";
    }
    // The next start-up clears what the killed writes left, and nothing else.
    writeFile(scratch / ".save.json.tmp.AbC123", "stale");
    writeFile(scratch / ".notes.tmp.txt", "user file");
    // Setting the writable path is what triggers the clean-up.
    ASSERT_TRUE(files.setWritablePath(scratch.path()));
    // The user's file also contains ".tmp." and so shows up in this list, but it must survive: the
    // clean-up has to match the writer's own naming more closely than this helper does.
    EXPECT_EQ(leftoverTempFiles(scratch.path()), std::vector<std::string>{scratch / ".notes.tmp.txt"});
    // The clean-up must not touch the saved file itself.
    std::string content = readFile(target);
    EXPECT_TRUE(content == small || content == large);
}

}  // namespace
}  // namespace vt
