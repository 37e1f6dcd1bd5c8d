// Every content file that the game names loads through the platform: pictures, sprite sheets and
// their frames, bitmap fonts, particle descriptions, the shader source and the sounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "particle/ParticleSystem.h"
#include "resource/SpriteFrame.h"
#include "resource/Texture2D.h"
#include "scene/Label.h"

namespace {

// A path with the pixel size the loaded file must have. A width of 0 switches off both size
// checks, so the height is then not looked at.
struct Picture {
    std::string path;
    int width, height;  // 0: any size
};

// Ten entries are written out and the loops add 6 + 7 + 9, which makes 32 pictures. The names
// built in the loops must match the files on disk exactly.
std::vector<Picture> namedPictures() {
    std::vector<Picture> p = {
        {"res/plist/blockLoadingBar.png", 548, 20},  {"res/plist/blockLoadingBar_bg.png", 560, 30},
        {"res/images/button_pause.png", 76, 76},     {"res/images/button_pause_down.png", 76, 76},
        {"res/images/button_replay.png", 76, 76},    {"res/images/button_replay_down.png", 76, 76},
        {"res/images/button_sound_on.png", 76, 76},  {"res/images/button_sound_on_down.png", 76, 76},
        {"res/images/button_sound_off.png", 76, 76}, {"res/images/guide_finger.png", 400, 400},
    };
    for (int n = 1; n <= 6; ++n) p.push_back({"res/images/block_crack" + std::to_string(n) + ".png", 74, 74});
    // c * 11 gives 11, 22 and so on up to 77, so the paths run from res/images/11.png to
    // res/images/77.png.
    for (int c = 1; c <= 7; ++c) p.push_back({"res/images/" + std::to_string(c * 11) + ".png", 0, 0});
    for (int n = 1; n <= 3; ++n) {
        std::string k = std::to_string(n);
        p.push_back({"res/images/guide_" + k + ".png", 640, 1136});
        p.push_back({"res/images/iphonex_guide_" + k + ".png", 640, 1386});
        p.push_back({"res/images/guide_tip" + k + ".png", 0, 0});
    }
    return p;
}

// Pictures of our own that the layouts and particle descriptions use.
std::vector<Picture> layoutPictures() {
    std::vector<Picture> p = {
        {"res/images/bg_game.png", 720, 1386},    {"res/images/score_board.png", 480, 104},
        {"res/images/board_bg.png", 628, 628},    {"res/images/board_grid.png", 600, 600},
        {"res/images/tray_slot.png", 184, 164},   {"res/images/splash_logo.png", 0, 0},
        {"res/images/splash_blocks.png", 0, 0},   {"res/images/over_panel.png", 0, 0},
        {"res/images/best_panel.png", 0, 0},      {"res/images/rate_panel.png", 0, 0},
        {"res/images/dimmer.png", 0, 0},          {"res/images/particle_glow.png", 64, 64},
        {"res/images/particle_star.png", 64, 64}, {"res/images/particle_ring.png", 64, 64},
        {"res/images/button_restart.png", 0, 0},  {"res/images/button_restart_down.png", 0, 0},
        {"res/images/button_rate_now.png", 0, 0}, {"res/images/button_rate_now_down.png", 0, 0},
    };
    // The std::string around the first literal is needed because two char pointers cannot be
    // joined with +.
    for (const char* b : {"share", "rank", "rate", "close"}) {
        p.push_back({std::string("res/images/button_") + b + ".png", 96, 96});
        p.push_back({std::string("res/images/button_") + b + "_down.png", 96, 96});
    }
    // The high-contrast palette: the pause menu's button and what the cells draw from, each the
    // size of the standard picture it stands in for.
    p.push_back({"res/images/button_palette.png", 76, 76});
    p.push_back({"res/images/button_palette_down.png", 76, 76});
    p.push_back({"res/images/board_bg_hc.png", 628, 628});
    p.push_back({"res/images/board_grid_hc.png", 600, 600});
    // The same numbers as the plain pictures with _hc added, but here the size is fixed at 28 x
    // 28, where namedPictures leaves it open.
    for (int c = 1; c <= 7; ++c) p.push_back({"res/images/" + std::to_string(c * 11) + "_hc.png", 28, 28});
    return p;
}

// Joins both lists and checks them in one loop. A picture that does not load ends the test at
// once, while a wrong size or a fully clear picture is recorded and the loop goes on.
TEST_F(ContentTest, EveryPictureLoadsAtItsSize) {
    std::vector<Picture> all = namedPictures();
    for (const auto& p : layoutPictures()) all.push_back(p);
    for (const auto& p : all) {
        // The checks below run on the same lines for each path, so a failure could not be tied to
        // a file without this trace.
        SCOPED_TRACE(p.path);
        vt::Texture2D* t = vt::TextureCache::getInstance()->addImage(p.path);
        ASSERT_NE(t, nullptr) << log();
        // Only the width is tested for 0, so an entry that gives a width must give its real height
        // as well.
        if (p.width > 0) {
            EXPECT_EQ(t->getPixelsWide(), p.width);
            EXPECT_EQ(t->getPixelsHigh(), p.height);
        }
        // Nothing is an empty picture.
        const std::uint8_t* d = t->getData();
        bool anyVisible = false;
        // Takes the data as four bytes per pixel with alpha last: it looks at bytes 3, 7, 11 and
        // so on, and stops at the first one above 0.
        for (std::size_t i = 3; i < t->getDataSize() && !anyVisible; i += 4) anyVisible = d[i] > 0;
        EXPECT_TRUE(anyVisible);
    }
}

struct Frame {
    std::string name;
    int width, height;
};

// Loads the sheet and checks each frame's size and place. It is a free function without access to
// the fixture, so callers pass the log text in. A failed ASSERT leaves this function only, not the
// calling test, so checks added after a call would still run.
void expectFrames(const std::string& sheet, const std::vector<Frame>& frames, const std::string& log) {
    auto* cache = vt::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(sheet);
    ASSERT_TRUE(cache->isSpriteFramesWithFileLoaded(sheet)) << log;
    for (const auto& f : frames) {
        SCOPED_TRACE(sheet + ": " + f.name);
        vt::SpriteFrame* frame = cache->getSpriteFrameByName(f.name);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->getTexture(), nullptr);
        const vt::Rect& r = frame->getRect();
        EXPECT_EQ(r.size.width, f.width);
        EXPECT_EQ(r.size.height, f.height);
        EXPECT_GE(r.origin.x, 0);
        EXPECT_GE(r.origin.y, 0);
        // The frame must end inside its sheet: one that starts at x 100 and is 74 wide needs a
        // texture at least 174 pixels wide.
        EXPECT_LE(r.origin.x + r.size.width, frame->getTexture()->getPixelsWide());
        EXPECT_LE(r.origin.y + r.size.height, frame->getTexture()->getPixelsHigh());
    }
}

std::vector<Frame> wipeFrames() {
    std::vector<Frame> f;
    for (int i = 1; i <= 7; ++i) f.push_back({"wipes_" + std::to_string(i) + ".png", 74, 74});
    return f;
}

// Twenty frames are expected: the six listed, seven coloured blocks and the seven wipes.
TEST_F(ContentTest, GameSheetHoldsCellsShineTipAndLoadingFrames) {
    std::vector<Frame> frames = {{"block_gray.png", 74, 74},     {"tip.png", 74, 74},
                                 {"loadingBar_bg.png", 420, 36}, {"loadingBar.png", 404, 24},
                                 {"loading.png", 260, 50},       {"crown.png", 64, 64}};
    for (int c = 1; c <= 7; ++c) frames.push_back({"block_" + std::to_string(c) + ".png", 74, 74});
    for (const auto& w : wipeFrames()) frames.push_back(w);
    expectFrames("res/plist/game.plist", frames, log());
}

// The names carry no _hc mark: they are the same eight block names that the game sheet's test asks
// for.
TEST_F(ContentTest, HighContrastSheetHoldsTheCellsUnderTheGameSheetsNames) {
    std::vector<Frame> frames = {{"block_gray.png", 74, 74}};
    for (int c = 1; c <= 7; ++c) frames.push_back({"block_" + std::to_string(c) + ".png", 74, 74});
    expectFrames("res/plist/game_hc.plist", frames, log());
}

TEST_F(ContentTest, ShineSheetHoldsTheSevenFrames) {
    expectFrames("res/images/wipes.plist", wipeFrames(), log());
}

// These are the names of the lone crack pictures in namedPictures without their folder, and at the
// same size.
TEST_F(ContentTest, CrackSheetHoldsTheSixCracks) {
    std::vector<Frame> frames;
    for (int n = 1; n <= 6; ++n) frames.push_back({"block_crack" + std::to_string(n) + ".png", 74, 74});
    expectFrames("res/images/cracks.plist", frames, log());
}

struct FontCase {
    std::string file;
    std::string text;
};

// Lays out a sample text in each font and judges the result by glyph count, width and line height,
// so a missing character shows up as too few glyphs.
TEST_F(ContentTest, BitmapFontsLayOutEveryCharacterTheGameWrites) {
    const FontCase cases[] = {
        {"res/plist/scoreFonts.fnt", "+0123456789"},
        {"res/plist/percentage-export.fnt", "0123456789%"},
        {"res/plist/numberFont.fnt", "0123456789+-%"},
        {"res/plist/textFont.fnt", "Rate us 5 stars, thank you! (OK?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        vt::Label* label = vt::Label::createWithBMFont(c.file, c.text);
        ASSERT_NE(label, nullptr) << log();
        ASSERT_TRUE(label->hasFont()) << log();
        std::size_t visible = 0;
        // The comparison adds 1 for each character that is not a space. The text for textFont.fnt
        // has 33 characters with 6 spaces, which gives 27.
        for (char ch : c.text) visible += ch != ' ';
        // A lower bound, so a layout that counts spaces as glyphs passes too.
        EXPECT_GE(label->getGlyphCount(), visible);
        // Asks for more than 10 units per visible character on average: the 11 characters of the
        // score font must be wider than 110.
        EXPECT_GT(label->getContentSize().width, 10.0f * visible);
        EXPECT_GT(label->getLineHeight(), 20.0f);
    }
}

// Runs each system by hand in steps of a sixtieth of a second, without a scene or a real clock,
// and notes the highest particle count and the time at which it becomes idle.
TEST_F(ContentTest, ParticleBurstsFinishWellUnderASecond) {
    for (int k = 1; k <= 4; ++k) {
        const std::string file = "res/images/particle_texture" + std::to_string(k) + ".plist";
        SCOPED_TRACE(file);
        vt::ValueMap description = vt::FileUtils::getInstance()->getValueMapFromFile(file);
        ASSERT_FALSE(description.empty()) << log();
        // The play scene builds its systems from the map, so textures resolve through the file utilities.
        vt::ParticleSystem* system = vt::ParticleSystem::createWithDictionary(description);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr) << log();
        system->stopSystem();
        system->resetSystem();
        int most = 0;
        float t = 0;
        // Idle is not asked before the first update, because a system that has emitted nothing yet
        // could already count as idle and the loop would end with no particles seen. After n
        // updates t is about n / 60.
        for (; t < 1.0f && !(t > 0 && system->isIdle()); t += 1.0f / 60) {
            system->update(1.0f / 60);
            most = std::max(most, system->getParticleCount());
        }
        EXPECT_GT(most, 0);
        EXPECT_TRUE(system->isIdle()) << "still alive after a second";
        // Stricter than the loop's own limit of one second: the burst has to be over before about
        // 54 updates.
        EXPECT_LT(t, 0.9f);
    }
}

// A plain text search, so spacing and wording must match exactly. A precision word between uniform
// and the type would fail here even though the shader still compiles.
TEST_F(ContentTest, ShaderSourceDeclaresTheGamesUniforms) {
    std::string src = vt::FileUtils::getInstance()->getStringFromFile("res/shader/motionblur.frag");
    ASSERT_FALSE(src.empty()) << log();
    for (const char* decl :
         {"uniform int i_num;", "uniform float f_weight;", "uniform vec2 v_ins;", "varying vec2 v_texCoord;",
          "varying vec4 v_fragmentColor;", "uniform sampler2D u_texture;", "gl_FragColor"})
        EXPECT_NE(src.find(decl), std::string::npos) << decl;
}

// ---- sounds

struct Mp3Info {
    bool ok = false;
    int frames = 0;
    // Stays 0 until a first valid frame is read, and then holds the one rate that later frames
    // must share.
    int sampleRate = 0;
    double seconds = 0;
};

// Walks the MPEG-1 Layer III frames after an optional ID3v2 tag.
Mp3Info readMp3(const std::vector<std::uint8_t>& d) {
    // Indexed by the top four bits of the third header byte. The 0 entries here and in kRates mark
    // values the walk cannot use, and it stops on them.
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    Mp3Info info;
    std::size_t p = 0;
    // The tag has a 10-byte header whose last four bytes give the size, seven bits each. Sizes 0,
    // 0, 2, 1 mean 2 * 128 + 1 = 257, so the first frame is looked for at byte 267.
    if (d.size() >= 10 && d[0] == 'I' && d[1] == 'D' && d[2] == '3')
        p = 10 + ((d[6] & 0x7F) << 21 | (d[7] & 0x7F) << 14 | (d[8] & 0x7F) << 7 | (d[9] & 0x7F));
    while (p + 4 <= d.size()) {
        // The mask drops the lowest bit of the second byte, which only tells whether a checksum is
        // present, so FF FA and FF FB are both accepted.
        if (d[p] != 0xFF || (d[p + 1] & 0xFE) != 0xFA)
            break;  // sync, MPEG-1, Layer III
        int bitrate = kBitrates[d[p + 2] >> 4], rate = kRates[(d[p + 2] >> 2) & 3];
        if (bitrate == 0 || rate == 0)
            break;
        // The length in seconds is worked out from a single rate, so a file that changes rate ends
        // the walk here.
        if (info.sampleRate != 0 && rate != info.sampleRate)
            break;
        info.sampleRate = rate;
        // At 128 kbit/s and 44100 Hz this is 18432000 / 44100 = 417 in whole numbers, or 418 when
        // the padding bit is set. The next header must start exactly there.
        std::size_t len = 144000 * bitrate / rate + ((d[p + 2] >> 1) & 1);
        p += len;
        ++info.frames;
    }
    info.ok = info.frames > 0 && p >= d.size() - 128;  // allow a trailing ID3v1 tag
    // Avoids dividing by 0 when no frame was read. A Layer III frame holds 1152 samples, so 100
    // frames at 44100 Hz last about 2.61 seconds.
    if (info.sampleRate > 0)
        info.seconds = info.frames * 1152.0 / info.sampleRate;
    return info;
}

// Checks 24 effects, the 18 listed and remove1 to remove6, and then the background music, which is
// held to a minimum length but not to a sample rate.
TEST_F(ContentTest, EverySoundIsMp3OfAFittingLength) {
    std::vector<std::string> effects = {
        "block_up",     "block_down",   "block_back",    "block_appear", "good",     "great",
        "unbelievable", "buffer_start", "buffer_middle", "buffer_end",   "gameOver", "gameStart",
        "loading",      "replay",       "button",        "finishLayer",  "best",     "score"};
    for (int c = 1; c <= 6; ++c) effects.push_back("remove" + std::to_string(c));
    for (const auto& e : effects) {
        const std::string file = "res/sounds/" + e + ".mp3";
        SCOPED_TRACE(file);
        Mp3Info info = readMp3(vt::FileUtils::getInstance()->getDataFromFile(file));
        ASSERT_TRUE(info.ok) << log();
        EXPECT_EQ(info.sampleRate, 44100);
        EXPECT_GT(info.seconds, 0.05);
        // At 44100 Hz this allows at most 114 frames, about 2.98 seconds.
        EXPECT_LT(info.seconds, 3.0);  // effects are short
    }
    Mp3Info music = readMp3(vt::FileUtils::getInstance()->getDataFromFile("res/sounds/background.mp3"));
    ASSERT_TRUE(music.ok) << log();
    EXPECT_GE(music.seconds, 60.0);
}

// Adds up file lengths, not the space used on disk. The total must stay below 5242880 bytes.
TEST_F(ContentTest, WholeContentStaysSmall) {
    std::uintmax_t bytes = 0;
    // This form of the iterator throws when the folder cannot be opened, so a wrong path fails the
    // test instead of passing with a total of 0.
    for (const auto& e : std::filesystem::recursive_directory_iterator(VANTREL_CONTENT_DIR))
        if (e.is_regular_file())
            bytes += e.file_size();
    EXPECT_LT(bytes, 5u * 1024 * 1024);
}

}  // namespace
