#pragma once
// PlayStatsLayer: the statistics page, loaded from "statsLayer.ccbi" and laid over the screen it
// is opened from (a result screen or the pause menu): games played, average and best score,
// best combo, lines cleared, the longest game and a bar chart of the last ten scores, with a
// close button. While it is open it takes every touch and holds the gate of the screen below,
// so that screen takes no tap until the page has gone. Main thread only.
#include <vector>

#include "Layers/PlayBaseLayer.h"

class PlayStatsLayer : public PlayBaseLayer {
public:
    // Above the result panels (50) and the pause menu (40).
    static constexpr int Z_ORDER = 100;
    // The chart's tallest bar, in design units, and the least a bar of any score shows.
    static constexpr float CHART_HEIGHT = 130;
    static constexpr float MIN_BAR_HEIGHT = 6;

    static PlayStatsLayer* create();

    // Loads the page of the running frame class, adds it to `parent` and plays its entrance.
    // `covered` (may be null, not owned, outlives the page) is held until the page has closed.
    // Null, with a log line, when the layout cannot be read.
    static PlayStatsLayer* open(vt::Node* parent, ScreenGate* covered);
    // The open page among `parent`'s children, or null.
    static PlayStatsLayer* findOpen(const vt::Node* parent);

    vt::ControlHandler resolveControlCallback(vt::Ref* target, const std::string& name) override;

    // Writes the figures into the labels and draws the chart.
    void updateUI();
    // Plays the closing timeline, then removes the page and lets the screen below take taps.
    void closeClicked(vt::Ref* sender, vt::ControlEvent event);
    // Taps the close button as touch `touchId` (a key's press), so the button and the page's gate
    // decide as for a finger. False when the page has no close button on screen.
    bool tapCloseButton(int touchId);

    // Whether the page holds `gate` (was opened over its screen).
    bool covers(const ScreenGate* gate) const { return coveredGate && coveredGate == gate; }
    // Removes the page at once, without its timeline (its screen is going away itself).
    void dismiss();

    // The chart's bars, oldest first (for tests and the trace).
    const std::vector<vt::Sprite*>& getBars() const { return bars; }

protected:
    PlayStatsLayer() = default;

private:
    void drawChart();

    ScreenGate* coveredGate = nullptr;
    std::vector<vt::Sprite*> bars;
};
