/*
 * Turns layout JSON into a live node tree with its timelines, members and button callbacks
 * connected. A read checks the text and its format name, then builds nodes recursively while the
 * builder notes ids, member names and callbacks in the reader's lists. Timelines come next because
 * their tracks look nodes up by id. Only when all of that has succeeded are members handed out,
 * callbacks resolved and autoplay started. The lists hold plain node pointers and belong to a
 * single read, so they are cleared before and after it.
 */
#include "layout/LayoutReader.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "base/Log.h"
#include "layout/LayoutFormat.h"
#include "layout/TimelineManager.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrameCache.h"
#include "scene/Button.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace vt {

namespace {

using Json = rapidjson::Value;

// Lenient accessors: a member of the wrong type reads as absent.
std::string str(const Json& o, const char* key) {
    // Missing, wrong type and empty all come back as "", so callers cannot tell them apart and
    // treat them alike.
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}
// Leaves out untouched on failure, so a caller's default survives; integer, boolean, pair and
// colour do the same.
bool number(const Json& o, const char* key, float& out) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || !it->value.IsNumber())
        return false;
    out = static_cast<float>(it->value.GetDouble());
    return true;
}
bool integer(const Json& o, const char* key, int& out) {
    auto it = o.FindMember(key);
    // IsInt refuses a number written with a fraction, so "z": 3.0 reads as absent while 3 is
    // taken.
    if (it == o.MemberEnd() || !it->value.IsInt())
        return false;
    out = it->value.GetInt();
    return true;
}
bool boolean(const Json& o, const char* key, bool& out) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || !it->value.IsBool())
        return false;
    out = it->value.GetBool();
    return true;
}
// [x, y]; with `allowScalar` a single number stands for (n, n).
bool pair(const Json& v, Vec2& out, bool allowScalar = false) {
    if (allowScalar && v.IsNumber()) {
        out = {static_cast<float>(v.GetDouble()), static_cast<float>(v.GetDouble())};
        return true;
    }
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber())
        return false;
    out = {static_cast<float>(v[0].GetDouble()), static_cast<float>(v[1].GetDouble())};
    return true;
}
bool pair(const Json& o, const char* key, Vec2& out, bool allowScalar = false) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && pair(it->value, out, allowScalar);
}
// Clamps, then drops the fraction: 300 gives 255, -5 gives 0 and 127.9 gives 127. A value that is
// not a number gives 255.
std::uint8_t byte(const Json& v) {
    return v.IsNumber() ? static_cast<std::uint8_t>(std::clamp(v.GetDouble(), 0.0, 255.0)) : 255;
}
bool colour(const Json& o, const char* key, Color4B& out, bool withAlpha) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || !it->value.IsArray())
        return false;
    const Json& a = it->value;
    if (a.Size() < 3 || (withAlpha && a.Size() < 4))
        return false;
    out = {byte(a[0]), byte(a[1]), byte(a[2]), withAlpha ? byte(a[3]) : std::uint8_t{255}};
    return true;
}

bool parseProperty(const std::string& name, TimelineProperty& out) {
    static const std::pair<const char*, TimelineProperty> kNames[] = {
        {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
        {"rotation", TimelineProperty::Rotation}, {"opacity", TimelineProperty::Opacity},
        {"visible", TimelineProperty::Visible},   {"frame", TimelineProperty::Frame}};
    for (const auto& [n, p] : kNames) {
        if (name == n) {
            out = p;
            return true;
        }
    }
    return false;
}

// Fills only the key field that belongs to the property: vec, number, flag or frame. A value of
// the wrong type returns false, which makes buildTrack fail the whole read rather than drop the
// key.
bool parseKey(const Json& k, TimelineProperty property, TimelineKey& key) {
    if (!k.IsObject() || !number(k, "t", key.time) || key.time < 0)
        return false;
    auto v = k.FindMember("value");
    if (v == k.MemberEnd())
        return false;
    const Json& value = v->value;
    switch (property) {
        case TimelineProperty::Position:
            if (!pair(value, key.vec))
                return false;
            break;
        case TimelineProperty::Scale:
            if (!pair(value, key.vec, true))
                return false;
            break;
        case TimelineProperty::Rotation:
        case TimelineProperty::Opacity:
            if (!value.IsNumber())
                return false;
            key.number = static_cast<float>(value.GetDouble());
            break;
        case TimelineProperty::Visible:
            if (!value.IsBool())
                return false;
            key.flag = value.GetBool();
            break;
        case TimelineProperty::Frame:
            if (!value.IsString())
                return false;
            key.frame = value.GetString();
            break;
    }
    std::string ease = str(k, "ease");
    if (!ease.empty())
        key.ease = ease;
    return true;
}

// Any other text, an absent event included, means TouchUpInside, so a misspelt name does not fail
// the read.
ControlEvent parseControlEvent(const std::string& name) {
    if (name == "touchDown")
        return ControlEvent::TouchDown;
    if (name == "touchCancel")
        return ControlEvent::TouchCancel;
    return ControlEvent::TouchUpInside;
}

}  // namespace

// Builds the nodes of one read; a helper class so the recursion can reach the reader's tables.
class LayoutTreeBuilder {
public:
    // Keeps a reference to source, not a copy, so the string must outlive the builder.
    LayoutTreeBuilder(LayoutReader& reader, const std::string& source) : reader_(reader), source_(source) {}

    // Returns the node (autoreleased) or null after logging why.
    Node* build(const Json& desc, int depth) {
        // The parser is iterative but this function recurses, so the limit is what bounds the
        // stack here. The root is depth 0, so a node at depth 64 is still built and one at 65
        // fails the read.
        if (depth > 64)
            return fail("nesting deeper than 64 levels");
        if (!desc.IsObject())
            return fail("a node is not an object");
        NodeSpec wanted;
        wanted.className = str(desc, "class");
        wanted.frame = str(desc, "frame");
        wanted.file = str(desc, "file");
        wanted.font = str(desc, "font");
        wanted.text = str(desc, "text");
        wanted.normal = str(desc, "normal");
        wanted.pressed = str(desc, "pressed");
        wanted.disabled = str(desc, "disabled");
        // Must run before createNode, which may look up a sprite frame from these sheets. Since a
        // parent gets here before its children, sheets named on the root serve the whole tree.
        loadSheets(desc);
        NodeLoader* loader = reader_.library_ ? reader_.library_->getNodeLoader(wanted.className) : nullptr;
        if (!loader)
            return fail("unknown class \"" + wanted.className + "\"");
        Node* node = loader->createNode(wanted);
        if (!node)
            return fail("class \"" + wanted.className + "\" could not be created");
        applyProperties(desc, *node);
        // Recorded before the children are built, so the member and callback lists run in file
        // order with each parent ahead of its children.
        record(desc, node);
        auto children = desc.FindMember("children");
        if (children != desc.MemberEnd()) {
            if (!children->value.IsArray())
                return fail("\"children\" is not an array");
            for (const Json& c : children->value.GetArray()) {
                Node* child = build(c, depth + 1);
                if (!child)
                    return nullptr;
                // The child's z was set by its own applyProperties; passing it on keeps addChild
                // from placing the child at another order.
                int z = child->getLocalZOrder();
                node->addChild(child, z);
            }
        }
        return node;
    }

    // Needs a finished build, since tracks are matched against the ids it recorded. Absent
    // timelines count as success and leave out empty; one bad timeline fails the read.
    bool buildTimelines(const Json& doc, std::vector<Timeline>& out) {
        auto it = doc.FindMember("timelines");
        if (it == doc.MemberEnd())
            return true;
        if (!it->value.IsArray())
            return failed("\"timelines\" is not an array");
        for (const Json& t : it->value.GetArray()) {
            Timeline timeline;
            if (!t.IsObject())
                return failed("a timeline is not an object");
            timeline.name = str(t, "name");
            if (timeline.name.empty())
                return failed("a timeline has no name");
            number(t, "duration", timeline.duration);
            timeline.duration = std::max(0.0f, timeline.duration);
            boolean(t, "autoplay", timeline.autoplay);
            auto tracks = t.FindMember("tracks");
            if (tracks != t.MemberEnd() && tracks->value.IsArray()) {
                for (const Json& tr : tracks->value.GetArray()) {
                    TimelineTrack track;
                    if (!buildTrack(tr, track))
                        return false;
                    timeline.tracks.push_back(std::move(track));
                }
            }
            out.push_back(std::move(timeline));
        }
        return true;
    }

private:
    Node* fail(const std::string& why) {
        failed(why);
        return nullptr;
    }
    bool failed(const std::string& why) {
        log("layout: cannot read \"%s\": %s", source_.c_str(), why.c_str());
        return false;
    }

    void loadSheets(const Json& desc) {
        auto it = desc.FindMember("sheets");
        if (it == desc.MemberEnd() || !it->value.IsArray())
            return;
        for (const Json& s : it->value.GetArray()) {
            if (s.IsString())
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(s.GetString());
        }
    }

    // Each setter runs only when its member was read, so whatever the loader set up stays in place
    // otherwise. The locals are shared scratch values and mean something only right after a
    // successful read.
    void applyProperties(const Json& d, Node& node) {
        Vec2 v;
        float f = 0;
        int i = 0;
        bool b = false;
        Color4B c;
        if (pair(d, "anchor", v))
            node.setAnchorPoint(v);
        if (pair(d, "size", v))
            node.setContentSize({v.x, v.y});
        if (pair(d, "position", v))
            node.setPosition(v);
        if (pair(d, "scale", v, true)) {
            node.setScaleX(v.x);
            node.setScaleY(v.y);
        }
        if (number(d, "rotation", f))
            node.setRotation(f);
        if (number(d, "opacity", f))
            node.setOpacity(static_cast<std::uint8_t>(std::clamp(f, 0.0f, 255.0f)));
        if (colour(d, "color", c, false))
            node.setColor({c.r, c.g, c.b});
        if (boolean(d, "visible", b))
            node.setVisible(b);
        if (integer(d, "z", i))
            node.setLocalZOrder(i);
        if (integer(d, "tag", i))
            node.setTag(i);
        if (boolean(d, "cascadeOpacity", b))
            node.setCascadeOpacityEnabled(b);
        if (boolean(d, "cascadeColor", b))
            node.setCascadeColorEnabled(b);
        std::string name = str(d, "name");
        if (!name.empty())
            node.setName(name);
        // Comes after color and opacity, so fill wins when a LayerColor has them as well: [10, 20,
        // 30, 128] sets colour (10, 20, 30) and opacity 128.
        if (auto* layerColor = dynamic_cast<LayerColor*>(&node); layerColor && colour(d, "fill", c, true)) {
            layerColor->setColor({c.r, c.g, c.b});
            layerColor->setOpacity(c.a);
        }
        if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
            auto blendIt = d.FindMember("blend");
            if (blendIt != d.MemberEnd() && blendIt->value.IsArray() && blendIt->value.Size() == 2 &&
                blendIt->value[0].IsUint() && blendIt->value[1].IsUint()) {
                sprite->setBlendFunc({blendIt->value[0].GetUint(), blendIt->value[1].GetUint()});
            }
        }
    }

    // A node with only a name is addressed by that name in timelines too; one with only an id is
    // never offered to the assigners. Of two nodes with the same id, ids_ keeps the later, whereas
    // members_ keeps an entry for each named node.
    void record(const Json& d, Node* node) {
        std::string name = str(d, "name");
        std::string id = str(d, "id");
        if (id.empty())
            id = name;
        if (!id.empty())
            reader_.ids_[id] = node;
        if (!name.empty())
            reader_.members_.push_back({name, node});
        std::string callback = str(d, "callback");
        // The dynamic_cast decides what gets queued, and resolveCallbacks relies on it when it
        // casts back with static_cast.
        if (!callback.empty() && dynamic_cast<Button*>(node)) {
            reader_.callbacks_.push_back({callback, node, parseControlEvent(str(d, "event"))});
        }
    }

    bool buildTrack(const Json& tr, TimelineTrack& track) {
        if (!tr.IsObject())
            return failed("a track is not an object");
        std::string target = str(tr, "target");
        // An absent target reads as "", which record never stores, so it fails here as well.
        auto node = reader_.ids_.find(target);
        if (node == reader_.ids_.end())
            return failed("a track names no node \"" + target + "\"");
        track.target = node->second;
        if (!parseProperty(str(tr, "property"), track.property)) {
            return failed("a track of \"" + target + "\" has an unknown property");
        }
        auto keys = tr.FindMember("keys");
        if (keys == tr.MemberEnd() || !keys->value.IsArray())
            return failed("a track has no keys");
        for (const Json& k : keys->value.GetArray()) {
            TimelineKey key;
            if (!parseKey(k, track.property, key))
                return failed("a key of \"" + target + "\" is malformed");
            track.keys.push_back(std::move(key));
        }
        // File order need not follow time. Being stable, the sort leaves keys with equal t in the
        // order written.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const TimelineKey& a, const TimelineKey& b) { return a.time < b.time; });
        return true;
    }

    LayoutReader& reader_;
    const std::string& source_;
};

// The reader is autoreleased, so a caller that wants it beyond the current pool must retain it.
LayoutReader* LayoutReader::create(NodeLoaderLibrary* library, MemberAssigner* assigner,
                                   CallbackResolver* resolver) {
    auto* reader = new LayoutReader();
    reader->library_ = library;
    reader->assigner_ = assigner;
    reader->resolver_ = resolver;
    reader->autorelease();
    return reader;
}

void LayoutReader::resetRead() {
    members_.clear();
    callbacks_.clear();
    ids_.clear();
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& file, Ref* owner) {
    std::string text = FileUtils::getInstance()->getStringFromFile(file);
    if (text.empty()) {
        log("layout: cannot read \"%s\": the file is missing or empty", file.c_str());
        return nullptr;
    }
    return readNodeGraphFromString(text, file, owner);
}

Node* LayoutReader::readNodeGraphFromString(const std::string& text, const std::string& sourceName,
                                            Ref* owner) {
    // Clears leftovers first: ids from another tree would let a track find a node that is not in
    // this one.
    resetRead();
    rapidjson::Document doc;
    // Iterative parsing: no nesting depth can exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    LayoutTreeBuilder builder(*this, sourceName);
    if (doc.HasParseError() || !doc.IsObject()) {
        log("layout: cannot read \"%s\": not a JSON object", sourceName.c_str());
        return nullptr;
    }
    if (str(doc, "format") != layout::kFormatName) {
        log("layout: cannot read \"%s\": \"format\" is not \"%s\"", sourceName.c_str(), layout::kFormatName);
        return nullptr;
    }
    auto rootIt = doc.FindMember("root");
    if (rootIt == doc.MemberEnd()) {
        log("layout: cannot read \"%s\": no \"root\"", sourceName.c_str());
        return nullptr;
    }
    // Hold the tree while the rest is read: a failure below drops it whole.
    RefPtr<Node> root = builder.build(rootIt->value, 0);
    std::vector<Timeline> timelines;
    // The root test comes first, so timelines are not read after a failed build. The builder has
    // already logged the reason, and resetRead drops the pointers into the abandoned tree.
    if (!root || !builder.buildTimelines(doc, timelines)) {
        resetRead();
        return nullptr;
    }
    // Attached before the members go out, so an assigner can already reach the manager through the
    // root's user object. Autoplay waits until members and callbacks are in place.
    TimelineManager* manager = TimelineManager::create(root.get(), std::move(timelines));
    root->setUserObject(manager);
    distributeMembers(root.get(), owner);
    resolveCallbacks(root.get(), owner);
    manager->runAutoplayTimeline();
    resetRead();
    // The loader's create() already handed the root to the autorelease pool.
    return root.get();
}

// Asks the root, then the reader's assigner, then the owner, and stops at the first that takes the
// name. The first two get the root as target, the owner gets itself. A name nobody takes is
// dropped without a log line.
bool LayoutReader::distributeMembers(Node* root, Ref* owner) {
    auto* rootAssigner = dynamic_cast<MemberAssigner*>(root);
    auto* ownerAssigner = dynamic_cast<MemberAssigner*>(owner);
    for (const PendingMember& m : members_) {
        bool taken = rootAssigner && rootAssigner->assignMember(root, m.name, m.node);
        if (!taken && assigner_)
            taken = assigner_->assignMember(root, m.name, m.node);
        if (!taken && ownerAssigner && owner)
            ownerAssigner->assignMember(owner, m.name, m.node);
    }
    return true;
}

// Same order of candidates as distributeMembers, with an empty handler meaning the next one is
// asked. Without a handler the button stays in the tree with no listener from here, and the read
// still succeeds.
void LayoutReader::resolveCallbacks(Node* root, Ref* owner) {
    auto* rootResolver = dynamic_cast<CallbackResolver*>(root);
    auto* ownerResolver = dynamic_cast<CallbackResolver*>(owner);
    for (const PendingCallback& c : callbacks_) {
        ControlHandler handler;
        if (rootResolver)
            handler = rootResolver->resolveControlCallback(root, c.name);
        if (!handler && resolver_)
            handler = resolver_->resolveControlCallback(root, c.name);
        if (!handler && ownerResolver && owner)
            handler = ownerResolver->resolveControlCallback(owner, c.name);
        if (!handler) {
            log("layout: no handler for button callback \"%s\"", c.name.c_str());
            continue;
        }
        ControlEvent wanted = c.event;
        // The lambda captures copies of the handler and the event because it lives on in the
        // button after callbacks_ is cleared.
        static_cast<Button*>(c.button)->addTouchEventListener(
            [handler, wanted](Ref* sender, Button::TouchEventType type) {
                ControlEvent happened = type == Button::TouchEventType::BEGAN   ? ControlEvent::TouchDown
                                        : type == Button::TouchEventType::ENDED ? ControlEvent::TouchUpInside
                                        : type == Button::TouchEventType::CANCELED ? ControlEvent::TouchCancel
                                                                                   : ControlEvent::TouchDown;
                // MOVED has no ControlEvent and falls to TouchDown in the mapping above, so it
                // must be excluded by type; otherwise a touchDown handler would also run on moves.
                if (type != Button::TouchEventType::MOVED && happened == wanted)
                    handler(sender, happened);
            });
    }
}

}  // namespace vt
