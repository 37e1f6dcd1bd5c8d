#pragma once
// One keyframed timeline of a layout file, as data.
#include <string>
#include <vector>

#include "base/Types.h"

namespace vt {

class Node;

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Frame };

struct TimelineKey {
    float time = 0;
    Vec2 vec;           // position, scale
    float number = 0;   // rotation, opacity
    bool flag = false;  // visible
    std::string frame;  // sprite-frame name
    std::string ease = "linear";
};

struct TimelineTrack {
    Node* target = nullptr;  // a node of the file's tree; the tree owns it
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKey> keys;  // sorted by time
};

struct Timeline {
    std::string name;
    float duration = 0;
    bool autoplay = false;
    std::vector<TimelineTrack> tracks;
};

}  // namespace vt
