// Where the statistics controls sit on every frame class: the result screens' button and the
// pause menu's lie inside the visible area and cover no other control, the menu's goes on the
// menu's column, and the page itself, its chart of ten bars included, fits the screen.
#include "Layers/PlayStatsLayer.h"
#include "ScreensTestSupport.h"
#include "base/RefPtr.h"
#include "scene/Button.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace screenstest {
namespace {

vt::Rect visibleArea() {
    const vt::Director* director = vt::Director::getInstance();
    return vt::Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

// Inside, to half a unit.
bool inside(const vt::Rect& box, const vt::Rect& area) {
    return box.getMinX() >= area.getMinX() - 0.5f && box.getMinY() >= area.getMinY() - 0.5f &&
           box.getMaxX() <= area.getMaxX() + 0.5f && box.getMaxY() <= area.getMaxY() + 0.5f;
}

// Overlapping by more than a touch of the edges.
bool overlap(const vt::Rect& a, const vt::Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0.5f && h > 0.5f;
}

// The layout's buttons and labels by member name.
std::vector<std::pair<std::string, vt::Node*>> controls(const PlayBaseLayer* layer) {
    std::vector<std::pair<std::string, vt::Node*>> out;
    for (const auto& [name, node] : layer->getMembers()) {
        if (dynamic_cast<vt::Button*>(node) || dynamic_cast<vt::Label*>(node))
            out.emplace_back(name, node);
    }
    return out;
}

void expectApartAndVisible(const std::string& name, vt::Node* node,
                           const std::vector<std::pair<std::string, vt::Node*>>& others) {
    const vt::Rect box = worldBox(node);
    EXPECT_TRUE(inside(box, visibleArea())) << name << " leaves the visible area";
    for (const auto& [otherName, other] : others) {
        if (other == node || !other->isVisible())
            continue;
        EXPECT_FALSE(overlap(box, worldBox(other))) << name << " covers " << otherName;
    }
}

class StatsPlacement : public ScreensTest, public testing::WithParamInterface<vt::Size> {
protected:
    // The result screen a game of 60 points against `best` ends on, once its entrance is over.
    PlayBaseLayer* resultScreen(int best) {
        start(GetParam(), stuckGame(60, best));
        // Kept: the engine's reset at the end still reaches the finished board's cells.
        playScene = reachPlay();
        EXPECT_TRUE(
            stepUntil([this] { return running<PlayFinishScene>() || running<PlayBestScene>(); }, 600));
        frames(60);
        if (auto* over = running<PlayFinishScene>())
            return over->getLayer();
        auto* newBest = running<PlayBestScene>();
        return newBest ? newBest->getLayer() : nullptr;
    }
    void expectTheButtonApart(PlayBaseLayer* layer) {
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->getMembers().count("statsButton"));
        vt::Node* stats = layer->getMembers().at("statsButton");
        expectApartAndVisible("statsButton", stats, controls(layer));
        EXPECT_EQ(stats->getOpacity(), 255) << "shown once the screen has come";
    }

    vt::RefPtr<PlayScene> playScene;
};

TEST_P(StatsPlacement, TheGameOverButtonCoversNoOtherControl) {
    PlayBaseLayer* layer = resultScreen(100);
    ASSERT_NE(running<PlayFinishScene>(), nullptr);
    expectTheButtonApart(layer);
}

TEST_P(StatsPlacement, TheNewBestButtonCoversNoOtherControl) {
    PlayBaseLayer* layer = resultScreen(50);
    ASSERT_NE(running<PlayBestScene>(), nullptr);
    expectTheButtonApart(layer);
}

TEST_P(StatsPlacement, ThePauseMenuButtonGoesOnTheMenusColumn) {
    start(GetParam(), freshGame());
    PlayScene* scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    tap(worldCentre(scene->pauseButton));
    frames(40);
    PlayMenuLayer* menu = scene->menuLayer;
    ASSERT_TRUE(menu->isSettled());
    vt::Button* stats = menu->getStatsButton();
    ASSERT_NE(stats, nullptr);
    EXPECT_FLOAT_EQ(stats->getPositionX(), menu->getReplayButton()->getPositionX());
    EXPECT_FLOAT_EQ(stats->getPositionY(), menu->getSoundButton()->getPositionY() - 84);
    expectApartAndVisible("stats", stats,
                          {{"replay", menu->getReplayButton()},
                           {"sound", menu->getSoundButton()},
                           {"pause", scene->pauseButton}});
}

TEST_P(StatsPlacement, ThePageAndItsTenBarsFitTheScreen) {
    start(GetParam(), freshGame());
    vt::UserDefault* store = vt::UserDefault::getInstance();
    for (int i = 1; i <= 10; ++i) store->setIntegerForKey("statsRecent" + std::to_string(i), (11 - i) * 100);
    store->setIntegerForKey("statsGamesPlayed", 123456);
    store->setIntegerForKey("statsLongestGame", 99999);
    PlayScene* scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    tap(worldCentre(scene->pauseButton));
    frames(40);
    tap(worldCentre(scene->menuLayer->getStatsButton()));
    frames(40);
    PlayStatsLayer* page = PlayStatsLayer::findOpen(scene);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->gate().isSettled());
    const auto all = controls(page);
    ASSERT_EQ(all.size(), 8u) << "six figures, the empty chart's line and the close button";
    for (const auto& [name, node] : all) {
        if (node->isVisible())
            expectApartAndVisible(name, node, all);
    }
    ASSERT_TRUE(page->getMembers().count("StatsChart"));
    const vt::Rect chart = worldBox(page->getMembers().at("StatsChart"));
    ASSERT_EQ(page->getBars().size(), 10u);
    for (const vt::Sprite* bar : page->getBars()) {
        EXPECT_TRUE(inside(worldBox(bar), chart)) << "a bar outside the chart";
        for (const auto& [name, node] : all)
            EXPECT_FALSE(node->isVisible() && overlap(worldBox(bar), worldBox(node)))
                << "a bar covers " << name;
    }
    // statsRecent1 is the newest: on the right, and here the highest, so it fills the chart.
    EXPECT_FLOAT_EQ(worldBox(page->getBars().front()).size.height, PlayStatsLayer::CHART_HEIGHT / 10);
    EXPECT_FLOAT_EQ(worldBox(page->getBars().back()).size.height, PlayStatsLayer::CHART_HEIGHT);
}

// The page holds the result screen while it shows and lets it go when it closes: Play Again
// works after it as before.
TEST_P(StatsPlacement, AfterThePageTheResultScreenPlaysAgain) {
    PlayBaseLayer* layer = resultScreen(100);
    ASSERT_NE(layer, nullptr);
    tap(worldCentre(layer->getMembers().at("statsButton")));
    frames(40);
    PlayStatsLayer* page = PlayStatsLayer::findOpen(running<PlayFinishScene>());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(layer->gate().isSettled());
    tap(worldCentre(page->getMembers().at("closeButton")));
    frames(40);
    EXPECT_EQ(PlayStatsLayer::findOpen(running<PlayFinishScene>()), nullptr);
    ASSERT_TRUE(layer->gate().isSettled());
    tap(worldCentre(layer->getMembers().at("restartButton")));
    EXPECT_TRUE(stepUntil([this] { return running<PlayScene>() != nullptr; }, 120));
}

// The menu can close under the page (a game that ends while it is open closes it): the page
// goes with it, and the closed menu takes no tap, as before the page was opened.
TEST_F(ScreensTest, AMenuClosingUnderThePageTakesItAlongAndStaysShut) {
    start({640, 1136}, freshGame());
    PlayScene* scene = reachPlay();
    ASSERT_NE(scene, nullptr);
    tap(worldCentre(scene->pauseButton));
    frames(40);
    PlayMenuLayer* menu = scene->menuLayer;
    const vt::Vec2 statsAt = worldCentre(menu->getStatsButton());
    tap(statsAt);
    frames(40);
    ASSERT_NE(PlayStatsLayer::findOpen(scene), nullptr);
    EXPECT_FALSE(menu->isSettled()) << "the page holds the menu";

    // As the play scene closes it when a game ends.
    GameEngine::getInstance()->paused = false;
    menu->showMenuLayer(false);
    frames(40);
    EXPECT_EQ(PlayStatsLayer::findOpen(scene), nullptr);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(menu->isSettled()) << "a closed menu takes no tap";
    tap(statsAt);
    frames(40);
    EXPECT_EQ(PlayStatsLayer::findOpen(scene), nullptr);

    // It opens and works as before.
    tap(worldCentre(scene->pauseButton));
    frames(40);
    ASSERT_TRUE(menu->isSettled());
    tap(worldCentre(menu->getStatsButton()));
    frames(40);
    EXPECT_NE(PlayStatsLayer::findOpen(scene), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Frames, StatsPlacement,
                         testing::Values(vt::Size{640, 1136}, vt::Size{1125, 2436}, vt::Size{1080, 2160},
                                         vt::Size{1242, 2688}, vt::Size{1440, 2272}, vt::Size{2436, 1125}));

}  // namespace
}  // namespace screenstest
