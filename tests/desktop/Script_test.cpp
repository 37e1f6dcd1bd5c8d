/*
 * Checks the two text inputs that steer a run, the script and the command line. Script::parse
 * keeps its errors beside the commands it could read, so a bad line costs only itself.
 * CommandLine::parse is all or nothing: one unusable option or combination yields no result and
 * fills the error text. The data folder test changes the process environment step by step, so each
 * of its checks depends on the variables left by the steps above it.
 */
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "Script.h"
#include "event/EventKeyboard.h"

namespace {

using Kind = ScriptCommand::Kind;

TEST(Script, ReadsEveryCommand) {
    Script s = Script::parse(
        "# a comment\n"
        "frames 100\n"
        "down 10 20.5   # trailing comment\n"
        "move 11 21\n"
        "up 12 22\n"
        "cancel\n"
        "drag 1 2 3 4 10\n"
        "background\n"
        "foreground\n"
        "host rewardUser\n"
        "dump\n"
        "screenshot /tmp/a.png\n"
        "\n"
        "quit\n");
    // Must hold before the indexed checks below: a refused line would drop a command and shift the
    // ones after it.
    ASSERT_TRUE(s.errors.empty());
    std::vector<Kind> kinds;
    for (const auto& c : s.commands) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Frames, Kind::Down, Kind::Move, Kind::Up, Kind::Cancel,
                                        Kind::Drag, Kind::Background, Kind::Foreground, Kind::Host,
                                        Kind::Dump, Kind::Screenshot, Kind::Quit}));
    EXPECT_EQ(s.commands[0].count, 100);
    EXPECT_FLOAT_EQ(s.commands[1].y1, 20.5f);
    EXPECT_EQ(s.commands[1].line, 3);
    // A drag's fifth number lands in count, the field that frames also uses, after the two points
    // 1,2 and 3,4.
    EXPECT_EQ(s.commands[5].count, 10);
    EXPECT_FLOAT_EQ(s.commands[5].y2, 4);
    EXPECT_EQ(s.commands[8].text, "rewardUser");
    EXPECT_EQ(s.commands[10].text, "/tmp/a.png");
}

TEST(Script, KeysByName) {
    using Key = vt::EventKeyboard::KeyCode;
    // Here "down" is an argument and means the arrow key, while at the start of a line it is a
    // touch command.
    Script s = Script::parse("key escape\nkey shift+tab\nkey tab\nkey 3\nkey m\nkey down\nkey h\n");
    ASSERT_TRUE(s.errors.empty());
    ASSERT_EQ(s.commands.size(), 7u);
    const Key keys[] = {Key::ESCAPE, Key::TAB, Key::TAB, Key::KEY_3, Key::KEY_M, Key::DOWN_ARROW, Key::KEY_H};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(s.commands[i].kind, Kind::Key);
        // The key code travels as a plain number in count, hence the cast back to Key.
        EXPECT_EQ(Key(s.commands[i].count), keys[i]);
        // Shift is a flag beside the key, not a key of its own: entries 1 and 2 are both TAB and
        // differ only here.
        EXPECT_EQ(s.commands[i].shift, i == 1);
    }
}

TEST(Script, RefusesBadLinesAndKeepsTheRest) {
    // Covers missing, extra and malformed arguments, a negative and an oversized count, unknown
    // commands and unknown keys. Key names are case-sensitive, so "Enter" is refused.
    const char* bad[] = {"frames",       "frames -1",  "frames 1e3", "frames 999999999999",
                         "down 1",       "down 1 2 3", "down nan 2", "move x y",
                         "drag 1 2 3 4", "host",       "jump 3",     "quit now",
                         "key",          "key f1",     "key Enter",  "key enter enter"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        Script s = Script::parse(std::string(line) + "\nframes 2\n");
        EXPECT_EQ(s.errors.size(), 1u);
        ASSERT_EQ(s.commands.size(), 1u);
        EXPECT_EQ(s.commands[0].line, 2);
    }
}

TEST(CommandLine, ParsesTheOptions) {
    const char* argv[] = {
        "vantrel",        "--headless", "--frame-size", "1125x2436", "--data-dir",      "/tmp/d",
        "--seed",         "42",         "--frames",     "600",       "--telemetry-url", "http://127.0.0.1:9",
        "--first-launch", "--script",   "s.txt",        "--trace",   "t.jsonl"};
    std::string error;
    auto c = CommandLine::parse(static_cast<int>(std::size(argv)), argv, error);
    ASSERT_TRUE(c) << error;
    EXPECT_TRUE(c->headless);
    EXPECT_FLOAT_EQ(c->frameWidth, 1125);
    EXPECT_FLOAT_EQ(c->frameHeight, 2436);
    EXPECT_EQ(c->resolvedDataDir(), "/tmp/d");
    EXPECT_EQ(*c->seed, 42u);
    EXPECT_EQ(*c->frames, 600);
    EXPECT_TRUE(c->firstLaunch);
    EXPECT_EQ(c->script, "s.txt");
    EXPECT_EQ(c->trace, "t.jsonl");
    EXPECT_FALSE(c->monkeyAll);
    // The switch comes before the option it depends on: combinations are judged without regard to
    // order.
    const char* monkey[] = {"vantrel", "--headless", "--monkey-all", "--monkey", "5"};
    c = CommandLine::parse(static_cast<int>(std::size(monkey)), monkey, error);
    ASSERT_TRUE(c) << error;
    EXPECT_TRUE(c->monkeyAll);
    EXPECT_EQ(*c->monkey, 5);
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    // Besides malformed values, these hold limits and dependencies. 4294967296 is 2^32, one more
    // than a 32-bit seed can hold, and a side of 8193 is refused in either direction. --script,
    // --frames and --monkey are refused without --headless, and --monkey-all without --monkey.
    const std::vector<std::vector<const char*>> cases = {
        {"vantrel", "--frame-size", "640"},
        {"vantrel", "--frame-size", "0x0"},
        {"vantrel", "--frame-size", "64x64x3"},
        {"vantrel", "--seed", "-3x"},
        {"vantrel", "--frames", "-1"},
        {"vantrel", "--data-dir"},
        {"vantrel", "--no-such-option"},
        {"vantrel", "--seed", "4294967296"},
        {"vantrel", "--seed", "-1"},
        {"vantrel", "--seed", "+5"},
        {"vantrel", "--frame-size", "8193x64"},
        {"vantrel", "--frame-size", "64x8193"},
        {"vantrel", "--script", "s.txt"},
        {"vantrel", "--frames", "10"},
        {"vantrel", "--monkey", "10"},
        {"vantrel", "--headless", "--monkey-all"},
        {"vantrel", "--monkey", "10", "--monkey-all"},
    };
    for (const auto& argv : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(CommandLine::parse(static_cast<int>(argv.size()), argv.data(), error)) << argv[1];
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLine, DataDirFollowsXdg) {
    CommandLine c;
    setenv("XDG_DATA_HOME", "/x/data", 1);
    EXPECT_EQ(c.resolvedDataDir(), "/x/data/vantrel");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(c.resolvedDataDir(), "/home/p/.local/share/vantrel");
    // Relative paths are ignored: the saves would follow the working folder.
    setenv("XDG_DATA_HOME", "rel/data", 1);
    EXPECT_EQ(c.resolvedDataDir(), "/home/p/.local/share/vantrel");
    setenv("HOME", "home/p", 1);
    // Both variables are relative now, so no folder is left to choose and the answer is empty.
    EXPECT_EQ(c.resolvedDataDir(), "");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(c.resolvedDataDir(), "");
    c.dataDir = "here";
    // An explicit folder is taken as given, even a relative one: nothing is appended and neither
    // variable is needed.
    EXPECT_EQ(c.resolvedDataDir(), "here");
}

}  // namespace
