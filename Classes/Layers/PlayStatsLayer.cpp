/*
 * Shows the player's figures as a page laid over another screen. Opening loads the layout, holds
 * the gate of the screen below, attaches the page, fills the labels and the chart from the
 * engine's statistics and starts the entrance. Closing holds the page's own gate, plays the
 * closing timeline and, at its end, removes the page and gives back the hold on the screen below.
 * Two gates are therefore at work: the page's own, for its buttons, and a borrowed one, for the
 * screen underneath.
 */
#include "Layers/PlayStatsLayer.h"

#include <algorithm>

#include "FrameClass.h"
#include "GameEngine.h"
#include "GameUtil.h"
#include "Layers/LayoutPlacement.h"
#include "Layers/ResultScreen.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

using namespace vt;

namespace {
constexpr const char* kBarPicture = "res/images/stats_bar.png";
// The newest score stands out in the game's gold; the older ones in the panel's blue.
constexpr Color3B kNewestBar{255, 204, 64};
constexpr Color3B kOlderBar{110, 170, 255};
}  // namespace

PlayStatsLayer* PlayStatsLayer::create() {
    auto* layer = new PlayStatsLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PlayStatsLayer* PlayStatsLayer::open(Node* parent, ScreenGate* covered) {
    if (!parent)
        return nullptr;
    const char* file =
        currentFrameClass() == FrameClass::Tall ? "res/ccbi/statsLayer_x.ccbi" : "res/ccbi/statsLayer.ccbi";
    auto* page = dynamic_cast<PlayStatsLayer*>(GameUtil::getInstance()->getNodeFromCCB(file, nullptr));
    // Checked before any gate is touched, so a failed load leaves the screen below as it was.
    if (!page) {
        log("PlayStatsLayer: %s did not give a statistics page", file);
        return nullptr;
    }
    fitScreenLayout(page, true);
    page->coveredGate = covered;
    // Held before the page is attached: the gate switches off the buttons it finds under its root,
    // and the page's own must not be among them.
    if (covered)
        covered->hold();
    parent->addChild(page, Z_ORDER);
    // Every touch stops here: the screen below is out of reach while the page shows.
    page->addSwallowTouch({}, {}, false);
    page->updateUI();
    ResultScreen::playEntrance(page, "statsCome");
    return page;
}

PlayStatsLayer* PlayStatsLayer::findOpen(const Node* parent) {
    if (!parent)
        return nullptr;
    for (Node* child : parent->getChildren()) {
        if (auto* page = dynamic_cast<PlayStatsLayer*>(child))
            return page;
    }
    return nullptr;
}

ControlHandler PlayStatsLayer::resolveControlCallback(Ref* target, const std::string& name) {
    // The base class is asked first, so a name it resolves does not reach the page's own test.
    if (ControlHandler base = PlayBaseLayer::resolveControlCallback(target, name))
        return base;
    if (target == this && name == "statsCloseClicked")
        return [this](Ref* sender, ControlEvent event) { closeClicked(sender, event); };
    return {};
}

void PlayStatsLayer::updateUI() {
    GameStats& stats = GameEngine::getInstance()->stats;
    const GameStats::Figures& f = stats.figures();
    const std::pair<const char*, int> figures[] = {
        {"StatsGamesLabel", f.gamesPlayed},  {"StatsAverageLabel", stats.averageScore()},
        {"StatsBestLabel", f.bestScore},     {"StatsComboLabel", f.bestCombo},
        {"StatsLinesLabel", f.linesCleared},
    };
    for (const auto& [name, value] : figures) ResultScreen::showScore(getLabel(name), value);
    if (Label* longest = getLabel("StatsLongestLabel"))
        longest->setString(std::to_string(f.longestGame) + (f.longestGame == 1 ? " piece" : " pieces"));
    if (Label* empty = getLabel("StatsChartEmptyLabel"))
        empty->setVisible(f.recentCount == 0);
    drawChart();
}

// Bars side by side across the chart node, oldest on the left, scaled to the highest score shown.
void PlayStatsLayer::drawChart() {
    // The old bars go first, so updateUI() can run again without stacking a second set on the
    // chart.
    for (Sprite* bar : bars) bar->removeFromParent();
    bars.clear();
    auto it = members.find("StatsChart");
    if (it == members.end())
        return;
    Node* chart = it->second;
    const GameStats::Figures& f = GameEngine::getInstance()->stats.figures();
    // Only the first recentCount entries hold scores. With none, max_element would return the end
    // of the range, which must not be read.
    const int highest =
        f.recentCount > 0 ? *std::max_element(f.recent.begin(), f.recent.begin() + f.recentCount) : 0;
    // The width is shared among RECENT_COUNT slots, however many scores there are, so a short
    // history fills only the left part.
    const float pitch = chart->getContentSize().width / GameStats::RECENT_COUNT;
    for (int i = 0; i < f.recentCount; ++i) {
        Sprite* bar = Sprite::create(kBarPicture);
        if (!bar) {
            log("PlayStatsLayer: no %s; the chart stays empty", kBarPicture);
            return;
        }
        // Scores of 50 and 200 give shares of 0.25 and 1, so bars 32.5 and 130 high; a score of 0
        // still gets the least height, 6. When the highest is 0, the test avoids dividing 0 by 0.
        const float share = highest > 0 ? static_cast<float>(f.recent[i]) / highest : 0.0f;
        const float height = std::max(MIN_BAR_HEIGHT, share * CHART_HEIGHT);
        bar->setAnchorPoint(Vec2(0.5f, 0));
        bar->setPosition(Vec2(pitch * (i + 0.5f), 0));
        if (bar->getContentSize().height > 0)
            bar->setScaleY(height / bar->getContentSize().height);
        bar->setColor(i == f.recentCount - 1 ? kNewestBar : kOlderBar);
        chart->addChild(bar);
        bars.push_back(bar);
    }
}

void PlayStatsLayer::closeClicked(Ref*, ControlEvent) {
    // Closing is the page's exit: a second tap cannot close it twice.
    if (!gate().isSettled())
        return;
    gate().hold();
    GameEngine::getInstance()->playEffect("res/sounds/block_down.mp3");
    ResultScreen::playTimelineThen(this, "statsPop", [this] { dismiss(); });
}

bool PlayStatsLayer::tapCloseButton(int touchId) {
    auto it = members.find("closeButton");
    GLView* view = Director::getInstance()->getOpenGLView();
    if (it == members.end() || !it->second->getParent() || !view)
        return false;
    // A node's position is in its parent's space, so the parent does the conversion. True tells
    // only that the touch was sent; a disabled button may still ignore it.
    const Vec2 at = it->second->getParent()->convertToWorldSpace(it->second->getPosition());
    view->handleTouchBeginDesign(touchId, at);
    view->handleTouchEndDesign(touchId, at);
    return true;
}

void PlayStatsLayer::dismiss() {
    gate().hold();
    ScreenGate* covered = coveredGate;
    // Cleared before the release, so a second dismiss() finds no gate and cannot give the same
    // hold back twice.
    coveredGate = nullptr;
    // Freed on the next turn of the loop: a timeline or a button of this layer may be calling.
    retain();
    removeFromParent();
    autorelease();
    // Released after the removal, so the walk that switches buttons back on no longer meets this
    // page's.
    if (covered)
        covered->release();
}
