/*
 * Blends each channel from the colour read in startWithTarget to the fixed end colour. A clone
 * takes only the duration and the end colour, so it reads its own start.
 */
#include "action/TintTo.h"

#include <cmath>

#include "scene/Node.h"

namespace vt {

namespace {
std::uint8_t mixChannel(std::uint8_t from, std::uint8_t to, float t) {
    float value = std::round(from + (static_cast<float>(to) - from) * t);
    return static_cast<std::uint8_t>(std::fmin(255.0f, std::fmax(0.0f, value)));
}
}  // namespace

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->end_ = Color3B{r, g, b};
    action->autorelease();
    return action;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    Node* target = getTarget();
    if (!target)
        return;
    target->setColor(Color3B{mixChannel(start_.r, end_.r, t), mixChannel(start_.g, end_.g, t),
                             mixChannel(start_.b, end_.b, t)});
}

TintTo* TintTo::clone() const {
    return create(getDuration(), end_.r, end_.g, end_.b);
}

}  // namespace vt
