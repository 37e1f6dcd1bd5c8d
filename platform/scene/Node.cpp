/*
 * Keeps a tree of reference-counted nodes and drives it through entering, drawing, leaving and
 * removal. Additions go through insertChild() and removals from a live node through detachChild(),
 * which keep children_, parent_ and the parent's reference in step. Transform setters store a
 * value and mark matrices stale; visit() later walks down the tree, sorts children, recomputes the
 * stale world matrices and calls draw(). Colour and opacity are instead pushed down as soon as
 * they are set. Actions, schedules and listeners live in the director's managers, keyed by node,
 * and pause or resume as the node leaves or enters.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Assert.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "event/Touch.h"
#include "scene/ActionManager.h"
#include "scene/Director.h"
#include "schedule/Scheduler.h"

namespace vt {

namespace {
unsigned gOrderOfArrival = 0;

// Compares z-order first and arrival second: children with (z, arrival) of (0, 5), (-1, 9) and (0,
// 3) sort to (-1, 9), (0, 3), (0, 5). visit() and collectTargetsInDrawingOrder() share it, so
// drawing and event order agree.
bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder())
        return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// The children at the start of a walk, retained so that callbacks may detach them. Leaving the
// screen happens to whole groups of cells at once: small families stay on the stack.
class RetainedChildren {
public:
    explicit RetainedChildren(const std::vector<Node*>& children) : size_(children.size()) {
        if (size_ <= kInline) {
            std::copy(children.begin(), children.end(), inline_);
            nodes_ = inline_;
        } else {
            heap_ = children;
            nodes_ = heap_.data();
        }
        // Each snapshot entry gets its own reference, and the destructor gives it back, so a
        // pointer stays valid for the whole walk even if the parent drops the child. Being
        // retained does not mean still attached, so walkers that care must check parent_.
        for (Node* child : *this) child->retain();
    }
    ~RetainedChildren() {
        for (Node* child : *this) child->release();
    }
    // A copy's nodes_ could point into the source's inline_ array, and both objects would release
    // the same references.
    RetainedChildren(const RetainedChildren&) = delete;
    RetainedChildren& operator=(const RetainedChildren&) = delete;

    Node* const* begin() const { return nodes_; }
    Node* const* end() const { return nodes_ + size_; }

private:
    // Up to 8 children fit in the object itself; a ninth moves the whole list to the heap vector.
    static constexpr std::size_t kInline = 8;
    std::size_t size_;
    Node* inline_[kInline];
    std::vector<Node*> heap_;
    Node** nodes_;
};
}  // namespace

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    // The caller gets no reference of its own: to keep the node, add it to a parent or retain it.
    node->autorelease();
    return node;
}

Node::Node() = default;

bool Node::init() {
    return true;
}

void Node::fillWindow() {
    // With the anchor ignored for positioning, position (0, 0) puts the lower-left corner at the
    // parent's origin, while the centre anchor remains the pivot for scale and rotation.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
}

Node::~Node() {
    // A node dies only when nothing retains it, so it is detached and stopped already, except
    // when the manager or scheduler does not hold their targets: drop their entries too.
    Director* director = Director::getInstance();
    // The managers are checked for null because nodes may be destroyed when the director has none
    // to offer. Clearing their entries also matters for callbacks that captured this node's
    // pointer, such as the one from scheduleUpdateWithPriority().
    if (auto* actions = director->getActionManager())
        actions->removeAllActionsFromTarget(this);
    if (auto* scheduler = director->getScheduler())
        scheduler->unscheduleAllForTarget(this);
    if (auto* dispatcher = director->getEventDispatcher())
        dispatcher->removeEventListenersForTarget(this);
    for (Node* child : children_) {
        // A child that someone else still retains outlives this node, so its back pointer has to
        // be cleared before the reference goes. No onExit() or cleanup() is sent from here.
        child->parent_ = nullptr;
        child->release();
    }
    if (userObject_)
        userObject_->release();
}

// --- children ----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Null is passed on so that the full overload can log it. The short forms end in the virtual
    // tag overload, so a subclass overriding that one sees them too; the name overload is a
    // separate path.
    addChild(child, child ? child->localZOrder_ : 0, child ? child->tag_ : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (child->parent_ != nullptr || child == this) {
        log("Node::addChild: node already has a parent (or is the parent); ignored");
        return;
    }
    // The links, z-order and displayed colours are all set before onEnter() below, so its
    // callbacks see a fully attached child.
    child->retain();
    children_.push_back(child);
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++gOrderOfArrival;
    // The cached world matrix may date from another parent, so the next visit must rebuild it even
    // if the child's own transform is unchanged.
    child->worldDirty_ = true;
    reorderDirty_ = true;
    if (cascadeOpacity_)
        child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_)
        child->updateDisplayedColor(displayedColor_);
    // A child joining a node that is already running gets both notices at once; otherwise they
    // arrive later through the parent's own onEnter() and onEnterTransitionDidFinish() walks.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    detachChild(std::size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // From the back: each detach may run callbacks that remove others, so re-check the size.
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = children_[index];
    // Keep it alive across its own exit callbacks, which may remove it again or touch siblings.
    child->retain();
    // onExit() pauses the subtree's actions, schedules and listeners. Without cleanup the actions
    // and schedules stay registered, so adding the node to a running parent again resumes them.
    if (child->running_)
        child->onExit();
    if (cleanup)
        child->cleanup();
    // The callbacks may have removed it already.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        releaseDetachedChild(child);
    }
    child->release();
}

void Node::releaseDetachedChild(Node* child) {
    // While this node walks its children, the walk may still hold the pointer: let it live to
    // the end of the frame.
    if (iterating_ > 0) {
        // iterating_ belongs to this node alone: it protects children removed while this node's
        // own visit() is running, not those of other parents.
        child->autorelease();
    } else {
        child->release();
    }
}

Node* Node::getChildByTag(int tag) const {
    // The first match in the current child order wins, so with duplicate tags the answer can
    // change once the children are sorted.
    for (Node* child : children_) {
        if (child->tag_ == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Nodes start with an empty name, so an empty query would otherwise match the first unnamed
    // child.
    if (name.empty())
        return nullptr;
    for (Node* child : children_) {
        if (child->name_ == name)
            return child;
    }
    return nullptr;
}

void Node::sortAllChildren() {
    if (!reorderDirty_)
        return;
    // Orders of arrival are unique, so this ordering is total and the plain sort is stable.
    std::sort(children_.begin(), children_.end(), drawsBefore);
    reorderDirty_ = false;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this)
        return;
    child->localZOrder_ = localZOrder;
    // The new arrival number is taken even when the z-order stays the same, which makes this a way
    // to bring a child in front of its equals. setLocalZOrder() differs: it returns early on an
    // equal value and keeps the old place.
    child->orderOfArrival_ = ++gOrderOfArrival;
    reorderDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_)
        return;
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        // Without a parent there is nothing to sort; insertChild() assigns an arrival number
        // later.
        localZOrder_ = z;
    }
}

void Node::setUserObject(Ref* object) {
    // Retaining the new object before releasing the old one keeps it alive when both are the same.
    if (object)
        object->retain();
    if (userObject_)
        userObject_->release();
    userObject_ = object;
}

// --- geometry ----------------------------------------------------------------------------------

void Node::setTransformDirty() {
    // Two caches go stale here: the local matrix, rebuilt on the next request, and the world
    // matrix, rebuilt by visit(). Descendants are not touched; visit() tells them through its
    // parentDirty argument.
    transformDirty_ = true;
    worldDirty_ = true;
}

void Node::setPosition(const Vec2& position) {
    if (position == position_)
        return;
    position_ = position;
    setTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchorPoint_)
        return;
    anchorPoint_ = anchor;
    setTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchorForPosition_)
        return;
    ignoreAnchorForPosition_ = ignore;
    setTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_)
        return;
    contentSize_ = size;
    setTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    // The other scale setters end here, and the matrix is marked stale without comparing values.
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    setTransformDirty();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}

void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_)
        return;
    rotation_ = degrees;
    setTransformDirty();
}

void Node::setVisible(bool visible) {
    visible_ = visible;
}

// --- colour ------------------------------------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity) {
    realOpacity_ = opacity;
    // A parent contributes only if it cascades; otherwise 255 acts as the neutral factor and the
    // node shows its own opacity.
    bool inherit = parent_ && parent_->cascadeOpacity_;
    updateDisplayedOpacity(inherit ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // Integer division rounds down: an own opacity of 200 under a parent showing 128 gives 25600 /
    // 255 = 100. A factor of 255 leaves the value unchanged. The real opacity is kept apart, so
    // repeated updates do not accumulate rounding.
    displayedOpacity_ = std::uint8_t(unsigned(realOpacity_) * parentOpacity / 255);
    if (!cascadeOpacity_)
        return;
    for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (enabled == cascadeOpacity_)
        return;
    // The flag has to change before the refresh, since updateDisplayedOpacity() reads it to decide
    // whether to go on to the children.
    cascadeOpacity_ = enabled;
    if (enabled) {
        setOpacity(realOpacity_);
    } else {
        // Passing 255 takes this node's share out of the children again; their own real opacities
        // were never altered.
        for (Node* child : children_) child->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    bool inherit = parent_ && parent_->cascadeColor_;
    updateDisplayedColor(inherit ? parent_->displayedColor_ : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled like opacity, with white as the neutral parent colour.
    displayedColor_ = Color3B{std::uint8_t(unsigned(realColor_.r) * parentColor.r / 255),
                              std::uint8_t(unsigned(realColor_.g) * parentColor.g / 255),
                              std::uint8_t(unsigned(realColor_.b) * parentColor.b / 255)};
    if (!cascadeColor_)
        return;
    for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (enabled == cascadeColor_)
        return;
    cascadeColor_ = enabled;
    if (enabled) {
        setColor(realColor_);
    } else {
        for (Node* child : children_) child->updateDisplayedColor(Color3B::WHITE);
    }
}

// --- transforms --------------------------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_)
        return nodeToParent_;
    // Translate to the position, rotate (clockwise) and scale about the anchor.
    float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
    float cosine = std::cos(radians), sine = std::sin(radians);
    AffineTransform t;
    // The signs make positive angles clockwise with y pointing up: at 90 degrees and scale 1, the
    // point (1, 0) maps to (0, -1) before translation.
    t.a = cosine * scaleX_;
    t.b = -sine * scaleX_;
    t.c = sine * scaleY_;
    t.d = cosine * scaleY_;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = ignoreAnchorForPosition_ ? position_ + anchor : position_;
    // The translation is chosen so that the anchor lands exactly on origin. For a 100 by 50 node
    // with a centre anchor, position (10, 20) and scale 2, the anchor is (50, 25) and the
    // translation (-90, -30). Ignoring the anchor moves origin to (60, 45), giving (-40, -5).
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    nodeToParent_ = t;
    transformDirty_ = false;
    return nodeToParent_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    // Built from the local matrices up the parent chain rather than from nodeToWorld_, so a move
    // shows at once, before the next visit. Parents multiply on the left because the node's own
    // transform applies first.
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    // Walks the parent chain and inverts the result on every call; to convert many points, fetch
    // the matrix once and reuse it.
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

void Node::collectTargetsInDrawingOrder(bool visibleOnly, std::vector<EventTarget*>& out) {
    if (visibleOnly && !visible_)
        return;
    // The result runs from back to front, so the last entry is the topmost. This split at z-order
    // 0 must stay the same as in visit(), or events would follow a different order from the
    // picture.
    std::vector<Node*> children = children_;
    std::sort(children.begin(), children.end(), drawsBefore);
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i)
        children[i]->collectTargetsInDrawingOrder(visibleOnly, out);
    out.push_back(this);
    for (; i < children.size(); ++i) children[i]->collectTargetsInDrawingOrder(visibleOnly, out);
}

Rect Node::getBoundingBox() const {
    const AffineTransform& t = getNodeToParentTransform();
    // All four corners are needed because rotation can make any of them an extreme. A 100 by 50
    // node at the origin, anchored at (0, 0) and turned 90 degrees, gives the rectangle (0, -100,
    // 50, 100).
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                       t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- life cycle --------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by a callback is entered by
    // insertChild(); the snapshot below does not contain it. Overrides must call this version, or
    // the node never counts as running.
    running_ = true;
    resume();
    // Cells are placed on a running board: their small families enter without allocating.
    const RetainedChildren children(children_);
    for (Node* child : children) {
        // A sibling's callback may have detached it, or entered it already.
        if (child->parent_ == this && !child->running_)
            child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    const RetainedChildren children(children_);
    for (Node* child : children) {
        if (child->parent_ == this)
            child->onEnterTransitionDidFinish();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the walk, so children added by an exit callback are not entered into a node
    // that is leaving.
    running_ = false;
    const RetainedChildren children(children_);
    for (Node* child : children) {
        if (child->parent_ == this && child->running_)
            child->onExit();
    }
}

void Node::cleanup() {
    // Works on the whole subtree, running or not. Event listeners are not removed here; the
    // destructor does that.
    stopAllActions();
    unscheduleAllCallbacks();
    const RetainedChildren children(children_);
    for (Node* child : children) child->cleanup();
}

// --- actions -----------------------------------------------------------------------------------

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // An action given to a node outside a running scene starts paused, and the resume() in
    // onEnter() sets it going. The schedule methods below pass the same flag.
    getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action)
        getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- schedules ---------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a bare pointer and does not keep the node alive; it relies on the
    // destructor dropping the schedule. It calls the virtual update(), so subclass overrides are
    // reached.
    getScheduler()->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    getScheduler()->schedule(std::move(callback), this, interval, Scheduler::REPEAT_FOREVER, 0.0f, !running_,
                             key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // A repeat count of zero after the initial delay makes this a single call, where schedule()
    // repeats forever with no initial delay.
    getScheduler()->schedule(std::move(callback), this, 0.0f, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

void Node::pause() {
    // Affects this node only; whole subtrees pause because onExit() calls this on each running
    // child in turn.
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
    getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
    getEventDispatcher()->resumeEventListenersForTarget(this);
}

// --- drawing -----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!visible_) {
        // Skipped subtrees must still notice that an ancestor moved meanwhile.
        if (parentDirty)
            worldDirty_ = true;
        return;
    }
    // Once one node is dirty, its visible descendants are recomputed too, while hidden ones are
    // marked for later. Subtrees where nothing moved reuse their cached matrices.
    bool dirty = parentDirty || worldDirty_;
    if (dirty)
        nodeToWorld_ = parentToWorld * getNodeToParentTransform();
    // Cleared before any drawing, so a move made by a callback during this visit marks the node
    // again and is picked up next time.
    worldDirty_ = false;

    sortAllChildren();
    ++iterating_;
    // Indexes, not iterators: a callback may add children (reallocating) or remove some.
    std::size_t i = 0;
    // Sorting has put negative z-orders first, so this loop stops at the first child that belongs
    // in front, and i carries over to the loop after draw().
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, nodeToWorld_, dirty);
    }
    draw(renderer, nodeToWorld_);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, nodeToWorld_, dirty);
    --iterating_;
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace vt
