#pragma once
// The layout-file format, documented in this one place.
//
// A layout file (".ccbi" by the game's naming) is one UTF-8 JSON object:
//
//   {
//     "format": "vantrel-layout", "version": 1,
//     "root": NODE,
//     "timelines": [TIMELINE, ...]          optional
//   }
//
// NODE is an object; every member is optional except "class":
//   "class":    loader name ("Node", "Layer", "LayerColor", "Sprite", "Label", "Button", or a
//               game class registered with the loader registry, e.g. "PlayCoreLayer")
//   "id":       name by which timelines address the node (defaults to "name")
//   "name":     member name: the node is handed to the member assigner of the root (and then of
//               the owner) under this name
//   "position": [x, y] design units in the parent, "anchor": [ax, ay], "size": [w, h],
//   "scale": s or [sx, sy], "rotation": degrees clockwise, "opacity": 0..255,
//   "color": [r, g, b], "visible": bool, "z": int, "tag": int,
//   "cascadeOpacity": bool, "cascadeColor": bool
//   Sprite:     "frame": sprite-frame name, or "file": image path; "blend": [src, dst] GL factors;
//               "sheets": [plist, ...] loaded into the sprite-frame cache before the frame lookup
//   Label:      "font": BMFont path, "text": text
//   LayerColor: "fill": [r, g, b, a]
//   Button:     "normal", "pressed", "disabled": image paths;
//               "callback": name resolved through the root's control resolver;
//               "event": "touchDown" | "touchUpInside" (default) | "touchCancel"
//   "children": [NODE, ...]
//
// TIMELINE:
//   {
//     "name": "in", "duration": seconds, "autoplay": bool (default false),
//     "tracks": [
//       { "target": id, "property": "position" | "scale" | "rotation" | "opacity" | "visible" | "frame",
//         "keys": [ { "t": seconds, "value": VALUE, "ease": EASE }, ... ] }
//     ]
//   }
//   VALUE: [x, y] for position and scale (a number for a uniform scale), a number for rotation
//   and opacity, a bool for visible, a sprite-frame name for frame.
//   EASE (how the segment that ends at this key is eased): "linear" (default), "in", "out",
//   "inOut", "sineIn", "sineOut", "backOut", "bounceOut", "elasticOut", "instant".
//   Keys are sorted by time; a track's value before its first key is the node's own.
//
// Reading never trusts the file: a wrong type is treated as absent, an unknown class or a
// malformed file makes the whole read fail with a log line and no node.
namespace vt::layout {
inline constexpr const char* kFormatName = "vantrel-layout";
inline constexpr int kFormatVersion = 1;
}  // namespace vt::layout
