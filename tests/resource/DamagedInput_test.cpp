// Content read from disk can be damaged in any way; every reader must survive it.
#include <gtest/gtest.h>

#include <random>

#include "ResourceTestSupport.h"
#include "resource/Image.h"

namespace vt {
namespace {

class DamagedInputTest : public test::ResourceTest {};

// Returns a copy changed in one of four ways. The generator decides both the kind of damage and
// its place, so the same sequence of calls gives the same damage.
std::string damage(std::string bytes, std::mt19937& rng) {
    if (bytes.empty())
        return bytes;
    // The upper bound is inclusive, and for an empty string size() - 1 would wrap to a huge value,
    // hence the early return above.
    std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
    switch (rng() % 4) {
        case 0:  // flip a few bytes
            for (int i = 0; i < 3; ++i) bytes[at(rng)] = char(rng());
            break;
        case 1:  // cut the tail off
            // The new length is at most size() - 1, so at least one byte goes, and possibly all of
            // them.
            bytes.resize(at(rng));
            break;
        case 2:  // drop a slice from the middle
            // The position is always inside the string, and erase stops at the end if fewer bytes
            // remain. A length of 0 leaves the content as it was.
            bytes.erase(at(rng), rng() % 32);
            break;
        default:  // repeat a slice
            bytes.insert(at(rng), bytes.substr(at(rng), rng() % 64));
            break;
    }
    return bytes;
}

TEST_F(DamagedInputTest, DamagedSheetsAndPicturesNeverCrash) {
    const std::string plist = test::readFile(test::kResourceData + "sheets/sheet.plist");
    const std::string png = test::readFile(test::kResourceData + "sheets/sheet.png");
    // A fixed seed, so a round that fails can be repeated.
    std::mt19937 rng(2024);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        test::writeFile(scratch / "sheet.plist", damage(plist, rng));
        // The picture is damaged in 100 of the 300 rounds. In the others a damaged sheet meets a
        // good picture, so its frames can get past loading and reach the bounds checks.
        test::writeFile(scratch / "sheet.png", round % 3 == 0 ? damage(png, rng) : png);
        // Both caches are emptied, or a later round could be answered from an earlier one without
        // reading the damaged files.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(scratch / "sheet.plist");
        // Whatever survived is a frame inside its texture.
        for (const char* name : {"red.png", "green.png", "blue.png"}) {
            SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            if (!frame)
                continue;
            const Rect& r = frame->getRect();
            // The rect keeps the upright size, so a rotated frame covers the swapped one: 10 by 4
            // takes up 4 across and 10 down in the texture.
            float w = frame->isRotated() ? r.size.height : r.size.width;
            float h = frame->isRotated() ? r.size.width : r.size.height;
            ASSERT_NE(frame->getTexture(), nullptr);
            EXPECT_LE(r.origin.x + w, frame->getTexture()->getPixelsWide());
            EXPECT_LE(r.origin.y + h, frame->getTexture()->getPixelsHigh());
        }
        Image image;
        // Refusing the file is fine; accepting it obliges the image to hold four bytes for each
        // pixel.
        if (image.initWithImageFile(scratch / "sheet.png")) {
            EXPECT_EQ(image.getData().size(), std::size_t(image.getWidth() * image.getHeight() * 4));
        }
    }
}

TEST_F(DamagedInputTest, DeeplyNestedListsAreRefusedNotRecursedInto) {
    // Deep enough to overflow the stack of a reader that recursed all the way.
    std::string deep = "<plist><dict><key>a</key>";
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    for (int i = 0; i < 100000; ++i) deep += "</array>";
    deep += "<key>b</key><integer>2</integer></dict></plist>";
    ValueMap map = files.getValueMapFromData(deep.data(), deep.size());
    // The list that was too deep is passed over as a whole, and reading goes on with the next key.
    EXPECT_EQ(valueForKey(map, "b").asInt(), 2);
    EXPECT_TRUE(logs.contains("nests deeper than"));
    logs.lines.clear();
    std::string nested = "<plist><dict>";
    // Dicts are held to a depth limit as well as arrays, and 200 levels are already beyond it.
    for (int i = 0; i < 200; ++i) nested += "<key>k</key><dict>";
    for (int i = 0; i < 200; ++i) nested += "</dict>";
    nested += "</dict></plist>";
    map = files.getValueMapFromData(nested.data(), nested.size());
    EXPECT_TRUE(logs.contains("nests deeper than"));
}

}  // namespace
}  // namespace vt
