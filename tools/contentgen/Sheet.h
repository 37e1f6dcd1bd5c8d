#pragma once
// Packs named pictures into one texture and writes the property list that the sprite-frame cache
// reads: frames (frame, offset, rotated, sourceSize) and metadata (textureFileName).
#include <string>
#include <vector>

#include "Canvas.h"

namespace gen {

class Sheet {
public:
    Sheet() = default;
    // Edges repeated two pixels outwards and the height not rounded up: a frame then samples as its
    // lone picture with clamp-to-edge at any scale, with no texture wasted below the last shelf.
    // `narrow`: as wide as the widest picture rather than a power of two, for a few large
    // pictures stacked on shelves of their own.
    static Sheet extruding(bool narrow = false) {
        Sheet s;
        s.extrude_ = true;
        s.narrow_ = narrow;
        return s;
    }
    void add(const std::string& name, const Canvas& picture);
    // Writes <dir>/<base>.png and <dir>/<base>.plist.
    bool write(const std::string& dir, const std::string& base) const;

private:
    struct Entry {
        std::string name;
        Canvas picture;
    };
    std::vector<Entry> entries_;
    bool extrude_ = false;
    bool narrow_ = false;
};

std::string xmlEscape(const std::string& s);
bool writeText(const std::string& path, const std::string& text);

}  // namespace gen
