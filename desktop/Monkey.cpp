#include "Monkey.h"

#include "backends/headless/HeadlessRuntime.h"
#include "bridge/HostCallbacks.h"
#include "scene/Director.h"

using vt::Vec2;

Monkey::Monkey(vt::HeadlessRuntime& runtime, std::uint64_t seed, StepFrame step)
    : runtime_(runtime), step_(std::move(step)), random_(seed) {}

int Monkey::randomInt(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random_);
}

bool Monkey::run(long events) {
    for (long i = 0; i < events; ++i) {
        send(chooseKind());
        ++events_;
        const int frames = randomInt(0, 3);
        for (int f = 0; f < frames; ++f) {
            ++frames_;
            if (!step_())
                return false;
        }
    }
    // Hand the game on as a player leaves it: in front, no finger on the screen (the end of a
    // finger that is not down is ignored).
    if (runtime_.isInBackground())
        send(Kind::Foreground);
    runtime_.touchCancel(1, finger_);
    runtime_.touchCancel(2, finger_);
    return true;
}

Monkey::Kind Monkey::chooseKind() {
    // A phone in the background gets little input; bring it back soon.
    if (runtime_.isInBackground())
        return randomInt(0, 2) == 0 ? Kind::Foreground : Kind::Move;
    const int roll = randomInt(0, 99);
    if (roll < 20)
        return Kind::Down;
    if (roll < 70)
        return Kind::Move;
    if (roll < 90)
        return Kind::Up;
    if (roll < 95)
        return Kind::Cancel;
    if (roll < 98)
        return Kind::Background;
    return Kind::Foreground;
}

Vec2 Monkey::choosePoint() {
    const vt::Director* director = vt::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const vt::Size size = director->getVisibleSize();
    const int where = randomInt(0, 9);
    float x = 0, y = 0;
    if (where < 4) {  // the tray
        x = static_cast<float>(randomInt(20, 620));
        y = static_cast<float>(randomInt(100, 300));
    } else if (where < 8) {  // the board
        x = static_cast<float>(randomInt(10, 630));
        y = static_cast<float>(randomInt(330, 960));
    } else {  // anywhere, buttons and just off the screen included
        x = static_cast<float>(randomInt(-20, static_cast<int>(size.width) + 20));
        y = static_cast<float>(randomInt(-20, static_cast<int>(size.height) + 20));
        return origin + Vec2(x, y);
    }
    // Layout coordinates are centred in a wider visible area.
    return origin + Vec2(x + std::max(0.0f, (size.width - 640) / 2), y);
}

void Monkey::send(Kind kind) {
    switch (kind) {
        case Kind::Down:
            // Mostly one finger; sometimes a second lands while the first is down.
            fingerId_ = fingerDown_ && randomInt(0, 3) == 0 ? 2 : 1;
            finger_ = choosePoint();
            fingerDown_ = true;
            runtime_.touchDown(fingerId_, finger_);
            break;
        case Kind::Move:
            // Moves wander from the last point, as a dragging finger does.
            finger_ += Vec2(static_cast<float>(randomInt(-80, 80)), static_cast<float>(randomInt(-80, 120)));
            runtime_.touchMove(fingerId_, finger_);
            break;
        case Kind::Up:
            runtime_.touchUp(fingerId_, finger_);
            fingerDown_ = false;
            break;
        case Kind::Cancel:
            runtime_.touchCancel(fingerId_, finger_);
            fingerDown_ = false;
            break;
        case Kind::Background:
            runtime_.enterBackground();
            break;
        case Kind::Foreground:
            runtime_.enterForeground();
            HostCallbacks::foreground();
            break;
    }
}
