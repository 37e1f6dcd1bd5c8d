#pragma once
// Node: one element of the scene graph, with a transform, colour, children and a life cycle.
//
// Ownership: a parent retains each child from addChild until the child is removed; the user
// object is retained; user data is never touched. Children are drawn (and hit-tested, through
// the event dispatcher) by local z-order, then by order of arrival. Removing nodes while the tree
// is being visited, or from an action or listener callback, is safe: a node removed while its
// parent iterates is kept alive until the end of the frame.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "event/EventTarget.h"

namespace vt {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scheduler;
class Touch;

class Node : public Ref, public EventTarget {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- children ------------------------------------------------------------------------
    // The parent retains `child`; a child that already has a parent is refused with a log line.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Insertion order until the next visit or sortAllChildren() puts them in drawing order.
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return parent_; }
    // Puts the children in drawing order (z-order, then arrival); cheap when nothing changed.
    void sortAllChildren();
    void reorderChild(Node* child, int localZOrder);

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // Changing the z-order also makes the node the latest arrival among its equals.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Global counter of additions; equal z-orders draw in this order.
    unsigned getOrderOfArrival() const { return orderOfArrival_; }
    // Retained until replaced or the node dies.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_; }
    // Not owned.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- geometry (parent space, design units) ----------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // (0,0) is the lower-left corner of the content, (1,1) the upper-right.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    // Layers and scenes: the position names the lower-left corner whatever the anchor, which
    // still is the pivot of rotation and scale.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The X scale; meaningful when both are equal.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // --- colour ---------------------------------------------------------------------------
    // The displayed value multiplies in the parent's displayed value when cascading is enabled
    // on the parent.
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return realOpacity_; }
    std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Recomputes this node's displayed value from its parent's and passes it down.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- transforms -------------------------------------------------------------------------
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle transformed into the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // --- life cycle -------------------------------------------------------------------------
    // onEnter: the node joins a running scene; its actions, schedules and listeners resume.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    // onExit: the node leaves the running scene; everything it runs pauses.
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and schedules of this node and its children; called on removal with cleanup.
    virtual void cleanup();

    // --- actions (through the director's ActionManager) -------------------------------------
    // The manager retains `action`; it starts paused when the node is not running.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- schedules (through the director's Scheduler) ---------------------------------------
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();

    // --- as a listener's target (the event dispatcher) ---------------------------------------
    bool isEventTargetRunning() const override { return running_; }
    EventTarget* getParentTarget() const override { return parent_; }
    // Children with z < 0, the node, the rest; sorts a copy, so asking never reorders the tree.
    void collectTargetsInDrawingOrder(bool visibleOnly, std::vector<EventTarget*>& out) override;

    // Pauses/resumes this node's actions, schedules and listeners.
    void pause();
    void resume();

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // --- drawing ----------------------------------------------------------------------------
    // Children with z < 0, then draw(), then the rest; invisible nodes skip their subtree.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty);
    // Draws this node only; the default node draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

protected:
    Node();
    // Marks the local transform (and so every descendant's world transform) out of date.
    void setTransformDirty();
    // Scenes and layers: the size of the window, scaled and rotated about its centre,
    // positioned by its lower-left corner.
    void fillWindow();

    const AffineTransform& getCachedNodeToWorld() const { return nodeToWorld_; }

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);
    void releaseDetachedChild(Node* child);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool reorderDirty_ = false;
    // > 0 while visit() walks children_; removals then defer the last release.
    int iterating_ = 0;

    int tag_ = INVALID_TAG;
    std::string name_;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    Ref* userObject_ = nullptr;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;

    std::uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_ = Color3B::WHITE, displayedColor_ = Color3B::WHITE;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    bool ignoreAnchorForPosition_ = false;
    mutable AffineTransform nodeToParent_;
    mutable bool transformDirty_ = true;
    bool worldDirty_ = true;       // nodeToWorld_ needs recomputing at the next visit
    AffineTransform nodeToWorld_;  // as of the last visit

    bool running_ = false;
};

}  // namespace vt
