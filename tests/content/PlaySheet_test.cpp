// The play screen's sheets hold their pictures under their own file names: each frame is the lone
// file's pixels exactly, ringed by two pixels that repeat its edge, so linear sampling of the frame
// at any scale reads what clamp-to-edge sampling of the lone file reads. The board's sheet of each
// palette frames the tray slot too, so the slots draw from the texture of the board above them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "resource/Image.h"
#include "resource/SpriteFrame.h"

namespace {

constexpr int kBorder = 2;

class PlaySheetTest : public ContentTest {};

TEST_F(PlaySheetTest, EveryFrameIsItsLoneFileWithItsEdgesRepeated) {
    vt::SpriteFrameCache* frames = vt::SpriteFrameCache::getInstance();
    struct Sheet {
        const char* plist;
        const char* png;
        std::vector<const char*> files;
    } sheets[] = {
        {"res/images/play.plist",
         "res/images/play.png",
         {"res/plist/blockLoadingBar_bg.png", "res/images/button_pause.png",
          "res/images/button_pause_down.png", "res/images/button_hint.png", "res/images/button_hint_down.png",
          "res/images/button_hint_off.png"}},
        {"res/images/backdrop.plist",
         "res/images/backdrop.png",
         {"res/images/bg_game.png", "res/images/score_board.png"}},
        {"res/images/board.plist",
         "res/images/board.png",
         {"res/images/board_bg.png", "res/images/board_grid.png", "res/images/tray_slot.png"}},
        {"res/images/board_hc.plist",
         "res/images/board_hc.png",
         {"res/images/board_bg_hc.png", "res/images/board_grid_hc.png", "res/images/tray_slot.png"}},
        {"res/images/shards.plist",
         "res/images/shards.png",
         {"res/images/11.png", "res/images/22.png", "res/images/33.png", "res/images/44.png",
          "res/images/55.png", "res/images/66.png", "res/images/77.png", "res/images/11_hc.png",
          "res/images/22_hc.png", "res/images/33_hc.png", "res/images/44_hc.png", "res/images/55_hc.png",
          "res/images/66_hc.png", "res/images/77_hc.png"}},
    };
    for (const Sheet& s : sheets) {
        // Loaded again: two sheets frame the tray slot, and the one loaded last names it.
        frames->removeSpriteFramesFromFile(s.plist);
        frames->addSpriteFramesWithFile(s.plist);
        vt::Image sheet;
        ASSERT_TRUE(sheet.initWithImageFile(s.png)) << log();
        for (const char* file : s.files) {
            SCOPED_TRACE(std::string(s.plist) + ": " + file);
            ASSERT_TRUE(frames->hasSpriteFrame(file));
            const vt::SpriteFrame* frame = frames->getSpriteFrameByName(file);
            ASSERT_FALSE(frame->isRotated());
            vt::Image lone;
            ASSERT_TRUE(lone.initWithImageFile(file)) << log();
            const int w = lone.getWidth(), h = lone.getHeight();
            const vt::Rect& rect = frame->getRect();
            ASSERT_EQ(rect.size.width, w);
            ASSERT_EQ(rect.size.height, h);
            const int x0 = static_cast<int>(rect.origin.x), y0 = static_cast<int>(rect.origin.y);
            ASSERT_GE(x0, kBorder);
            ASSERT_GE(y0, kBorder);
            ASSERT_LE(x0 + w + kBorder, sheet.getWidth());
            ASSERT_LE(y0 + h + kBorder, sheet.getHeight());
            int wrong = 0;
            for (int y = -kBorder; y < h + kBorder; ++y)
                for (int x = -kBorder; x < w + kBorder; ++x) {
                    const int lx = std::clamp(x, 0, w - 1), ly = std::clamp(y, 0, h - 1);
                    const std::uint8_t* want = lone.getData().data() + (std::size_t(ly) * w + lx) * 4;
                    const std::uint8_t* got =
                        sheet.getData().data() + (std::size_t(y0 + y) * sheet.getWidth() + (x0 + x)) * 4;
                    wrong += !std::equal(want, want + 4, got);
                }
            EXPECT_EQ(wrong, 0) << "pixels of the frame or its border that differ from the lone file";
        }
    }
}

}  // namespace
