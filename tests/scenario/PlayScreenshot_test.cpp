// The play screen as a player sees it: a screenshot drawn by the GL renderer offscreen shows the
// board's cells, the tray piece and the score labels where the engine and layout put them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ScenarioRun.h"
#include "base/Types.h"
#include "resource/Image.h"

namespace {

struct Rgb {
    int r, g, b;
};

class Screenshot {
public:
    bool load(const std::string& path) { return image_.initWithImageFile(path); }
    // A pixel by design units on a 640 x 1136 frame (origin bottom-left).
    Rgb at(double x, double y) const {
        int px = static_cast<int>(x), py = image_.getHeight() - 1 - static_cast<int>(y);
        const std::uint8_t* p = image_.getData().data() + (py * image_.getWidth() + px) * 4;
        return {p[0], p[1], p[2]};
    }
    // How many pixels of the square around (x, y) are close to white.
    int whitePixelsAround(double x, double y, int half) const {
        int count = 0;
        for (int dy = -half; dy <= half; ++dy) {
            for (int dx = -half; dx <= half; ++dx) {
                Rgb c = at(x + dx, y + dy);
                count += c.r > 200 && c.g > 200 && c.b > 200;
            }
        }
        return count;
    }

private:
    vt::Image image_;
};

vt::Vec2 cellCentre(int row, int column) {
    return {21 + (column + 0.5f) * 74.5f, 348 + (row + 0.5f) * 74.5f};
}

TEST(PlayScreenshot, BoardTrayAndScoresAreDrawnWhereThePlayerExpectsThem) {
    ScenarioOptions options;
    options.gameJson = savedGame(900, 340, {{0, 0, 4}, {7, 7, 6}, {3, 5, 7}}, {{0, 0, 5}});
    // The software GL driver keeps allocations of its own until exit; the leak check of the
    // game's own code is the other scenarios' job, which draw nothing.
    options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    std::string picture = freshFolder("shot") + "/play.png";
    ScenarioRun run = playScenario("frames 240\nscreenshot " + picture + "\ndump\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    if (!std::filesystem::exists(picture))
        GTEST_SKIP() << "no GL ES context on this machine:\n" << run.logs();
    Screenshot shot;
    ASSERT_TRUE(shot.load(picture));

    // Red, blue and green cells by their strongest channel; an empty cell is dark.
    vt::Vec2 red = cellCentre(0, 0), blue = cellCentre(7, 7), green = cellCentre(3, 5),
             empty = cellCentre(4, 2);
    Rgb r = shot.at(red.x, red.y), b = shot.at(blue.x, blue.y), g = shot.at(green.x, green.y);
    Rgb e = shot.at(empty.x, empty.y);
    EXPECT_GT(r.r, r.g + 60) << "red cell";
    EXPECT_GT(b.b, b.r + 40) << "blue cell";
    EXPECT_GT(g.g, g.b + 40) << "green cell";
    EXPECT_LT(e.r + e.g + e.b, 250) << "empty cell";

    const rapidjson::Value* engine = run.lastDump();
    ASSERT_NE(engine, nullptr);
    const auto& tray = (*engine)["tray"];
    ASSERT_EQ(tray.Size(), 1u);
    Rgb piece = shot.at(tray[0]["x"].GetDouble(), tray[0]["y"].GetDouble());
    EXPECT_GT(piece.r, piece.b + 60) << "the yellow tray piece";
    EXPECT_GT(piece.g, piece.b + 60) << "the yellow tray piece";

    const auto& labels = (*engine)["labels"];
    for (const char* name : {"best", "current"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(labels.HasMember(name));
        const auto& label = labels[name];
        EXPECT_GT(shot.whitePixelsAround(label["x"].GetDouble(), label["y"].GetDouble(), 20), 30)
            << "digits are drawn at the label";
    }
    EXPECT_STREQ(labels["best"]["text"].GetString(), "900");
    EXPECT_STREQ(labels["current"]["text"].GetString(), "340");
}

// The pictures of the first screen are decoded on a worker while the GL context is made: one
// whose data is damaged on disk (its header still whole) is logged once, drawn as nothing, and
// the game plays on to the play screen.
TEST(PlayScreenshot, APictureDamagedOnDiskIsLoggedOnceAndPlayGoesOn) {
    const std::string content = freshFolder("damaged-content");
    std::filesystem::copy(VANTREL_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const std::string damaged = content + "/res/images/splash_logo.png";
    std::string bytes;
    {
        std::ifstream in(damaged, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 200u);
    // Signature and size stay; the image data after them is cut short.
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes.substr(0, 120);

    ScenarioOptions options;
    options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    options.extraArgs = {"--resources", content};
    const std::string picture = freshFolder("damaged-shot") + "/loading.png";
    ScenarioRun run = playScenario("frames 1\nscreenshot " + picture + "\nframes 200\ndump\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.logs();
    if (!std::filesystem::exists(picture))
        GTEST_SKIP() << "no GL ES context on this machine:\n" << run.logs();
    int decoderLines = 0, textureLines = 0;
    for (const rapidjson::Document* line : run.of("log")) {
        const std::string text = (*line)["text"].GetString();
        if (text.find("splash_logo.png") == std::string::npos)
            continue;
        decoderLines += text.rfind("Image: ", 0) == 0;
        textureLines +=
            text.rfind("Texture2D: ", 0) == 0 && text.find("no longer decodes") != std::string::npos;
    }
    EXPECT_EQ(decoderLines, 1) << run.logs();
    EXPECT_EQ(textureLines, 1) << run.logs();
    EXPECT_NE(run.find("scene", "name", "PlayScene"), nullptr) << run.logs();
    std::filesystem::remove_all(content);
}

}  // namespace
