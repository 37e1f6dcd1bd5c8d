/*
 * Collects named nodes while a layout is read, then serves them by name and links the layout's
 * timelines to callbacks. The layer is the timeline manager's delegate between onEnter() and
 * onExit(), and in that time startAnimation() stores a callback which timelineCompleted() runs and
 * removes. Touch helpers build listeners tied to this layer's place in the scene graph.
 */
#include "Layers/PlayBaseLayer.h"

#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "layout/TimelineManager.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

using namespace vt;

PlayBaseLayer* PlayBaseLayer::create() {
    auto* layer = new PlayBaseLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PlayBaseLayer::~PlayBaseLayer() {
    // Another object may have become the delegate since, and its link must stay.
    if (TimelineManager* manager = defaultAnimationManager(); manager && manager->getDelegate() == this) {
        manager->setDelegate(nullptr);
    }
}

void PlayBaseLayer::onEnter() {
    Layer::onEnter();
    if (TimelineManager* manager = defaultAnimationManager())
        manager->setDelegate(this);
}

void PlayBaseLayer::onExit() {
    Layer::onExit();
    if (TimelineManager* manager = defaultAnimationManager())
        manager->setDelegate(nullptr);
}

bool PlayBaseLayer::assignMember(Ref* target, const std::string& memberName, Node* node) {
    // Names meant for another target, and the layer itself as a node, are refused, so the map
    // holds neither.
    if (target != this || node == this || memberName.empty())
        return false;
    // A name that occurs twice keeps the later node.
    members[memberName] = node;
    vt::debug("PlayBaseLayer: member %s", memberName.c_str());
    return true;
}

MenuHandler PlayBaseLayer::resolveMenuItemCallback(Ref*, const std::string&) {
    // An empty handler means no callback by that name; subclasses override this to supply theirs.
    return {};
}
ControlHandler PlayBaseLayer::resolveControlCallback(Ref*, const std::string&) {
    return {};
}
CallFuncHandler PlayBaseLayer::resolveCallFuncCallback(Ref*, const std::string&) {
    return {};
}

void PlayBaseLayer::timelineCompleted(const std::string& name) {
    auto it = animationCallbacks.find(name);
    if (it == animationCallbacks.end())
        return;
    // Removed after the call: a callback that restarts its own timeline gets no second call.
    std::function<void()> callback = it->second;
    // Runs from a copy, so the function survives even if the call changes the map.
    callback();
    // Erased by name because the call may have made `it` invalid; a name already gone is no error.
    animationCallbacks.erase(name);
}

Label* PlayBaseLayer::getLabel(const std::string& name) const {
    auto it = members.find(name);
    return it == members.end() ? nullptr : dynamic_cast<Label*>(it->second);
}

Sprite* PlayBaseLayer::getSprite(const std::string& name) const {
    auto it = members.find(name);
    return it == members.end() ? nullptr : dynamic_cast<Sprite*>(it->second);
}

TimelineManager* PlayBaseLayer::defaultAnimationManager() const {
    return dynamic_cast<TimelineManager*>(getUserObject());
}

void PlayBaseLayer::startAnimation(const std::string& name, std::function<void()> callback, bool) {
    TimelineManager* manager = defaultAnimationManager();
    // Without a manager nothing plays, and the callback is neither kept nor run.
    if (!manager)
        return;
    // emplace leaves an entry that is already there untouched. The wrapper is there because
    // calling an empty std::function throws, so timelineCompleted() can call what it finds without
    // a test.
    animationCallbacks.emplace(name, [callback] {
        if (callback)
            callback();
    });
    // Started only once the callback is stored, so a timeline that ends at once still finds it.
    manager->runTimeline(name);
}

EventListenerTouchOneByOne* PlayBaseLayer::addSingleTouchListener(TouchBegan began, TouchCallback moved,
                                                                  TouchCallback ended,
                                                                  TouchCallback cancelled, bool swallow) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    if (began)
        listener->onTouchBegan = std::move(began);
    if (moved)
        listener->onTouchMoved = std::move(moved);
    if (ended)
        listener->onTouchEnded = std::move(ended);
    if (cancelled)
        listener->onTouchCancelled = std::move(cancelled);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return listener;
}

EventListenerTouchOneByOne* PlayBaseLayer::addSwallowTouch(TouchCallback began, TouchCallback ended,
                                                           bool checkHit, TouchCallback cancelled) {
    return addSingleTouchListener(
        [this, began, checkHit](Touch* touch, Event* event) {
            if (began)
                began(touch, event);
            // A false result leaves the touch unclaimed, so listeners behind this layer can still
            // get it; a claimed one is swallowed.
            return checkHit ? isTouched(touch) : true;
        },
        {}, std::move(ended), std::move(cancelled), true);
}

bool PlayBaseLayer::isTouched(Touch* touch) const {
    // Compared in the layer's own space, so its position and scale are already accounted for.
    Vec2 p = convertToNodeSpace(touch->getLocation());
    const Size& size = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}
