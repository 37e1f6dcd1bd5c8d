#pragma once
// LayoutReader: builds a node tree from a layout file (format in LayoutFormat.h).
#include <map>
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "layout/LayoutDelegates.h"
#include "layout/NodeLoaderLibrary.h"
#include "layout/Timeline.h"

namespace vt {

class Node;

class LayoutReader : public Ref {
public:
    // `library` is retained. `assigner` and `resolver` (may be null) are asked after the root
    // and before the owner; they are not retained and must outlive the reads.
    static LayoutReader* create(NodeLoaderLibrary* library, MemberAssigner* assigner = nullptr,
                                CallbackResolver* resolver = nullptr);

    // Reads the file through FileUtils (search paths apply). Returns the autoreleased root, or
    // null with a log line when the file is missing or malformed. The root's user object is the
    // file's TimelineManager. `owner` may be null.
    Node* readNodeGraphFromFile(const std::string& file, Ref* owner = nullptr);
    // The same from text already in memory; `sourceName` is used in log lines.
    Node* readNodeGraphFromString(const std::string& text, const std::string& sourceName,
                                  Ref* owner = nullptr);

private:
    struct PendingMember {
        std::string name;
        Node* node;
    };
    struct PendingCallback {
        std::string name;
        Node* button;
        ControlEvent event;
    };

    LayoutReader() = default;
    void resetRead();
    bool distributeMembers(Node* root, Ref* owner);
    void resolveCallbacks(Node* root, Ref* owner);

    friend class LayoutTreeBuilder;
    RefPtr<NodeLoaderLibrary> library_;
    MemberAssigner* assigner_ = nullptr;
    CallbackResolver* resolver_ = nullptr;
    std::vector<PendingMember> members_;
    std::vector<PendingCallback> callbacks_;
    std::map<std::string, Node*> ids_;
};

}  // namespace vt
