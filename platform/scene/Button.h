#pragma once
// Button: an image button with normal, pressed and disabled pictures.
//
// It claims (and swallows) touches that begin inside its bounds while it is enabled, visible and
// running; it shows the pressed picture while held inside. ENDED is reported when the touch lifts
// inside the bounds, CANCELED when it lifts outside or is cancelled.
#include <functional>
#include <string>

#include "scene/Node.h"

namespace vt {

class EventListenerTouchOneByOne;
class Sprite;
class Touch;

class Button : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using Callback = std::function<void(Ref* sender, TouchEventType type)>;

    // Empty names fall back to the normal picture.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    ~Button() override;
    bool initWithFiles(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    void addTouchEventListener(Callback callback) { callback_ = std::move(callback); }
    void setSwallowTouches(bool swallow);

    void onEnter() override;
    void onExit() override;

    // True when the world point is inside the bounds and every ancestor is visible.
    bool hitTest(const Vec2& worldPoint) const;

private:
    Button() = default;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);
    void setHighlighted(bool highlighted);
    void updatePictures();
    void report(TouchEventType type);

    Sprite* normal_ = nullptr;  // children
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    Callback callback_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
};

}  // namespace vt
