#include "ShakeAction.h"

#include "base/Random.h"
#include "scene/Node.h"

ShakeAction* ShakeAction::create(float duration, float strength) {
    return createWithStrength(duration, strength, strength);
}

ShakeAction* ShakeAction::createWithStrength(float duration, float strengthX, float strengthY) {
    auto* action = new ShakeAction();
    if (!action->initWithDuration(duration, strengthX, strengthY)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool ShakeAction::initWithDuration(float duration, float sx, float sy) {
    if (!vt::ActionInterval::initWithDuration(duration))
        return false;
    strengthX = sx;
    strengthY = sy;
    shakeDuration = duration;
    return true;
}

ShakeAction* ShakeAction::clone() const {
    return createWithStrength(shakeDuration, strengthX, strengthY);
}

ShakeAction* ShakeAction::reverse() const {
    return nullptr;
}

void ShakeAction::startWithTarget(vt::Node* target) {
    vt::ActionInterval::startWithTarget(target);
    if (target)
        initialPosition = target->getPosition();
}

void ShakeAction::update(float t) {
    vt::Node* target = getTarget();
    if (!target)
        return;
    float dx = randomRange(-strengthX, strengthX) * t;
    float dy = randomRange(-strengthY, strengthY) * t;
    target->setPosition(initialPosition + vt::Vec2(dx, dy));
}

void ShakeAction::stop() {
    // Put the node back before the base forgets it.
    if (vt::Node* target = getTarget())
        target->setPosition(initialPosition);
    vt::ActionInterval::stop();
}

float ShakeAction::randomRange(float lo, float hi) {
    double r = static_cast<double>(vt::Random::lrand48()) / 2147483648.0;
    return static_cast<float>(lo + r * (hi - lo));
}
