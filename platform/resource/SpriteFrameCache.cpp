/*
 * Loads sprite sheets and hands out their frames by name. A sheet file is resolved to its full
 * path, read into a ValueMap, and its texture loaded before any entry becomes a frame. `frames_`
 * holds the frames by name and `sheets_` the names each sheet owns; both must change together,
 * because removing a sheet erases exactly the names recorded for it.
 */
#include "resource/SpriteFrameCache.h"

#include <cmath>
#include <cstdio>

#include "base/Log.h"
#include "resource/FileUtils.h"
#include "resource/TextureCache.h"

namespace vt {

namespace {

// Lets the patterns ignore layout: "{ {1, 2}, {3, 4} }" becomes "{{1,2},{3,4}}".
std::string withoutSpaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            out += c;
    return out;
}

// sscanf with a pattern that must consume the whole text, and finite numbers only.
template <std::size_t N>
bool scanExactly(const std::string& text, const char* pattern, float (&v)[N]) {
    std::string s = withoutSpaces(text);
    // sscanf stores %n only when it gets that far and does not count it in its result. For "{1,2"
    // it returns 2 although the brace is missing, and `consumed` stays -1.
    int consumed = -1;
    int got;
    if constexpr (N == 2)
        got = std::sscanf(s.c_str(), pattern, &v[0], &v[1], &consumed);
    else
        got = std::sscanf(s.c_str(), pattern, &v[0], &v[1], &v[2], &v[3], &consumed);
    // Both tests are needed: "{1,2}x" yields two numbers, but 5 characters consumed out of 6.
    if (got != int(N) || consumed != int(s.size()))
        return false;
    // %f also accepts "nan" and "inf". A NaN would slip through the bounds checks in
    // frameFromEntry, since its comparisons are false.
    for (float f : v)
        if (!std::isfinite(f))
            return false;
    return true;
}

// The texture of a sheet: metadata.textureFileName beside the sheet, else the sheet's own name
// with ".png".
std::string textureFileFor(const ValueMap& sheet, const std::string& plistPath) {
    const ValueMap& metadata = valueForKey(sheet, "metadata").asValueMap();
    std::string name = valueForKey(metadata, "textureFileName").asString();
    if (name.empty()) {
        auto dot = plistPath.find_last_of('.');
        std::string stem = dot == std::string::npos || dot < plistPath.find_last_of('/')
                               ? plistPath
                               : plistPath.substr(0, dot);
        log("SpriteFrameCache: %s names no texture, trying %s.png", plistPath.c_str(), stem.c_str());
        return stem + ".png";
    }
    if (FileUtils::getInstance()->isAbsolutePath(name))
        return name;
    return FileUtils::directoryOf(plistPath) + name;
}

// Builds one frame from its entry; nullptr + log when the entry is malformed or lies outside
// the texture (a bad entry must not sample beyond the picture).
RefPtr<SpriteFrame> frameFromEntry(const std::string& name, const ValueMap& entry, Texture2D* texture,
                                   const std::string& sheet) {
    Rect rect;
    if (!SpriteFrameCache::parseRect(valueForKey(entry, "frame").asString(), rect) || rect.size.width <= 0 ||
        rect.size.height <= 0) {
        log("SpriteFrameCache: %s: frame \"%s\" has no valid rect, skipped", sheet.c_str(), name.c_str());
        return nullptr;
    }
    bool rotated = valueForKey(entry, "rotated").asBool();
    // The rect keeps the displayed size, so a rotated frame's sides are swapped for the bounds
    // check. A rotated 30x50 frame at x 80 reaches 130 and is refused in a texture 128 wide,
    // though 80 + 30 would seem to fit.
    float spanW = rotated ? rect.size.height : rect.size.width;
    float spanH = rotated ? rect.size.width : rect.size.height;
    if (rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + spanW > texture->getPixelsWide() ||
        rect.origin.y + spanH > texture->getPixelsHigh()) {
        log("SpriteFrameCache: %s: frame \"%s\" lies outside its %dx%d texture, skipped", sheet.c_str(),
            name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
        return nullptr;
    }
    Vec2 offset;
    const Value& offsetText = valueForKey(entry, "offset");
    // A null value quietly keeps the zero offset; only a value that fails to parse is logged. The
    // frame is kept either way, unlike one with a bad rect.
    if (!offsetText.isNull() && !SpriteFrameCache::parseVec2(offsetText.asString(), offset)) {
        log("SpriteFrameCache: %s: frame \"%s\" has a malformed offset, using {0,0}", sheet.c_str(),
            name.c_str());
        offset = Vec2::ZERO;
    }
    // Without a sourceSize the picture counts as untrimmed.
    Size original = rect.size;
    const Value& sourceText = valueForKey(entry, "sourceSize");
    if (!sourceText.isNull() && !SpriteFrameCache::parseSize(sourceText.asString(), original)) {
        log("SpriteFrameCache: %s: frame \"%s\" has a malformed sourceSize, using its rect", sheet.c_str(),
            name.c_str());
        original = rect.size;
    }
    return SpriteFrame::make(texture, rect, rotated, offset, original);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

// Reads x, y, width, height; `out` is written only after a full match. Negative numbers pass here,
// so callers check the range themselves.
bool SpriteFrameCache::parseRect(const std::string& text, Rect& out) {
    float v[4];
    if (!scanExactly(text, "{{%f,%f},{%f,%f}}%n", v))
        return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool SpriteFrameCache::parseVec2(const std::string& text, Vec2& out) {
    float v[2];
    if (!scanExactly(text, "{%f,%f}%n", v))
        return false;
    out = Vec2(v[0], v[1]);
    return true;
}

// Zero sides are accepted, negative ones refused.
bool SpriteFrameCache::parseSize(const std::string& text, Size& out) {
    float v[2];
    if (!scanExactly(text, "{%f,%f}%n", v) || v[0] < 0 || v[1] < 0)
        return false;
    out = Size(v[0], v[1]);
    return true;
}

// Different spellings of one file share a key through its full path. The fallback to the given
// text still finds sheets that were registered under a name which resolves to no file.
std::string SpriteFrameCache::sheetKey(const std::string& plist) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    return path.empty() ? plist : path;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return sheets_.count(sheetKey(plist)) != 0;
}

// A failed load records nothing in `sheets_`, so a later call tries again. A loaded sheet returns
// early: to read a changed file, remove the sheet first.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    if (path.empty()) {
        log("SpriteFrameCache: sprite sheet not found: %s", plist.c_str());
        return;
    }
    if (sheets_.count(path))
        return;
    ValueMap sheet = FileUtils::getInstance()->getValueMapFromFile(path);
    if (sheet.empty()) {
        log("SpriteFrameCache: sprite sheet %s is empty or malformed, no frames added", path.c_str());
        return;
    }
    addSpriteFramesWithDictionary(sheet, path);
}

// Has no check for a loaded sheet: a second call with the same path replaces frames of the same
// name and keeps the others.
void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& sheet, const std::string& plistPath) {
    const Value& framesValue = valueForKey(sheet, "frames");
    if (framesValue.getType() != Value::Type::MAP) {
        log("SpriteFrameCache: %s has no \"frames\" dict, no frames added", plistPath.c_str());
        return;
    }
    std::string textureFile = textureFileFor(sheet, plistPath);
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: texture %s of %s is missing, no frames added", textureFile.c_str(),
            plistPath.c_str());
        return;
    }
    // Made only once the texture is there, because this record is what marks the sheet as loaded,
    // even if every entry is then skipped.
    auto& names = sheets_[plistPath];
    for (const auto& [name, entry] : framesValue.asValueMap()) {
        if (entry.getType() != Value::Type::MAP) {
            log("SpriteFrameCache: %s: frame \"%s\" is not a dict, skipped", plistPath.c_str(), name.c_str());
            continue;
        }
        if (RefPtr<SpriteFrame> frame = frameFromEntry(name, entry.asValueMap(), texture, plistPath)) {
            // The name now belongs to this sheet: removing an older sheet must not take it.
            for (auto& [otherSheet, otherNames] : sheets_)
                if (otherSheet != plistPath)
                    otherNames.erase(name);
            // Replaces an older frame of that name; the cache drops its reference, and holders of
            // their own keep the old picture.
            frames_[name] = frame;
            names.insert(name);
            // Forgets the earlier miss, so the name is logged again if it is removed and then
            // asked for.
            missesLogged_.erase(name);
        }
    }
}

// The pointer is borrowed from the cache: a caller that keeps it beyond a removal or replacement
// needs its own reference.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (auto it = frames_.find(name); it != frames_.end())
        return it->second.get();
    // insert reports true only for a new name, so a lookup repeated each frame logs once.
    if (missesLogged_.insert(name).second)
        log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
    return nullptr;
}

// Asks without logging or recording a miss.
bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) != 0;
}

// Takes only names the sheet still owns. If A and then B both bring "hero", removing A leaves it,
// while removing B erases it without bringing A's back.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(sheetKey(plist));
    if (it == sheets_.end())
        return;
    // The names are read from the sheet's record, so the record must go last.
    for (const auto& name : it->second) frames_.erase(name);
    sheets_.erase(it);
}

// Misses are cleared too, so names asked for after this are logged afresh.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
    missesLogged_.clear();
}

}  // namespace vt
