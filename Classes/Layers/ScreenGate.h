#pragma once
// ScreenGate: a screen's controls are live only while the screen is settled. Each transition
// holds the gate once, from its first movement to its last (an exit never lets go); while any
// hold is on, every button under the screen's root is disabled (a press already under way no
// longer counts) and the screen's own touch handlers ignore touches. So a tap cannot land on a
// moving control, and a transition that has started cannot be started again, however fast the
// taps come. Main thread only.
#include <functional>

namespace vt {
class Node;
}

class ScreenGate {
public:
    // `root` owns the gate and outlives it; it is not retained.
    explicit ScreenGate(vt::Node* root) : root(root) {}

    // A transition starts; the controls go dead with the first hold.
    void hold();
    // That transition has ended; the controls come alive when no hold is left.
    void release();
    bool isSettled() const { return holds == 0; }

    // Run when the controls go dead, for a gesture that was under way (may be empty).
    void setOnHold(std::function<void()> callback) { onHold = std::move(callback); }

    // Told of every gate whose controls go dead (false) or come alive (true), with the gate's
    // root; for a trace of when a screen has settled. An empty function removes it.
    using SettleObserver = std::function<void(const vt::Node* root, bool settled)>;
    static void setSettleObserver(SettleObserver observer);

    // For a screen's own touch listener: a touch counts only when it began and ends within one
    // settled span. Take a ticket when it begins (0 while held) and ask at its end.
    unsigned ticket() const { return isSettled() ? span : 0; }
    bool honours(unsigned touchTicket) const { return isSettled() && touchTicket == span; }

private:
    void enableButtons(vt::Node* node, bool enabled);

    vt::Node* root;
    std::function<void()> onHold;
    int holds = 0;
    unsigned span = 1;  // counts the settled spans, so a ticket of an earlier one is refused
};
