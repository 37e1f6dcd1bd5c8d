#include "Monkey.h"

#include <vector>

#include "Block.h"
#include "GameEngine.h"
#include "Layers/PlayCoreLayer.h"
#include "Layers/PlayKeyboard.h"
#include "Layers/PlayMenuLayer.h"
#include "PlayScene.h"
#include "backends/headless/HeadlessRuntime.h"
#include "base/Random.h"
#include "bridge/HostCallbacks.h"
#include "event/EventDispatcher.h"
#include "scene/Button.h"
#include "scene/Director.h"
#include "scene/Scene.h"

using vt::Vec2;

namespace {

void collectButtons(vt::Node* node, std::vector<vt::Button*>& out) {
    if (auto* button = dynamic_cast<vt::Button*>(node))
        out.push_back(button);
    for (vt::Node* child : node->getChildren()) collectButtons(child, out);
}

}  // namespace

Monkey::Monkey(vt::HeadlessRuntime& runtime, std::uint64_t seed, StepFrame step, Mode mode)
    : runtime_(runtime), step_(std::move(step)), mode_(mode), random_(seed) {}

int Monkey::randomInt(int lo, int hi) {
    return vt::Random::uniformInt(random_, lo, hi);
}

bool Monkey::run(long events) {
    signature_ = screenSignature();
    for (long i = 0; i < events; ++i) {
        if (!send(chooseKind()))
            return false;
        ++events_;
        if (burst_ > 0)
            --burst_;
        // In a burst the taps come 0 to 7 frames apart, across the transition's moments.
        const int frames = burst_ > 0 ? randomInt(0, 7) : randomInt(0, 3);
        for (int f = 0; f < frames; ++f) {
            if (!stepFrame())
                return false;
        }
    }
    // Hand the game on as a player leaves it: in front, no finger on the screen (the end of a
    // finger that is not down is ignored).
    if (runtime_.isInBackground())
        send(Kind::Foreground);
    runtime_.touchCancel(1, finger_);
    runtime_.touchCancel(2, finger_);
    if (mode_ == Mode::Everything)
        putBackKeyboardHold();
    return true;
}

void Monkey::putBackKeyboardHold() {
    // The keyboard's finger too: a piece it holds (or will lift when the board is free) would
    // keep the board from the next player's touches. Escape puts it back.
    auto* play = dynamic_cast<PlayScene*>(vt::Director::getInstance()->getRunningScene());
    if (!play || !play->keyboard || !play->coreLayer || GameEngine::getInstance()->paused)
        return;
    if (!play->coreLayer->follows(PlayKeyboard::TOUCH_ID) && !play->keyboard->isWaiting())
        return;
    sendKey(vt::EventKeyboard::KeyCode::ESCAPE, true);
    sendKey(vt::EventKeyboard::KeyCode::ESCAPE, false);
}

bool Monkey::stepFrame() {
    ++frames_;
    if (!step_())
        return false;
    const std::uint64_t now = screenSignature();
    if (now != signature_) {
        signature_ = now;
        ++transitions_;
        // Most transitions get a burst; some are left to the ordinary input.
        if (randomInt(0, 3) != 0)
            burst_ = std::max(burst_, randomInt(2, 8));
    }
    return true;
}

std::uint64_t Monkey::screenSignature() const {
    const vt::Scene* scene = vt::Director::getInstance()->getRunningScene();
    std::uint64_t signature = reinterpret_cast<std::uintptr_t>(scene);
    // The lessons and the end of a game are transitions of the screen; the states of ordinary
    // play (clearing, dealing) come and go all the time and are not.
    int state = GameEngine::getInstance()->getGameState();
    if (state > GameEngine::Play && state < GameEngine::CannotDrop)
        state = GameEngine::Play;
    signature = signature * 31 + static_cast<std::uint64_t>(state);
    if (auto* play = dynamic_cast<const PlayScene*>(scene)) {
        signature = signature * 31 + (play->rateLayer ? 1 : 0);
        if (play->menuLayer) {
            signature = signature * 31 + (play->menuLayer->isOpen() ? 1 : 0);
            signature = signature * 31 + (play->menuLayer->isSettled() ? 1 : 0);
        }
    }
    return signature;
}

Monkey::Kind Monkey::chooseKind() {
    if (mode_ == Mode::Everything)
        return chooseAnyKind();
    // A phone in the background gets little input; bring it back soon.
    if (runtime_.isInBackground())
        return randomInt(0, 2) == 0 ? Kind::Foreground : Kind::Move;
    if (burst_ > 0 && randomInt(0, 9) < 5)
        return Kind::TapButton;
    const int roll = randomInt(0, 99);
    if (roll < 17)
        return Kind::Down;
    if (roll < 62)
        return Kind::Move;
    if (roll < 79)
        return Kind::Up;
    if (roll < 84)
        return Kind::Cancel;
    if (roll < 86)
        return Kind::Background;
    if (roll < 88)
        return Kind::Foreground;
    if (roll < 91)
        return Kind::TapButton;
    // Pieces put where they fit now and then, so games fill up and end, and the end of a game
    // and the result screens get their share of taps too.
    return Kind::PlacePiece;
}

Monkey::Kind Monkey::chooseAnyKind() {
    // A phone in the background gets little input: a key now and then, as a keyboard still may.
    if (runtime_.isInBackground()) {
        const int roll = randomInt(0, 5);
        return roll < 2 ? Kind::Foreground : roll < 4 ? Kind::Move : Kind::Key;
    }
    if (burst_ > 0) {
        const int roll = randomInt(0, 9);
        if (roll < 4)
            return Kind::TapButton;
        if (roll < 5)
            return Kind::DoubleTap;
        if (roll < 7)
            return Kind::Key;
    }
    const int roll = randomInt(0, 99);
    if (roll < 15)
        return Kind::Down;
    if (roll < 50)
        return Kind::Move;
    if (roll < 64)
        return Kind::Up;
    if (roll < 68)
        return Kind::Cancel;
    if (roll < 70)
        return Kind::Background;
    if (roll < 72)
        return Kind::Foreground;
    if (roll < 77)
        return Kind::TapButton;
    if (roll < 79)
        return Kind::DoubleTap;
    if (roll < 91)
        return Kind::Key;
    return Kind::PlacePiece;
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

bool Monkey::tapButton(int times) {
    // A finger already down lifts first, as a tapping player's would; what it ends may change
    // the screen, so the buttons are gathered afterwards.
    if (fingerDown_)
        send(Kind::Up);
    std::vector<vt::Button*> buttons;
    if (vt::Scene* scene = vt::Director::getInstance()->getRunningScene())
        collectButtons(scene, buttons);
    // Recorded: not the hint nor the cell palette: one only draws a shadow, the other only
    // changes the pictures, and without them a seed plays the monkey game it always has.
    auto* play = dynamic_cast<PlayScene*>(vt::Director::getInstance()->getRunningScene());
    if (play && mode_ == Mode::Recorded) {
        std::erase(buttons, play->hintButton);
        if (play->menuLayer)
            std::erase(buttons, play->menuLayer->getPaletteButton());
    }
    if (buttons.empty())
        return send(Kind::Down);
    // Any button, shown or not, live or not: somewhere inside its picture.
    vt::Button* button =
        buttons[static_cast<std::size_t>(randomInt(0, static_cast<int>(buttons.size()) - 1))];
    const vt::Size size = button->getContentSize();
    const float across = static_cast<float>(randomInt(10, 90)) / 100;
    const float up = static_cast<float>(randomInt(10, 90)) / 100;
    const Vec2 local(size.width * across, size.height * up);
    const Vec2 point = button->convertToWorldSpace(local);
    for (int tap = 0; tap < times; ++tap) {
        // The second tap of a double tap comes at once or in the next frame.
        if (tap > 0 && randomInt(0, 1) == 1 && !stepFrame())
            return false;
        ++buttonTaps_;
        fingerId_ = 1;
        finger_ = point;
        runtime_.touchDown(fingerId_, finger_);
        // A tap lasts zero to two frames.
        for (int f = randomInt(0, 2); f > 0; --f) {
            if (!stepFrame())
                return false;
        }
        runtime_.touchUp(fingerId_, finger_);
        fingerDown_ = false;
    }
    // What it starts is a transition: tap on through it.
    burst_ = std::max(burst_, randomInt(1, 4));
    return true;
}

bool Monkey::pressKey() {
    using Key = vt::EventKeyboard::KeyCode;
    static constexpr Key keys[] = {
        Key::ESCAPE,     Key::ENTER, Key::SPACE, Key::TAB,   Key::LEFT_ARROW, Key::RIGHT_ARROW, Key::UP_ARROW,
        Key::DOWN_ARROW, Key::KEY_1, Key::KEY_2, Key::KEY_3, Key::KEY_M,      Key::KEY_H};
    constexpr int count = static_cast<int>(sizeof keys / sizeof keys[0]);
    const Key key = keys[randomInt(0, count - 1)];
    const bool shift = randomInt(0, 3) == 0;
    // Mostly a quick tap of the key; now and then held, repeating, over a few frames.
    const int repeats = randomInt(0, 5) == 0 ? randomInt(1, 3) : 0;
    ++keys_;
    sendKey(key, true, false, shift);
    for (int r = 0; r < repeats; ++r) {
        if (!stepFrame())
            return false;
        sendKey(key, true, true, shift);
    }
    sendKey(key, false, false, shift);
    return true;
}

void Monkey::sendKey(vt::EventKeyboard::KeyCode key, bool pressed, bool repeat, bool shift) {
    vt::EventKeyboard event(key, pressed, repeat, shift);
    vt::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

bool Monkey::placePiece() {
    // A finger still down lifts first: its end may restart the game (replay) and so free the
    // pieces, which are looked at only afterwards.
    if (fingerDown_)
        send(Kind::Up);
    GameEngine* engine = GameEngine::getInstance();
    PlayCoreLayer* layer = engine->getLayer();
    if (!layer)
        return send(Kind::Down);
    std::vector<std::pair<int, int>> fits;  // (slot, index)
    for (int slot = 0; slot < GameEngine::TRAY_SLOTS; ++slot) {
        Block* piece = engine->trayBlocks[slot];
        if (!piece || piece->getParent() != layer)
            continue;
        for (int index = 0; index < GameEngine::BOARD_CELLS; ++index) {
            if (engine->canDropBlock(index, piece))
                fits.emplace_back(slot, index);
        }
    }
    if (fits.empty())
        return send(Kind::Down);
    const auto [slot, index] =
        fits[static_cast<std::size_t>(randomInt(0, static_cast<int>(fits.size()) - 1))];
    Block* piece = engine->trayBlocks[slot];
    // The board layer's aim inverted: the piece rides its lift plus half its height above the
    // finger and aims with the centre of its lower-left cell.
    const vt::Rect& cell = engine->boardRects[index];
    const vt::Size size = piece->touchRect.size;
    const Vec2 aim = Vec2(cell.getMidX(), cell.getMidY()) +
                     Vec2(layer->offsetX + size.width / 2 - 75.0f / 2, -(PlayCoreLayer::LIFT + 75.0f / 2));
    // Both points are taken now: a frame may end the game or restart it, and free the piece.
    const Vec2 from = layer->convertToWorldSpace(piece->getPosition());
    const Vec2 to = layer->convertToWorldSpace(aim);
    fingerId_ = 1;
    finger_ = from;
    runtime_.touchDown(fingerId_, finger_);
    if (!stepFrame())
        return false;
    finger_ = to;
    runtime_.touchMove(fingerId_, finger_);
    if (!stepFrame())
        return false;
    runtime_.touchUp(fingerId_, finger_);
    fingerDown_ = false;
    return true;
}

bool Monkey::send(Kind kind) {
    switch (kind) {
        case Kind::Down:
            // Mostly one finger; sometimes a second lands while the first is down.
            fingerId_ = fingerDown_ && randomInt(0, 3) == 0 ? 2 : 1;
            finger_ = choosePoint();
            fingerDown_ = true;
            runtime_.touchDown(fingerId_, finger_);
            break;
        case Kind::Move: {
            // Moves wander from the last point, as a dragging finger does. One draw a statement:
            // the order of a call's arguments differs between compilers.
            const float dx = static_cast<float>(randomInt(-80, 80));
            const float dy = static_cast<float>(randomInt(-80, 120));
            finger_ += Vec2(dx, dy);
            runtime_.touchMove(fingerId_, finger_);
            break;
        }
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
        case Kind::TapButton:
            return tapButton();
        case Kind::DoubleTap:
            return tapButton(2);
        case Kind::Key:
            return pressKey();
        case Kind::PlacePiece:
            return placePiece();
    }
    return true;
}
