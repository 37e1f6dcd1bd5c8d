/*
 * Tests bitmap-font text in two stages, first the parser and then the label that lays out and
 * draws the parsed glyphs. The parser turns text into metrics, glyph rectangles and kerning pairs;
 * it passes over a bad glyph line but refuses a font it could not draw with. The label adds up
 * advances and kerning into a content size, and emits one quad for each glyph that has a picture.
 * Bad fonts and bad text must still leave a working label.
 */
#include "scene/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "scene/BMFontConfiguration.h"
#include "scene/Scene.h"

namespace vt {
namespace {

using test::SceneTest;

TEST(BMFontConfigurationTest, ParsesTheFixtureFont) {
    std::string text =
        FileUtils::getInstance()->getStringFromFile(VANTREL_TEST_DATA_DIR "/scene/tiny_font.fnt");
    ASSERT_FALSE(text.empty());
    BMFontConfiguration font;
    std::string error;
    ASSERT_TRUE(BMFontConfiguration::parse(text, font, error)) << error;
    EXPECT_EQ(font.face, "Tiny Test");
    EXPECT_EQ(font.lineHeight, 12);
    EXPECT_EQ(font.base, 10);
    ASSERT_EQ(font.pageFiles.size(), 1u);
    EXPECT_EQ(font.pageFiles[0], "tiny_font.png");
    EXPECT_EQ(font.glyphs.size(), 4u);
    EXPECT_EQ(font.skippedLines, 1);  // "char id=broken"
    const BMFontGlyph* b = font.glyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect, Rect(8, 0, 6, 10));
    EXPECT_EQ(b->xAdvance, 7);
    EXPECT_EQ(b->yOffset, 2);
    // Kerning belongs to an ordered pair: "AB" is drawn together by 2, while "BA" has no entry and
    // gives 0.
    EXPECT_EQ(font.kerning('A', 'B'), -2);
    EXPECT_EQ(font.kerning('B', 'A'), 0);
    EXPECT_EQ(font.glyph('Z'), nullptr);
}

TEST(BMFontConfigurationTest, RefusesUnusableText) {
    // Each text fails for a reason of its own: empty, not a font, no line height, no page, no
    // glyph, and a sole glyph of negative width. A broken glyph line is tolerated in the fixture
    // font because good glyphs remain there.
    const std::vector<std::string> inputs = {
        "",
        "not a font at all\n\x01\x02",
        "common base=10\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n",
        "common lineHeight=12\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n",
        "common lineHeight=12\npage id=0 file=\"a.png\"\n",
        "common lineHeight=12\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=-4 height=1 xadvance=1\n",
    };
    for (const std::string& input : inputs) {
        BMFontConfiguration font;
        std::string error;
        EXPECT_FALSE(BMFontConfiguration::parse(input, font, error)) << input;
        EXPECT_FALSE(error.empty());
    }
}

TEST(BMFontConfigurationTest, ReadsQuotedValuesWithSpacesAndWindowsLineEnds) {
    BMFontConfiguration font;
    std::string error;
    // The carriage return directly follows the closing quote of the page name and the last number,
    // so it must not become part of either value.
    ASSERT_TRUE(
        BMFontConfiguration::parse("info face=\"Two Words\" size=3\r\ncommon lineHeight=5 base=4\r\n"
                                   "page id=0 file=\"my page.png\"\r\n"
                                   "char id=66 x=1 y=2 width=3 height=4 xoffset=0 yoffset=1 xadvance=4\r\n",
                                   font, error))
        << error;
    EXPECT_EQ(font.face, "Two Words");
    EXPECT_EQ(font.pageFiles[0], "my page.png");
    EXPECT_EQ(font.glyph('B')->xAdvance, 4);
}

class LabelTest : public SceneTest {};

TEST_F(LabelTest, LaysOutGlyphsWithKerningAndSkipsMissingOnes) {
    struct Case {
        std::string text;
        TextHAlignment alignment;
        Size size;
        std::size_t glyphs;
    };
    // The line width is the sum of advances plus kerning: 9 for "A", 7 for "B" and -2 between them
    // give 14. "AZB" gives the same, so the kerning reaches across the missing glyph. With two
    // lines the wider one counts, "B1" at 12, and the height is 2 * 12. Empty text has no size at
    // all, not even one line of height.
    const std::vector<Case> cases = {
        {"AB", TextHAlignment::LEFT, {14, 12}, 2},
        {"AZB", TextHAlignment::LEFT, {14, 12}, 2},  // no 'Z' in the font
        {"A B", TextHAlignment::LEFT, {20, 12}, 2},  // the space advances but draws nothing
        {"A\nB1", TextHAlignment::CENTER, {12, 24}, 3},
        {"", TextHAlignment::LEFT, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithBMFont("tiny_font.fnt", c.text, c.alignment);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->hasFont());
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
        EXPECT_EQ(label->getGlyphCount(), c.glyphs) << c.text;
    }
}

TEST_F(LabelTest, DrawsOneBatchWithGlyphQuadsInNodeSpace) {
    Scene* scene = Scene::create();
    Label* label = Label::createWithBMFont("tiny_font.fnt", "A\nB1", TextHAlignment::CENTER);
    // With the anchor at zero, the label's lower left corner sits at (100, 200), so each expected
    // vertex is that point plus the glyph's place in the label.
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(100, 200);
    label->setOpacity(128);
    scene->addChild(label);
    director()->runWithScene(scene);
    frame();
    ASSERT_EQ(renderer.batches().size(), 1u);
    ASSERT_EQ(renderer.quads().size(), 3u);
    // "A" on the upper line, centred: (12 - 9) / 2 = 1.5 plus its x offset of 1; top at 24 - 2.
    const Quad& a = renderer.quads()[0];
    // x is 100 + 1.5 + 1 = 102.5. The top is 200 + 24 - 2 = 222, and the glyph is 10 high, which
    // puts the bottom at 212.
    EXPECT_EQ(a.bl.position, Vec2(102.5f, 212));
    EXPECT_EQ(a.tr.position, Vec2(110.5f, 222));
    EXPECT_EQ(a.tl.texCoord, Vec2(0, 0));
    EXPECT_EQ(a.br.texCoord, Vec2(8 / 32.0f, 10 / 32.0f));
    // "1" on the lower line after "B" (advance 7), 4 below the line top.
    const Quad& one = renderer.quads()[2];
    // The lower line is 12 wide, as wide as the label, so it starts at 0: x is 100 + 7 and y is
    // 200 + 12 - 4 = 208.
    EXPECT_EQ(one.tl.position, Vec2(107, 208));
    EXPECT_EQ(a.bl.color, (Color4B{128, 128, 128, 128}));  // premultiplied

    label->setString("AB");
    // The size is already right before a frame is drawn, so callers can place the label
    // immediately after changing its text.
    EXPECT_EQ(label->getContentSize(), Size(14, 12));
    frame();
    EXPECT_EQ(renderer.quads().size(), 2u);
}

TEST_F(LabelTest, MissingOrBrokenFontGivesAWorkingEmptyLabel) {
    for (const char* file : {"no_such_font.fnt", "no_page.fnt"}) {
        Scene* scene = Scene::create();
        Label* label = Label::createWithBMFont(file, "123");
        ASSERT_NE(label, nullptr) << file;
        EXPECT_FALSE(label->hasFont());
        // The text is kept although nothing can be laid out; without a font the size is zero and
        // no quad is emitted.
        EXPECT_EQ(label->getString(), "123");
        label->setString("456");
        EXPECT_EQ(label->getString(), "456");
        EXPECT_EQ(label->getContentSize(), Size::ZERO);
        scene->addChild(label);
        // On the first pass no scene is running yet, and the same call then starts this one.
        director()->replaceScene(scene);
        frame();
        EXPECT_EQ(renderer.quadsLastFrame(), 0u);
    }
}

TEST_F(LabelTest, MalformedUtf8IsSkippedNotFatal) {
    // C3 opens a two-byte character but "B" follows, so the decoder must drop C3 alone and keep
    // the "B". The text ends in a three-byte character cut short. The literal is split because "B"
    // is a hex digit and would otherwise be read as part of the \xC3 escape.
    Label* label = Label::createWithBMFont("tiny_font.fnt", std::string("A\xC3") + "B\xE2\x82");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getGlyphCount(), 2u);
}

}  // namespace
}  // namespace vt
