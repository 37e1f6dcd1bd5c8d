#pragma once
// SpriteFrameCache: sprite frames by name, filled from sprite sheets. A sheet is an XML property
// list: root dict with "frames" (name -> dict with "frame" "{{x,y},{w,h}}", "offset" "{x,y}",
// "rotated" bool, "sourceSize" "{w,h}") and "metadata" (dict with "textureFileName", relative
// to the sheet's folder). The cache holds a reference to each frame. Main thread only.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/RefPtr.h"
#include "resource/SpriteFrame.h"
#include "resource/Value.h"

namespace vt {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of the sheet. A sheet already loaded is not read again. A missing or
    // malformed sheet, or a missing texture, logs and adds no frames (and is not remembered, so
    // a later call retries). Frames with a malformed entry are skipped one by one.
    void addSpriteFramesWithFile(const std::string& plist);
    // As above, with the sheet already read; `plistFullPath` names it and locates its texture.
    void addSpriteFramesWithDictionary(const ValueMap& sheet, const std::string& plistFullPath);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // nullptr when unknown; the first miss of each name is logged.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // Whether a frame of that name is cached; a probe, so a miss is not logged.
    bool hasSpriteFrame(const std::string& name) const;

    // Forgets the frames of one sheet (and the sheet itself).
    void removeSpriteFramesFromFile(const std::string& plist);
    // Forgets every frame and sheet.
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

    // "{{x,y},{w,h}}", "{x,y}", "{w,h}" parsers of the sheet format; false on malformed text.
    static bool parseRect(const std::string& text, Rect& out);
    static bool parseVec2(const std::string& text, Vec2& out);
    static bool parseSize(const std::string& text, Size& out);

private:
    SpriteFrameCache() = default;
    std::string sheetKey(const std::string& plist) const;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // Sheet full path -> names of the frames it added.
    std::unordered_map<std::string, std::unordered_set<std::string>> sheets_;
    std::unordered_set<std::string> missesLogged_;
};

}  // namespace vt
