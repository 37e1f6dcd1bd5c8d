/*
 * Each update offsets the node from its remembered start position, not from its last place, so the
 * jitter cannot add up to a drift. startWithTarget() records that position and clears the released
 * flag. update() and stop() both ask stillHolds() before they move the node, so one foreign move
 * silences both until the next start.
 */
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
    released = false;
    if (target) {
        initialPosition = target->getPosition();
        shakenPosition = initialPosition;
    }
}

bool ShakeAction::stillHolds(vt::Node* target) {
    // The flag latches: a node that later comes back to shakenPosition stays released. Callers
    // have checked target for null.
    if (!released && target->getPosition() != shakenPosition)
        released = true;
    return !released;
}

void ShakeAction::update(float t) {
    vt::Node* target = getTarget();
    if (!target || !stillHolds(target))
        return;
    // With strengthX 6 and t 0.5, a draw of -4 puts the node 2 left of its start.
    float dx = randomRange(-strengthX, strengthX) * t;
    float dy = randomRange(-strengthY, strengthY) * t;
    shakenPosition = initialPosition + vt::Vec2(dx, dy);
    target->setPosition(shakenPosition);
}

void ShakeAction::stop() {
    // Put the node back before the base forgets it, unless it was moved away meanwhile.
    if (vt::Node* target = getTarget(); target && stillHolds(target))
        target->setPosition(initialPosition);
    vt::ActionInterval::stop();
}

float ShakeAction::randomRange(float lo, float hi) {
    // lrand48() gives 0 to 2^31 - 1, hence the divisor; lo -6, hi 6 and r 0.75 give 3.
    double r = static_cast<double>(vt::Random::lrand48()) / 2147483648.0;
    return static_cast<float>(lo + r * (hi - lo));
}
