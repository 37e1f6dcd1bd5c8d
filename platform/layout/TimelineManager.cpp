/*
 * Turns keyframe data into actions on the nodes and reports when a timeline ends. runTimeline()
 * stops the previous run, sets a first key at time 0 directly, then has trackAction() chain one
 * segment() per pair of neighbouring keys for the target node to run. A separate timed action on
 * the root calls completed(), which tells the delegate. running_ holds the name through which
 * stopRunning() finds the nodes to clear.
 */
#include "layout/TimelineManager.h"

#include <algorithm>

#include "action/ActionEase.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/MoveTo.h"
#include "action/RotateBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "base/Log.h"
#include "resource/SpriteFrameCache.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace vt {

namespace {

// Every action a timeline starts carries this tag, so a new run can stop the old one.
constexpr int kTimelineActionTag = 0x71AE;

// Loops because several tracks may animate the same node, each with its own action under the one
// tag.
void stopTimelineActions(Node* node) {
    while (node->getActionByTag(kTimelineActionTag)) {
        node->stopActionByTag(kTimelineActionTag);
    }
}

// Sets the key's value at once, with no tween; used for a track's first key and for jumps.
void applyKey(Node* node, TimelineProperty property, const TimelineKey& key) {
    switch (property) {
        case TimelineProperty::Position:
            node->setPosition(key.vec);
            break;
        case TimelineProperty::Scale:
            node->setScaleX(key.vec.x);
            node->setScaleY(key.vec.y);
            break;
        case TimelineProperty::Rotation:
            node->setRotation(key.number);
            break;
        case TimelineProperty::Opacity:
            // Clamped before the cast, since converting an out-of-range float to an 8-bit integer
            // is undefined: 300 becomes 255 and -5 becomes 0.
            node->setOpacity(static_cast<std::uint8_t>(std::clamp(key.number, 0.0f, 255.0f)));
            break;
        case TimelineProperty::Visible:
            node->setVisible(key.flag);
            break;
        case TimelineProperty::Frame:
            // A frame key does nothing on a node that is not a sprite, or when the cache returns
            // no frame for the name.
            if (auto* sprite = dynamic_cast<Sprite*>(node)) {
                if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(key.frame)) {
                    sprite->setSpriteFrame(frame);
                }
            }
            break;
    }
}

// The action that moves the property from key `from` to key `to` over `d` seconds.
FiniteTimeAction* segment(Node* node, TimelineProperty property, const TimelineKey& from,
                          const TimelineKey& to, float d) {
    ActionInterval* tween = nullptr;
    switch (property) {
        case TimelineProperty::Position:
            tween = MoveTo::create(d, to.vec);
            break;
        case TimelineProperty::Scale:
            tween = ScaleTo::create(d, to.vec.x, to.vec.y);
            break;
        case TimelineProperty::Rotation:
            // Turns by the difference, so the way and number of turns follow the keys: 0 to 720 is
            // two full turns, 350 to 370 is 20 degrees on. It builds on the rotation the node has
            // by then, so the earlier key must have been reached.
            tween = RotateBy::create(d, to.number - from.number);
            break;
        case TimelineProperty::Opacity:
            tween = FadeTo::create(d, static_cast<std::uint8_t>(std::clamp(to.number, 0.0f, 255.0f)));
            break;
        case TimelineProperty::Visible:
        case TimelineProperty::Frame:
            break;
    }
    if (!tween || to.ease == "instant") {
        // Discrete properties (and "instant" keys) jump when their key is reached.
        TimelineKey key = to;
        // The wait comes first so the old value holds for the whole gap: with keys at 1.0 and 1.5
        // the jump comes after 0.5 seconds. The key is copied into the callback, which runs long
        // after this function returns.
        return Sequence::create(DelayTime::create(d),
                                CallFunc::create([node, property, key] { applyKey(node, property, key); }),
                                nullptr);
    }
    // The ease is read from the key being approached, not the one being left.
    if (to.ease == "linear" || to.ease.empty())
        return tween;
    // A null from makeEase() falls back to the plain linear tween.
    ActionInterval* eased = makeEase(to.ease, tween);
    return eased ? eased : tween;
}

// Needs at least one key. Keys at 0.5 and 1.5 give a wait of 0.5, a jump to the first key and a
// 1.0 second segment. A single key at 0 gives no steps and so null, as runTimeline() has already
// applied it.
FiniteTimeAction* trackAction(const TimelineTrack& track) {
    std::vector<FiniteTimeAction*> steps;
    const auto& keys = track.keys;
    if (keys.front().time > 0) {
        TimelineKey first = keys.front();
        Node* node = track.target;
        TimelineProperty property = track.property;
        steps.push_back(DelayTime::create(first.time));
        steps.push_back(CallFunc::create([node, property, first] { applyKey(node, property, first); }));
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Keys sharing a time give a segment of length 0; a negative gap is raised to 0 too.
        float d = std::max(0.0f, keys[i].time - keys[i - 1].time);
        steps.push_back(segment(track.target, track.property, keys[i - 1], keys[i], d));
    }
    if (steps.empty())
        return nullptr;
    if (steps.size() == 1)
        return steps.front();
    return Sequence::create(steps);
}

}  // namespace

TimelineManager* TimelineManager::create(Node* root, std::vector<Timeline> timelines) {
    auto* manager = new TimelineManager();
    manager->root_ = root;
    manager->timelines_ = std::move(timelines);
    manager->autorelease();
    return manager;
}

// The first match wins when names repeat. The pointer leads into timelines_, which is filled in
// create().
const Timeline* TimelineManager::find(const std::string& name) const {
    for (const Timeline& t : timelines_) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

bool TimelineManager::hasTimeline(const std::string& name) const {
    return find(name) != nullptr;
}

void TimelineManager::stopRunning() {
    if (running_.empty())
        return;
    if (const Timeline* t = find(running_)) {
        for (const TimelineTrack& track : t->tracks) stopTimelineActions(track.target);
    }
    // The root is cleared separately because the completion action runs there even when no track
    // targets it.
    stopTimelineActions(root_);
    running_.clear();
}

void TimelineManager::runTimeline(const std::string& name) {
    const Timeline* timeline = find(name);
    if (!timeline) {
        log("layout: no timeline named \"%s\"", name.c_str());
        return;
    }
    // Comes after the lookup, so an unknown name leaves the current timeline playing, and before
    // running_ changes, since the old name is needed to find the old tracks.
    stopRunning();
    running_ = name;
    for (const TimelineTrack& track : timeline->tracks) {
        if (track.keys.empty())
            continue;
        // Puts the node in its starting state right away instead of waiting for the first action
        // step.
        if (track.keys.front().time <= 0)
            applyKey(track.target, track.property, track.keys.front());
        if (FiniteTimeAction* action = trackAction(track)) {
            action->setTag(kTimelineActionTag);
            track.target->runAction(action);
        }
    }
    // The completion runs on the root, which outlives every node of its tree.
    std::string finished = name;
    // The end is timed by the timeline's own duration, not by the last key of its tracks.
    auto* done = Sequence::create(DelayTime::create(timeline->duration),
                                  CallFunc::create([this, finished] { completed(finished); }), nullptr);
    // Tagged like the tracks, so that stopping a timeline also cancels its completion; otherwise
    // the delegate would hear of its end during the next one.
    done->setTag(kTimelineActionTag);
    root_->runAction(done);
}

void TimelineManager::runAutoplayTimeline() {
    // The first timeline marked autoplay decides; later marks are ignored.
    for (const Timeline& t : timelines_) {
        if (t.autoplay) {
            runTimeline(t.name);
            return;
        }
    }
}

// Both names are updated before the delegate is called, so a timeline it starts from inside the
// call keeps its own name in running_.
void TimelineManager::completed(const std::string& name) {
    if (running_ == name)
        running_.clear();
    lastCompleted_ = name;
    // The delegate may start another timeline or remove the whole tree from inside the call.
    if (delegate_)
        delegate_->timelineCompleted(name);
}

}  // namespace vt
