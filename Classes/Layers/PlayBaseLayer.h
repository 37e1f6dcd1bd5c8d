#pragma once
// PlayBaseLayer: the base of every layer loaded from a layout file. It keeps the file's named
// children, plays the file's timelines by name with a completion callback, and installs
// one-finger touch listeners. Main thread only.
#include <functional>
#include <map>
#include <string>

#include "Layers/ScreenGate.h"
#include "layout/LayoutDelegates.h"
#include "scene/Layer.h"

namespace vt {
class EventListenerTouchOneByOne;
class Event;
class Label;
class Sprite;
class TimelineManager;
class Touch;
}  // namespace vt

class PlayBaseLayer : public vt::Layer,
                      public vt::MemberAssigner,
                      public vt::CallbackResolver,
                      public vt::TimelineDelegate {
public:
    using TouchBegan = std::function<bool(vt::Touch*, vt::Event*)>;
    using TouchCallback = std::function<void(vt::Touch*, vt::Event*)>;

    static PlayBaseLayer* create();
    ~PlayBaseLayer() override;

    void onEnter() override;
    void onExit() override;

    bool assignMember(vt::Ref* target, const std::string& memberName, vt::Node* node) override;
    vt::MenuHandler resolveMenuItemCallback(vt::Ref* target, const std::string& name) override;
    vt::ControlHandler resolveControlCallback(vt::Ref* target, const std::string& name) override;
    vt::CallFuncHandler resolveCallFuncCallback(vt::Ref* target, const std::string& name) override;
    void timelineCompleted(const std::string& name) override;

    // The named child if it is a label (a sprite), else null.
    vt::Label* getLabel(const std::string& name) const;
    vt::Sprite* getSprite(const std::string& name) const;
    // The timeline manager the layout reader attached (the user object), else null.
    vt::TimelineManager* defaultAnimationManager() const;
    // Plays a timeline; `callback` runs once when it ends. A callback already waiting for the
    // same timeline wins over the new one. `unused` has no effect.
    void startAnimation(const std::string& name, std::function<void()> callback, bool unused = false);

    // One-by-one listener at this layer's scene-graph priority; empty callbacks are left out.
    vt::EventListenerTouchOneByOne* addSingleTouchListener(TouchBegan began, TouchCallback moved,
                                                           TouchCallback ended, TouchCallback cancelled,
                                                           bool swallow);
    // A swallowing listener: began claims the touch when it hits the layer (or always, without
    // `checkHit`) and calls `began` for every touch that reaches it.
    vt::EventListenerTouchOneByOne* addSwallowTouch(TouchCallback began, TouchCallback ended, bool checkHit,
                                                    TouchCallback cancelled = {});
    // The touch lies inside (0, 0)–content size in this layer's space, edges included.
    bool isTouched(vt::Touch* touch) const;

    const std::map<std::string, vt::Node*>& getMembers() const { return members; }

    // The screen's controls (its buttons and its own touch handling) are live only while this
    // gate is open; its transitions hold it.
    ScreenGate& gate() { return screenGate; }
    const ScreenGate& gate() const { return screenGate; }

protected:
    PlayBaseLayer() = default;

    // Named children; the tree owns them (they are this layer's descendants).
    std::map<std::string, vt::Node*> members;
    std::map<std::string, std::function<void()>> animationCallbacks;
    ScreenGate screenGate{this};
};
