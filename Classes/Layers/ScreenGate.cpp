/*
 * Switches a screen's buttons off and on by counting holds: only the first hold and the last
 * release walk the node tree and tell the observer.
 */
#include "Layers/ScreenGate.h"

#include "scene/Button.h"
#include "scene/Node.h"

namespace {
ScreenGate::SettleObserver& settleObserver() {
    static ScreenGate::SettleObserver observer;
    return observer;
}
}  // namespace

void ScreenGate::setSettleObserver(SettleObserver observer) {
    settleObserver() = std::move(observer);
}

void ScreenGate::hold() {
    if (holds++ > 0)
        return;
    enableButtons(root, false);
    if (onHold)
        onHold();
    if (settleObserver())
        settleObserver()(root, false);
}

void ScreenGate::release() {
    // Two holds need two releases. One with nothing held is ignored, so the count cannot go
    // negative.
    if (holds == 0 || --holds > 0)
        return;
    ++span;
    enableButtons(root, true);
    if (settleObserver())
        settleObserver()(root, true);
}

void ScreenGate::enableButtons(vt::Node* node, bool enabled) {
    if (!node)
        return;
    if (auto* button = dynamic_cast<vt::Button*>(node))
        button->setEnabled(enabled);
    for (vt::Node* child : node->getChildren()) enableButtons(child, enabled);
}
