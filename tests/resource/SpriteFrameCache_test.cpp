/*
 * Checks how sprite sheets are turned into named frames, and what the frame cache remembers about
 * each sheet. Most tests load a plist from the resource data or a scratch copy, then look at the
 * frames, the texture behind them and the captured log. Loading reports problems through the log
 * and through missing frames, not through a return value, so the tests read both. The last test
 * covers the text notation on its own.
 */
#include <gtest/gtest.h>

#include "ResourceTestSupport.h"

namespace vt {
namespace {

class SpriteFrameCacheTest : public test::ResourceTest {
protected:
    // The root is set after the base SetUp, because that one resets FileUtils and would undo it.
    void SetUp() override {
        ResourceTest::SetUp();
        files.setResourceRoot(test::kResourceData);
    }
    SpriteFrameCache& cache = *SpriteFrameCache::getInstance();
};

// The sheet also lists two bad entries. They are skipped with a log line each, and the three good
// frames still load.
TEST_F(SpriteFrameCacheTest, LoadsEveryValidFrameOfASheet) {
    cache.addSpriteFramesWithFile("sheets/sheet.plist");
    EXPECT_EQ(cache.getSpriteFrameCount(), 3u);
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("sheets/sheet.plist"));

    struct Expected {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    const Expected table[] = {
        {"red.png", Rect(0, 0, 4, 4), false, Vec2(0, 0), Size(4, 4)},
        {"green.png", Rect(4, 0, 2, 4), true, Vec2(1, -1), Size(4, 6)},
        {"blue.png", Rect(0, 4, 8, 4), false, Vec2(0, 0), Size(8, 4)},  // defaults
    };
    // The plist lies in sheets/, and its texture is found beside it under that folder's name.
    Texture2D* texture = TextureCache::getInstance()->getTextureForKey("sheets/sheet.png");
    ASSERT_NE(texture, nullptr);
    for (const auto& e : table) {
        SCOPED_TRACE(e.name);
        SpriteFrame* frame = cache.getSpriteFrameByName(e.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), e.rect);
        EXPECT_EQ(frame->isRotated(), e.rotated);
        EXPECT_EQ(frame->getOffset(), e.offset);
        EXPECT_EQ(frame->getOriginalSize(), e.original);
        EXPECT_EQ(frame->getTexture(), texture);
    }
    // The red frame's corner pixel is the picture's red.
    const std::uint8_t* px = texture->getData();
    // The red frame starts at (0, 0), so its corner is the first four bytes of the texture.
    // Copying them to int makes a failure print numbers instead of characters.
    EXPECT_EQ(std::vector<int>(px, px + 4), (std::vector<int>{255, 0, 0, 255}));

    EXPECT_EQ(cache.getSpriteFrameByName("broken.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("outside.png"), nullptr);
    EXPECT_TRUE(logs.contains("\"broken.png\" has no valid rect"));
    EXPECT_TRUE(logs.contains("\"outside.png\" lies outside"));
}

TEST_F(SpriteFrameCacheTest, ASheetIsReadOnce) {
    // Load a copy, then spoil the file: the second load must not read it again.
    test::writeFile(scratch / "sheet.plist", test::readFile(test::kResourceData + "sheets/sheet.plist"));
    test::writeFile(scratch / "sheet.png", test::readFile(test::kResourceData + "sheets/sheet.png"));
    cache.addSpriteFramesWithFile(scratch / "sheet.plist");
    SpriteFrame* red = cache.getSpriteFrameByName("red.png");
    test::writeFile(scratch / "sheet.plist", "garbage");
    logs.lines.clear();
    cache.addSpriteFramesWithFile(scratch / "sheet.plist");
    // The same pointer means the cached frame was kept, not rebuilt from equal data.
    EXPECT_EQ(cache.getSpriteFrameByName("red.png"), red);
    EXPECT_EQ(cache.getSpriteFrameCount(), 3u);
    EXPECT_TRUE(logs.lines.empty());

    // The file holds garbage by now, so the removal has to work from what the cache remembers
    // about the sheet.
    cache.removeSpriteFramesFromFile(scratch / "sheet.plist");
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(scratch / "sheet.plist"));
}

TEST_F(SpriteFrameCacheTest, ALaterSheetTakesOverAFrameName) {
    std::string other = test::readFile(test::kResourceData + "sheets/sheet.plist");
    // The 9 is the length of "sheet.png". From other/ the new path leads to sheets/sheet.png in
    // the scratch folder.
    other.replace(other.find("sheet.png"), 9, "../sheets/sheet.png");
    test::writeFile(scratch / "other/other.plist", other);
    files.addSearchPath(scratch.path());
    cache.addSpriteFramesWithFile("sheets/sheet.plist");
    // Held by a RefPtr because the second sheet replaces this frame in the cache, and the
    // comparisons below still need it alive.
    RefPtr<SpriteFrame> first = cache.getSpriteFrameByName("red.png");
    // The second sheet's texture path climbs out of its folder into the fixture folder.
    std::filesystem::create_directories(scratch / "sheets");
    // The picture has the same bytes as the fixture but another full path, so it must become a
    // second texture.
    test::writeFile(scratch / "sheets/sheet.png", test::readFile(test::kResourceData + "sheets/sheet.png"));
    cache.addSpriteFramesWithFile("other/other.plist");
    SpriteFrame* second = cache.getSpriteFrameByName("red.png");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    EXPECT_NE(second->getTexture(), first->getTexture());

    // The names now belong to the second sheet, so removing the first must not take them away.
    // Once the second goes too, nothing may be left.
    cache.removeSpriteFramesFromFile("sheets/sheet.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("red.png"), second);
    cache.removeSpriteFramesFromFile("other/other.plist");
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, MissingFrameGivesNullAndOneLogLine) {
    cache.addSpriteFramesWithFile("sheets/sheet.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("nope.png"), nullptr);
    // Two failed lookups of one name leave a single line, so a lookup repeated every frame would
    // not flood the log.
    EXPECT_EQ(logs.count("no sprite frame named \"nope.png\""), 1);

    cache.removeSpriteFrames();
    // This miss comes before the reload on purpose: having failed once, the name must still be
    // found when its sheet is back.
    EXPECT_EQ(cache.getSpriteFrameByName("red.png"), nullptr);
    cache.addSpriteFramesWithFile("sheets/sheet.plist");
    EXPECT_NE(cache.getSpriteFrameByName("red.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, BadSheetsAddNothingAndAreRetried) {
    test::writeFile(scratch / "malformed.plist", "<plist><dict><key>frames</key>");
    test::writeFile(scratch / "noframes.plist", "<plist><dict><key>x</key><true/></dict></plist>");
    // The four fail at different stages: finding the file, parsing it, finding the frames in it,
    // and loading its texture. The last shows that no frame is added without its picture.
    const std::pair<std::string, std::string> cases[] = {
        {"sheets/absent.plist", "sprite sheet not found"},
        {scratch / "malformed.plist", "empty or malformed"},
        {scratch / "noframes.plist", "has no \"frames\" dict"},
        {"sheets/sheet_missing_texture.plist", "nowhere.png"},
    };
    for (const auto& [file, expectedLog] : cases) {
        SCOPED_TRACE(file);
        logs.lines.clear();
        cache.addSpriteFramesWithFile(file);
        EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
        // A failed sheet must not count as loaded, or a later request would skip it even after the
        // file was repaired.
        EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(file));
        EXPECT_TRUE(logs.contains(expectedLog));
    }
}

TEST(SpriteFrameText, ParsesTheSheetNotation) {
    Rect r;
    EXPECT_TRUE(SpriteFrameCache::parseRect("{{1.5,2},{3,-4}}", r));
    EXPECT_EQ(r, Rect(1.5f, 2, 3, -4));
    // In turn: empty text, a size with one number, trailing text, a value that is not a finite
    // number, and no braces.
    for (const char* bad : {"", "{{1,2},{3}}", "{{1,2},{3,4}}x", "{{1,2},{3,nan}}", "1,2,3,4"})
        EXPECT_FALSE(SpriteFrameCache::parseRect(bad, r)) << bad;
    Vec2 v;
    // Spaces around braces and numbers are accepted.
    EXPECT_TRUE(SpriteFrameCache::parseVec2(" { -1 , 2 } ", v));
    EXPECT_EQ(v, Vec2(-1, 2));
    Size s;
    // Negative numbers are fine in a vector, and parseRect above even takes a height of -4, but a
    // size on its own refuses them.
    EXPECT_FALSE(SpriteFrameCache::parseSize("{-1,2}", s));
}

}  // namespace
}  // namespace vt
