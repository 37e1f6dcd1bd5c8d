// The cell palette as a player switches it in the pause menu: every cell on screen (board, tray,
// hints, the shadow cell) and the board's pictures change at once, the choice is saved, the
// click follows the sound setting and the menu closes; cells made later draw in the new palette.
// The saved choice reads back, and a value that names no palette reads as the standard one.
#include "ScreensTestSupport.h"

#include <climits>
#include <optional>
#include <set>
#include <tuple>

#include "Block.h"
#include "BlockUnit.h"
#include "CellPalette.h"
#include "resource/Texture2D.h"
#include "scene/Button.h"
#include "scene/Sprite.h"

namespace screenstest {
namespace {

// A game in play with one cell of each colour along the bottom row.
std::string gameWithCells(bool mute) {
    std::string indexes, boards;
    for (int c = 0; c < 7; ++c) {
        indexes += (c ? "," : "") + std::string("{\"index\":") + std::to_string(c) + ",\"value\":1}";
        boards += (c ? "," : "") + std::string("{\"color\":") + std::to_string(c + 1) +
                  ",\"row\":0,\"column\":" + std::to_string(c) + "}";
    }
    return "{\"game\":{\"isNew\":false,\"isSaveGame\":true,\"mute\":" + std::string(mute ? "true" : "false") +
           ",\"_scoreBest\":500,\"_score\":10,\"_scoreCurrent\":10,\"_level\":0,\"isOver\":false},"
           "\"blocks\":[{\"index\":0,\"indexBlock\":1,\"color\":2},{\"index\":1,\"indexBlock\":2,\"color\":3}"
           ","
           "{\"index\":2,\"indexBlock\":4,\"color\":4}],\"indexes\":[" +
           indexes + "],\"boards\":[" + boards + "]}";
}

std::string fileOf(const vt::Texture2D* texture) {
    if (!texture)
        return "(none)";
    const std::string& path = texture->getPath();
    return path.substr(path.find_last_of('/') + 1);
}

class PaletteTest : public ScreensTest {
protected:
    void TearDown() override {
        // Later tests in this process start from the standard cells.
        CellPalette::apply(CellPalette::Standard);
        ScreensTest::TearDown();
    }
    void open() {
        tap(pausePoint);
        frames(30);
    }
    PlayMenuLayer* menu() const { return scene->menuLayer; }
    // The picture file of every cell the engine shows or keeps ready, and of the board.
    std::set<std::string> cellFiles() const {
        GameEngine* engine = GameEngine::getInstance();
        std::set<std::string> files;
        auto note = [&files](const BlockUnit* cell) {
            if (cell && cell->mainSprite)
                files.insert(fileOf(cell->mainSprite->getTexture()));
        };
        for (const BlockUnit* cell : engine->boardUnits) note(cell);
        for (const Block* piece : engine->trayBlocks)
            if (piece)
                for (const BlockUnit* cell : piece->getCells()) note(cell);
        for (const Block* hint : engine->hintBlocks)
            if (hint)
                for (const BlockUnit* cell : hint->getCells()) note(cell);
        note(engine->shadowUnit);
        return files;
    }
    std::string boardFile(const char* member) const {
        vt::Sprite* sprite = scene->coreLayer->getSprite(member);
        return sprite ? fileOf(sprite->getTexture()) : "(missing)";
    }
    int savedPalette() {
        vt::UserDefault::getInstance()->reload();
        return vt::UserDefault::getInstance()->getIntegerForKey(CellPalette::SETTINGS_KEY, -1);
    }

    PlayScene* scene = nullptr;
    vt::Vec2 pausePoint{566, 1059};
    vt::Vec2 replayPoint{566, 974};
    vt::Vec2 palettePoint{566, 722};
};

class PaletteButton : public PaletteTest, public testing::WithParamInterface<bool> {};

TEST_P(PaletteButton, TheButtonRedrawsEveryCellAtOnceSavesTheChoiceAndClosesTheMenu) {
    const bool muted = GetParam();
    start({640, 1136}, gameWithCells(muted));
    scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    GameEngine* engine = GameEngine::getInstance();
    ASSERT_EQ(engine->mute, muted);
    EXPECT_EQ(cellFiles(), std::set<std::string>{"game.png"});
    EXPECT_EQ(boardFile("checkerBoard_bg_effect"), "board.png");
    EXPECT_EQ(savedPalette(), -1) << "nothing is saved before the player chooses";

    for (auto [palette, cells, ground, grid] :
         {std::tuple{CellPalette::HighContrast, "game_hc.png", "board_hc.png", "board_hc.png"},
          {CellPalette::Standard, "game.png", "board.png", "board.png"}}) {
        SCOPED_TRACE(cells);
        open();
        ASSERT_TRUE(engine->paused);
        sounds.clear();
        tap(palettePoint);
        EXPECT_EQ(CellPalette::current(), palette);
        EXPECT_EQ(cellFiles(), std::set<std::string>{cells});
        EXPECT_EQ(boardFile("checkerBoard_bg_effect"), ground);
        EXPECT_EQ(boardFile("checkerBoard_effect"), grid);
        // The tray slots sit under the board's sheet, one batch with it.
        for (const char* slot : {"blockBoardBg_1_effect", "blockBoardBg_2_effect", "blockBoardBg_3"})
            EXPECT_EQ(boardFile(slot), ground) << slot;
        EXPECT_EQ(savedPalette(), palette);
        EXPECT_EQ(played("res/sounds/button.mp3"), muted ? 0 : 1);
        EXPECT_FALSE(engine->paused);
        EXPECT_FALSE(menu()->isOpen()) << "the menu closes after the change";
        frames(30);
        EXPECT_FALSE(menu()->isVisible());
    }

    // Cells made after the switch, here a new game's tray, draw in the palette chosen.
    open();
    tap(palettePoint);
    frames(30);
    open();
    tap(replayPoint);
    frames(60);
    ASSERT_NE(engine->trayBlocks[0], nullptr);
    EXPECT_EQ(cellFiles(), std::set<std::string>{"game_hc.png"});
}

INSTANTIATE_TEST_SUITE_P(Sound, PaletteButton, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Muted" : "SoundOn"; });

TEST_F(PaletteTest, ThePaletteChosenIsTheOneAStartShows) {
    start({640, 1136}, gameWithCells(false));
    vt::UserDefault::getInstance()->setIntegerForKey(CellPalette::SETTINGS_KEY, CellPalette::HighContrast);
    vt::UserDefault::getInstance()->flush();
    // A start on the same folder, as after a restart of the game.
    GameEngine::getInstance()->setLayer(nullptr);
    enginetest::resetEngine(GameEngine::getInstance());
    runtime.reset();
    runtime = std::make_unique<vt::HeadlessRuntime>(app, vt::Size{640, 1136});
    ASSERT_TRUE(runtime->launch());
    EXPECT_EQ(CellPalette::current(), CellPalette::HighContrast) << "applied before the first frame";
    scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(cellFiles(), std::set<std::string>{"game_hc.png"});
    EXPECT_EQ(boardFile("checkerBoard_bg_effect"), "board_hc.png");
    EXPECT_EQ(boardFile("checkerBoard_effect"), "board_hc.png");
    EXPECT_EQ(boardFile("blockBoardBg_2_effect"), "board_hc.png");
}

struct SavedValue {
    std::optional<int> value;
    CellPalette::Id reads;
    bool logged;
};

TEST_F(PaletteTest, ASavedValueThatNamesNoPaletteReadsAsTheStandardOneAndSaysSo) {
    start({640, 1136}, gameWithCells(false));
    std::vector<std::string> lines;
    vt::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    const SavedValue cases[] = {{std::nullopt, CellPalette::Standard, false},
                                {0, CellPalette::Standard, false},
                                {1, CellPalette::HighContrast, false},
                                {2, CellPalette::Standard, true},
                                {-1, CellPalette::Standard, true},
                                {INT_MAX, CellPalette::Standard, true}};
    for (const SavedValue& c : cases) {
        SCOPED_TRACE(c.value ? std::to_string(*c.value) : "absent");
        const std::string file = vt::FileUtils::getInstance()->getWritablePath() + vt::UserDefault::FILE_NAME;
        vt::FileUtils::getInstance()->writeStringToFile(
            c.value ? "{\"cellPalette\": " + std::to_string(*c.value) + "}" : "{\"gameOverCount\": 3}", file);
        vt::UserDefault::getInstance()->reload();
        lines.clear();
        EXPECT_EQ(CellPalette::saved(), c.reads);
        bool logged = false;
        for (const std::string& line : lines) logged |= line.find("cellPalette") != std::string::npos;
        EXPECT_EQ(logged, c.logged);
    }
    vt::Log::setSink(nullptr);
}

}  // namespace
}  // namespace screenstest
