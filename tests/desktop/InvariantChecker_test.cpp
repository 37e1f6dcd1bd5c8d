// The invariant checks catch what they are for: a game played in process, with one fault planted
// after a frame (hints given back, a hint count no game has, the hint's shadow moved off its drop,
// a cell drawn from the other palette's sheet) stops the run with exit code 3 and names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Block.h"
#include "BlockUnit.h"
#include "CommandLine.h"
#include "GameEngine.h"
#include "HeadlessDriver.h"
#include "Layers/PlayCoreLayer.h"
#include "resource/TextureCache.h"
#include "scene/Sprite.h"

namespace fs = std::filesystem;

namespace {

// The game resumes in play; H shows a hint and spends one; the fault comes while it shows.
const char* const kScript = "frames 200\nkey h\nframes 100\n";
constexpr unsigned kPlantFrame = 230;

struct Plant {
    const char* name;
    std::function<void(GameEngine&)> fault;  // null: none, the run ends cleanly
    const char* broken;                      // what the log names
};

class InvariantPlant : public testing::TestWithParam<Plant> {};

TEST_P(InvariantPlant, StopsTheRunAndSaysWhy) {
    const Plant& plant = GetParam();
    const fs::path data = fs::temp_directory_path() /
                          ("vantrel-invariant-" + std::string(plant.name) + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    fs::copy_file(fs::path(VANTREL_SAVES_DIR) / "sound-moves.game.json", data / "game.json");
    std::ofstream(data / "run.script") << kScript;
    CommandLine options;
    options.headless = true;
    options.resources = VANTREL_CONTENT_DIR;
    options.dataDir = data.string();
    options.script = (data / "run.script").string();
    options.trace = (data / "trace.jsonl").string();
    options.seed = 7;
    options.checkInvariants = true;

    HeadlessDriver driver(options);
    bool hintShown = false;
    driver.setFrameObserver([&](unsigned frame) {
        GameEngine* engine = GameEngine::getInstance();
        if (frame != kPlantFrame || !engine->layer)
            return;
        hintShown =
            engine->layer->showsPlacementHint() && engine->hintsLeft == GameEngine::HINTS_PER_GAME - 1;
        if (plant.fault)
            plant.fault(*engine);
    });
    const int code = driver.run();
    std::stringstream trace;
    trace << std::ifstream(data / "trace.jsonl").rdbuf();
    fs::remove_all(data);

    ASSERT_TRUE(hintShown) << "the hint shows when the fault comes";
    if (!plant.fault) {
        EXPECT_EQ(code, 0) << trace.str();
        return;
    }
    EXPECT_EQ(code, 3);
    const std::string text = trace.str();
    const std::size_t at = text.find("invariant broken in frame " + std::to_string(kPlantFrame) + ": ");
    ASSERT_NE(at, std::string::npos) << "broken in the frame of the fault";
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(line.find(plant.broken), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InvariantPlant,
    testing::Values(Plant{"None", nullptr, ""},
                    Plant{"HintsGivenBack", [](GameEngine& e) { e.hintsLeft = GameEngine::HINTS_PER_GAME; },
                          "the hints of the game went up from 2 to 3"},
                    Plant{"HintsBeyondAGame",
                          [](GameEngine& e) { e.hintsLeft = GameEngine::HINTS_PER_GAME + 1; },
                          "hintsLeft is 4"},
                    Plant{"ShadowMoved",
                          [](GameEngine& e) {
                              Block* shadow = e.hintBlocks[e.layer->placementHintSlot()];
                              shadow->setPosition(shadow->getPosition() + vt::Vec2(CELL_PITCH, 0));
                          },
                          "the hint's shadow is not drawn where it points"},
                    Plant{"CellOfTheOtherPalette",
                          [](GameEngine& e) {
                              vt::Texture2D* other =
                                  vt::TextureCache::getInstance()->addImage("res/plist/game_hc.png");
                              for (BlockUnit* cell : e.boardUnits) {
                                  if (cell) {
                                      cell->mainSprite->setTexture(other);
                                      return;
                                  }
                              }
                          },
                          "draws from the other palette"}),
    [](const testing::TestParamInfo<Plant>& info) { return std::string(info.param.name); });

}  // namespace
