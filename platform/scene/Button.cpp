/*
 * Shows one of three sprites according to the enabled and highlighted flags, and turns touches
 * into events for a single callback. The listener is made once at init but registered with the
 * dispatcher only between onEnter and onExit. A touch accepted in onTouchBegan sets tracking_, and
 * moves and the final lift are reported only while that flag holds. Disabling the button or
 * leaving the scene clears it, so the rest of that touch is ignored without a further event.
 */
#include "scene/Button.h"

#include "base/Log.h"
#include "base/RefPtr.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "scene/Sprite.h"

namespace vt {

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    auto* button = new Button();
    if (!button->initWithFiles(normal, pressed, disabled)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

Button::~Button() {
    if (listener_)
        listener_->release();
}

bool Button::initWithFiles(const std::string& normal, const std::string& pressed,
                           const std::string& disabled) {
    if (!init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    normal_ = Sprite::create();
    pressed_ = Sprite::create();
    disabled_ = Sprite::create();
    for (Sprite* picture : {normal_, pressed_, disabled_}) addChild(picture);

    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    // The lambdas hold this without a reference; retaining it would form a cycle, since the button
    // retains the listener.
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch, false); };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) { onTouchEnded(touch, true); };

    loadTextures(normal, pressed, disabled);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    normal_->setTexture(normal);
    pressed_->setTexture(pressed.empty() ? normal : pressed);
    disabled_->setTexture(disabled.empty() ? normal : disabled);
    // The normal picture sets the button's size and with it the touch area. At 100 by 40, all
    // three sprites are centred at (50, 20).
    Size size = normal_->getContentSize();
    setContentSize(size);
    for (Sprite* picture : {normal_, pressed_, disabled_})
        picture->setPosition(size.width / 2, size.height / 2);
    updatePictures();
}

void Button::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled) {
        // A finger held on it no longer counts.
        tracking_ = false;
        // Written directly, since updatePictures() below refreshes the sprites once for both
        // changes.
        highlighted_ = false;
    }
    updatePictures();
}

void Button::setSwallowTouches(bool swallow) {
    listener_->setSwallowTouches(swallow);
}

void Button::onEnter() {
    Node::onEnter();
    // Registered while on screen only, so a reset dispatcher or a re-entered button works alike.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Button::onExit() {
    getEventDispatcher()->removeEventListener(listener_);
    tracking_ = false;
    setHighlighted(false);
    Node::onExit();
}

bool Button::hitTest(const Vec2& worldPoint) const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(Vec2::ZERO, getContentSize()).containsPoint(local);
}

bool Button::onTouchBegan(Touch* touch) {
    if (!enabled_ || !isRunning() || !hitTest(touch->getLocation()))
        return false;
    tracking_ = true;
    setHighlighted(true);
    report(TouchEventType::BEGAN);
    return true;
}

void Button::onTouchMoved(Touch* touch) {
    if (!tracking_)
        return;
    // Sliding off only drops the pressed picture; tracking goes on, so sliding back in presses it
    // again.
    setHighlighted(hitTest(touch->getLocation()));
    report(TouchEventType::MOVED);
}

void Button::onTouchEnded(Touch* touch, bool cancelled) {
    if (!tracking_)
        return;
    // The state is settled before report(), so the handler sees a button that is no longer held
    // and may disable or remove it.
    tracking_ = false;
    bool inside = !cancelled && hitTest(touch->getLocation());
    setHighlighted(false);
    report(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Button::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    updatePictures();
}

void Button::updatePictures() {
    // Exactly one of the three is visible for each combination of the two flags.
    normal_->setVisible(enabled_ && !highlighted_);
    pressed_->setVisible(enabled_ && highlighted_);
    disabled_->setVisible(!enabled_);
}

void Button::report(TouchEventType type) {
    if (!callback_)
        return;
    // The handler may remove (and so release) this button.
    RefPtr<Button> keep(this);
    // Called through a copy, so a handler that sets another callback does not destroy the function
    // it is running in.
    Callback callback = callback_;
    callback(this, type);
}

}  // namespace vt
