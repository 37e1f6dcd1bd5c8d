#pragma once
// TimelineManager: plays the named timelines of one layout file. It is the user object of the
// file's root node; the root owns it, and it points at the tree's nodes without owning them.
#include <string>
#include <vector>

#include "base/Ref.h"
#include "layout/LayoutDelegates.h"
#include "layout/Timeline.h"

namespace vt {

class Node;

class TimelineManager : public Ref {
public:
    static TimelineManager* create(Node* root, std::vector<Timeline> timelines);

    // Starts the timeline of that name from its beginning, stopping the one that was playing.
    // An unknown name logs and does nothing.
    void runTimeline(const std::string& name);
    // Plays the timeline marked autoplay, if any (the reader calls it once the tree is built).
    void runAutoplayTimeline();
    bool hasTimeline(const std::string& name) const;
    const std::string& getRunningTimelineName() const { return running_; }
    const std::string& getLastCompletedTimelineName() const { return lastCompleted_; }

    // Not retained: the delegate is the layer that owns this manager through its root.
    void setDelegate(TimelineDelegate* delegate) { delegate_ = delegate; }
    TimelineDelegate* getDelegate() const { return delegate_; }

private:
    TimelineManager() = default;
    const Timeline* find(const std::string& name) const;
    void stopRunning();
    void completed(const std::string& name);

    Node* root_ = nullptr;
    std::vector<Timeline> timelines_;
    std::string running_;
    std::string lastCompleted_;
    TimelineDelegate* delegate_ = nullptr;
};

}  // namespace vt
