#pragma once
// The three interfaces through which the layout reader talks to the layers it builds.
#include <functional>
#include <string>

namespace vt {

class Node;
class Ref;

// Which touch phase of a layout button triggers its callback.
enum class ControlEvent { TouchDown, TouchUpInside, TouchCancel };

using ControlHandler = std::function<void(Ref* sender, ControlEvent event)>;
using MenuHandler = std::function<void(Ref* sender)>;
using CallFuncHandler = std::function<void(Node* sender)>;

// Receives the named nodes of a layout file.
class MemberAssigner {
public:
    virtual ~MemberAssigner() = default;
    // `target` is the object the name is meant for (the file's root, then the owner). Returns
    // whether the name was taken; the reader tries the next candidate otherwise.
    virtual bool assignMember(Ref* target, const std::string& memberName, Node* node) = 0;
};

// Turns callback names of a layout file into handlers; an empty function means "not mine".
class CallbackResolver {
public:
    virtual ~CallbackResolver() = default;
    virtual MenuHandler resolveMenuItemCallback(Ref* target, const std::string& name) = 0;
    virtual ControlHandler resolveControlCallback(Ref* target, const std::string& name) = 0;
    virtual CallFuncHandler resolveCallFuncCallback(Ref* target, const std::string& name) = 0;
};

// Told when a timeline has played to its end.
class TimelineDelegate {
public:
    virtual ~TimelineDelegate() = default;
    virtual void timelineCompleted(const std::string& name) = 0;
};

}  // namespace vt
