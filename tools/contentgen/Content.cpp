/*
 * Produces resource files below a root directory: loose pictures, sheets that gather pictures
 * under frame names, bitmap fonts, particle descriptions and the motion blur shader. Other
 * functions draw the pictures; the code here settles file and frame names, fonts, effect values
 * and the grouping into sheets. Many pictures are written both as a loose file and on a sheet, so
 * a change of name or argument has to be made in both places. The writers share no state, and each
 * returns whether its own files were written.
 */
#include "Content.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "Art.h"
#include "BMFont.h"
#include "Palette.h"
#include "Sheet.h"

namespace gen {

namespace {
bool save(const Canvas& c, const std::string& root, const std::string& path) {
    return c.savePng(root + "/" + path);
}

// The wipes sheet and the game sheet both take their shine frames from here, which keeps the names
// wipes_1.png to wipes_7.png the same on the two.
void addWipes(Sheet& s) {
    for (int i = 1; i <= 7; ++i) s.add("wipes_" + std::to_string(i) + ".png", wipeFrame(i));
}
}  // namespace

bool writeCells(const std::string& root) {
    // Results are gathered with &=, which, unlike &&, evaluates its right side every time: a
    // failed file turns the answer false, but the remaining ones are still attempted.
    bool ok = true;
    for (int n = 1; n <= 6; ++n)
        ok &= save(crackPicture(n), root, "res/images/block_crack" + std::to_string(n) + ".png");
    // Shards are named by the colour index times 11, so 1 to 7 become 11.png to 77.png. The _hc
    // files, the shards sheet and the fourth emitter's texture depend on the same rule.
    for (int c = 1; c <= 7; ++c)
        ok &= save(particleShard(c), root, "res/images/" + std::to_string(c * 11) + ".png");
    ok &= save(particleGlow(), root, "res/images/particle_glow.png");
    ok &= save(particleStar(), root, "res/images/particle_star.png");
    ok &= save(particleRing(), root, "res/images/particle_ring.png");
    Sheet wipes;
    addWipes(wipes);
    ok &= wipes.write(root + "/res/images", "wipes");
    // The same cracks on one texture, so every crack of a clear draws in one batch.
    Sheet cracks;
    for (int n = 1; n <= 6; ++n) cracks.add("block_crack" + std::to_string(n) + ".png", crackPicture(n));
    ok &= cracks.write(root + "/res/images", "cracks");

    // The high-contrast palette: the cell frames under the game sheet's names on a sheet of their
    // own, so the game switches by loading it, and the pictures drawn in the cells' colours.
    const CellPalette hc = CellPalette::HighContrast;
    // The frame names must match those writeScreens gives the game sheet, block_gray.png for index
    // 0 and block_1.png to block_7.png; a name changed on one sheet only would be missing after a
    // switch.
    Sheet cells;
    cells.add("block_gray.png", blockPicture(0, hc));
    for (int c = 1; c <= 7; ++c) cells.add("block_" + std::to_string(c) + ".png", blockPicture(c, hc));
    ok &= cells.write(root + "/res/plist", "game_hc");
    for (int c = 1; c <= 7; ++c)
        ok &= save(particleShard(c, hc), root, "res/images/" + std::to_string(c * 11) + "_hc.png");
    ok &= save(boardBackground(hc), root, "res/images/board_bg_hc.png");
    ok &= save(boardGrid(hc), root, "res/images/board_grid_hc.png");
    // The board of that palette, as the standard one's sheet holds it; the tray slot under the
    // same name, so that it draws from the texture of the board it sits under.
    Sheet boardHc = Sheet::extruding(true);
    boardHc.add("res/images/board_bg_hc.png", boardBackground(hc));
    boardHc.add("res/images/board_grid_hc.png", boardGrid(hc));
    boardHc.add("res/images/tray_slot.png", traySlot());
    ok &= boardHc.write(root + "/res/images", "board_hc");
    // A clear's blocks in every colour of both palettes, framed by their file names: the blocks of
    // all the colours alive are one batch.
    Sheet shards = Sheet::extruding();
    // Two palettes times seven colours make 14 frames, first 11.png to 77.png, then 11_hc.png to
    // 77_hc.png. The suffix keeps the sets apart, as the numbers repeat.
    for (const CellPalette palette : {CellPalette::Standard, hc})
        for (int c = 1; c <= 7; ++c)
            shards.add("res/images/" + std::to_string(c * 11) + (palette == hc ? "_hc" : "") + ".png",
                       particleShard(c, palette));
    ok &= shards.write(root + "/res/images", "shards");

    // The play screen's pictures that draw next to each other and never blur, framed by their own
    // file names, so each run of them is one batch.
    Sheet play = Sheet::extruding();
    // A frame name is only a label: this one names a res/plist file although the sheet is written
    // to res/images. It matches the path under which writeScreens saves the same picture.
    play.add("res/plist/blockLoadingBar_bg.png", powerBarBackground());
    for (const char* icon : {"pause", "hint"}) {
        const std::string base = std::string("res/images/button_") + icon;
        play.add(base + ".png", roundButton(icon, false));
        play.add(base + "_down.png", roundButton(icon, true));
    }
    play.add("res/images/button_hint_off.png", roundButton("hint_off", false));
    // The glow and the stars of a clear's bursts draw next to each other with one blend.
    play.add("res/images/particle_glow.png", particleGlow());
    play.add("res/images/particle_star.png", particleStar());
    ok &= play.write(root + "/res/images", "play");
    return ok;
}

bool writeScreens(const std::string& root) {
    // The game's sheet: cells, shine frames (a cell also finds them without the shine sheet), the
    // blinking tip, the loading scene's bar and caption, and small decorations.
    Sheet game;
    game.add("block_gray.png", blockPicture(0));
    for (int c = 1; c <= 7; ++c) game.add("block_" + std::to_string(c) + ".png", blockPicture(c));
    addWipes(game);
    game.add("tip.png", tipPicture());
    game.add("loadingBar_bg.png", loadingBarBackground());
    game.add("loadingBar.png", loadingBar());
    game.add("loading.png", loadingCaption());
    game.add("crown.png", crownIcon(64));
    bool ok = game.write(root + "/res/plist", "game");

    ok &= save(powerBarBackground(), root, "res/plist/blockLoadingBar_bg.png");
    ok &= save(powerBar(), root, "res/plist/blockLoadingBar.png");

    // The backdrop sheet below passes the same size; the two calls must agree for the loose file
    // and the frame to hold the same picture.
    ok &= save(background(720, 1386), root, "res/images/bg_game.png");
    ok &= save(scoreBoard(), root, "res/images/score_board.png");
    ok &= save(boardBackground(), root, "res/images/board_bg.png");
    ok &= save(boardGrid(), root, "res/images/board_grid.png");
    ok &= save(traySlot(), root, "res/images/tray_slot.png");
    // The play layout's pictures that blur while the board shakes, framed by their file names:
    // each run of them draws from one texture with one state of the blur program, one batch.
    Sheet backdrop = Sheet::extruding(true);
    backdrop.add("res/images/bg_game.png", background(720, 1386));
    backdrop.add("res/images/score_board.png", scoreBoard());
    ok &= backdrop.write(root + "/res/images", "backdrop");
    Sheet board = Sheet::extruding(true);
    board.add("res/images/board_bg.png", boardBackground());
    board.add("res/images/board_grid.png", boardGrid());
    board.add("res/images/tray_slot.png", traySlot());
    ok &= board.write(root + "/res/images", "board");
    ok &= save(splashLogo(), root, "res/images/splash_logo.png");
    ok &= save(splashBlocks(), root, "res/images/splash_blocks.png");

    // Icons in this list get a normal and a _down picture, 20 files for the ten names. sound_off
    // and hint_off stay outside the loop because they have only the normal one.
    for (const char* icon : {"pause", "replay", "sound_on", "palette", "share", "rank", "rate", "close",
                             "stats", "menu_stats"}) {
        std::string base = std::string("res/images/button_") + icon;
        ok &= save(roundButton(icon, false), root, base + ".png");
        ok &= save(roundButton(icon, true), root, base + "_down.png");
    }
    ok &= save(roundButton("sound_off", false), root, "res/images/button_sound_off.png");
    ok &= save(roundButton("hint", false), root, "res/images/button_hint.png");
    ok &= save(roundButton("hint", true), root, "res/images/button_hint_down.png");
    ok &= save(roundButton("hint_off", false), root, "res/images/button_hint_off.png");
    // The first flag is true in the _down variants. The second is true for PLAY AGAIN and false
    // for RATE NOW in both states, so the two pictures of a button differ only by the first flag.
    ok &= save(wideButton("PLAY AGAIN", ui::green, ui::greenDark, false, true), root,
               "res/images/button_restart.png");
    ok &= save(wideButton("PLAY AGAIN", ui::green, ui::greenDark, true, true), root,
               "res/images/button_restart_down.png");
    ok &= save(wideButton("RATE NOW", ui::gold, ui::goldDark, false, false), root,
               "res/images/button_rate_now.png");
    ok &= save(wideButton("RATE NOW", ui::gold, ui::goldDark, true, false), root,
               "res/images/button_rate_now_down.png");
    ok &= save(overPanel(), root, "res/images/over_panel.png");
    ok &= save(bestPanel(), root, "res/images/best_panel.png");
    ok &= save(ratePanel(), root, "res/images/rate_panel.png");
    ok &= save(statsPanel(), root, "res/images/stats_panel.png");
    ok &= save(statsBar(), root, "res/images/stats_bar.png");
    ok &= save(dimmer(), root, "res/images/dimmer.png");
    return ok;
}

bool writeGuide(const std::string& root) {
    bool ok = true;
    // Each step writes three files, for n = 1 guide_1.png, iphonex_guide_1.png and guide_tip1.png;
    // the last has no underscore before its number.
    for (int n = 1; n <= 3; ++n) {
        std::string k = std::to_string(n);
        ok &= save(guidePicture(n, false), root, "res/images/guide_" + k + ".png");
        ok &= save(guidePicture(n, true), root, "res/images/iphonex_guide_" + k + ".png");
        ok &= save(guideTip(n), root, "res/images/guide_tip" + k + ".png");
    }
    ok &= save(guideFinger(), root, "res/images/guide_finger.png");
    return ok;
}

bool writeFonts(const std::string& root) {
    const std::string dir = root + "/res/plist";
    BMFontSpec score;
    score.face = "DejaVuSans-Bold.ttf";
    score.pixelSize = 50;
    score.characters = "0123456789+";
    score.style.top = rgb(255, 250, 190);
    score.style.bottom = rgb(255, 176, 48);
    score.style.outline = rgb(120, 52, 20);
    // With this outline and a blur of 2, writeBMFont pads each picture by 4 + 2 + 1 = 7 pixels per
    // side. The extra advance of 2 widens the step between characters, not the pictures.
    score.style.outlineWidth = 4;
    score.style.shadow = rgb(0, 0, 20, 0.45f);
    score.style.shadowDy = 3;
    score.style.shadowBlur = 2;
    score.extraAdvance = 2;
    bool ok = writeBMFont(dir, "scoreFonts", score);

    // The copy keeps whatever is not set again: the face, the shadow's colour, its offset 3 and
    // blur 2, and the extra advance of 2. Changes to those in score therefore reach this font, and
    // through it numbers, unless overridden.
    BMFontSpec pct = score;
    pct.pixelSize = 34;
    pct.characters = "0123456789%";
    pct.style.top = rgb(255, 255, 255);
    pct.style.bottom = rgb(210, 224, 255);
    pct.style.outline = rgb(30, 36, 96);
    pct.style.outlineWidth = 3;
    ok &= writeBMFont(dir, "percentage-export", pct);

    // Fonts for the layouts' labels: big numbers for the score board and result panels, and text.
    BMFontSpec numbers = pct;
    numbers.pixelSize = 60;
    numbers.characters = "0123456789+-%";
    numbers.style.outlineWidth = 4;
    numbers.style.shadowDy = 4;
    ok &= writeBMFont(dir, "numberFont", numbers);

    // A fresh spec, not a copy, so nothing of the number fonts carries over and the extra advance
    // is 0. The outline settings stay at the defaults of TextStyle.
    BMFontSpec text;
    text.face = "DejaVuSans-Bold.ttf";
    text.pixelSize = 28;
    // Codes 32 to 126, 95 characters from the space to the tilde. Stopping before 127 also keeps
    // ch from overflowing where char is signed.
    for (char ch = 32; ch < 127; ++ch) text.characters += ch;
    text.style.top = rgb(255, 255, 255);
    text.style.bottom = rgb(230, 234, 255);
    text.style.shadow = rgb(0, 0, 20, 0.5f);
    text.style.shadowDy = 2;
    text.style.shadowBlur = 1;
    ok &= writeBMFont(dir, "textFont", text);
    return ok;
}

namespace {
// Holds one particle effect in the order in which writeParticles fills it by position. The braces
// there carry no field names, so moving a field here would shift the values, and between
// neighbouring floats the compiler would not notice.
struct Emitter {
    // The emission rate times the duration reaches this cap in the four effects below: 160 * 0.05
    // = 8 for the shards, 240 * 0.06 = 14.4 against 14 for the glow, and 2 against 1 for the
    // flash.
    int maxParticles;
    float duration, emissionRate;
    float life, lifeVar, angle, angleVar, speed, speedVar, gravityX, gravityY;
    float startSize, startSizeVar, finishSize, finishSizeVar;
    float rotStart, rotStartVar, rotEnd, rotEndVar;
    float posVar;
    Color start, startVar, finish, finishVar;
    int blendSrc, blendDst;
    std::string texture;
};

// Builds the whole property list as text, a key line followed by a value line. The texture name is
// inserted as it is, so it must not hold characters that XML reserves, such as & or <.
std::string describe(const Emitter& e) {
    std::ostringstream p;
    auto real = [&](const char* k, float v) {
        p << "    <key>" << k << "</key>\n    <real>" << v << "</real>\n";
    };
    auto integer = [&](const char* k, int v) {
        p << "    <key>" << k << "</key>\n    <integer>" << v << "</integer>\n";
    };
    // Splits one colour into four keys: startColor gives startColorRed, startColorGreen,
    // startColorBlue and startColorAlpha. The joined strings are temporaries that live until each
    // call returns, long enough for the pointers passed on.
    auto colour = [&](const std::string& k, Color c) {
        real((k + "Red").c_str(), c.r);
        real((k + "Green").c_str(), c.g);
        real((k + "Blue").c_str(), c.b);
        real((k + "Alpha").c_str(), c.a);
    };
    p << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    integer("emitterType", 0);
    integer("maxParticles", e.maxParticles);
    real("duration", e.duration);
    real("emissionRate", e.emissionRate);
    real("particleLifespan", e.life);
    real("particleLifespanVariance", e.lifeVar);
    real("angle", e.angle);
    real("angleVariance", e.angleVar);
    real("speed", e.speed);
    real("speedVariance", e.speedVar);
    real("gravityx", e.gravityX);
    real("gravityy", e.gravityY);
    // Emitter has no fields for these, so every effect gets zero radial and tangential
    // acceleration and a source position of zero.
    real("radialAcceleration", 0);
    real("radialAccelVariance", 0);
    real("tangentialAcceleration", 0);
    real("tangentialAccelVariance", 0);
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("sourcePositionVariancex", e.posVar);
    real("sourcePositionVariancey", e.posVar);
    colour("startColor", e.start);
    colour("startColorVariance", e.startVar);
    colour("finishColor", e.finish);
    colour("finishColorVariance", e.finishVar);
    real("startParticleSize", e.startSize);
    real("startParticleSizeVariance", e.startSizeVar);
    real("finishParticleSize", e.finishSize);
    real("finishParticleSizeVariance", e.finishSizeVar);
    real("rotationStart", e.rotStart);
    real("rotationStartVariance", e.rotStartVar);
    real("rotationEnd", e.rotEnd);
    real("rotationEndVariance", e.rotEndVar);
    integer("blendFuncSource", e.blendSrc);
    integer("blendFuncDestination", e.blendDst);
    p << "    <key>textureFileName</key>\n    <string>" << e.texture << "</string>\n";
    p << "</dict>\n</plist>\n";
    return p.str();
}
}  // namespace

bool writeParticles(const std::string& root) {
    // clear is white with alpha 0, so a particle ending in it fades without changing hue. none has
    // zero in all channels and serves as the variance, leaving the colours without random spread.
    const Color white{1, 1, 1, 1}, clear{1, 1, 1, 0}, none{0, 0, 0, 0};
    // OpenGL blend factors. kOne with kDstAlpha adds the particle to the target scaled by the
    // target's own alpha, so an opaque pixel can only get brighter. The shards use
    // kOneMinusSrcAlpha instead, which hides what is behind them in proportion to their alpha.
    constexpr int kOne = 1, kOneMinusSrcAlpha = 771, kDstAlpha = 772;
    // 1: a soft glow that spreads and shrinks (tinted at start and end by the game).
    Emitter glow{14, 0.06f, 240,   0.34f, 0.08f, 90,   180,  70,        30,
                 0,  0,     40,    10,    4,     2,    0,    0,         0,
                 0,  8,     white, none,  white, none, kOne, kDstAlpha, "res/images/particle_glow.png"};
    // 2: sparkles that fly out, fall a little and fade to white.
    Emitter sparks{10, 0.05f, 200,   0.5f, 0.15f, 90,   180,  170,       60,
                   0,  -320,  26,    8,    6,     2,    0,    45,        180,
                   90, 10,    white, none, clear, none, kOne, kDstAlpha, "res/images/particle_star.png"};
    // 3: one bright flash on the cell that shrinks away.
    Emitter flash{1, 0.02f, 100,   0.24f, 0.02f, 90,   0,    0,         0,
                  0, 0,     96,    8,     8,     0,    0,    0,         0,
                  0, 0,     white, none,  white, none, kOne, kDstAlpha, "res/images/particle_glow.png"};
    // 4: little blocks of the cell's colour that burst out and fall, spinning (the game gives the texture).
    Emitter shards{8,
                   0.05f,
                   160,
                   0.6f,
                   0.15f,
                   90,
                   180,
                   200,
                   70,
                   0,
                   -900,
                   22,
                   6,
                   10,
                   4,
                   0,
                   180,
                   360,
                   180,
                   12,
                   white,
                   none,
                   clear,
                   none,
                   kOne,
                   kOneMinusSrcAlpha,
                   "res/images/11.png"};
    bool ok = true;
    // The position here sets the file number: index 0 is written as particle_texture1.plist and
    // index 3, the shards, as particle_texture4.plist. Reordering would swap effects between
    // files.
    const Emitter* all[4] = {&glow, &sparks, &flash, &shards};
    for (int k = 0; k < 4; ++k)
        ok &= writeText(root + "/res/images/particle_texture" + std::to_string(k + 1) + ".plist",
                        describe(*all[k]));
    return ok;
}

bool writeShader(const std::string& root) {
    // Everything inside the raw string is output, its comments included, and a closing bracket
    // followed by a quote would end it early. The shader averages the pixel itself with up to
    // i_num samples on one side, along v_ins: i_num = 3 sums four samples of weight w and divides
    // by 4w, so the weight cancels out. Its floor of 0.0001 prevents a division by zero. An i_num
    // above 8 stops at the constant loop bound. A step of 0.02 in a picture a quarter as wide as
    // its texture becomes 0.005.
    static const char* kSource = R"(// Directional motion blur for the sprites of the play layout.
// Inputs, as the platform's sprite vertex shader (position, colour, texture coordinate, no
// matrix) provides them:
//   varying vec2 v_texCoord       texture coordinate of the fragment
//   varying vec4 v_fragmentColor  vertex colour (premultiplied), multiplied in at the end
//   varying vec4 v_texFrame       the sprite's picture in its texture (min x, min y, max x, max y),
//                                 half a texel inside its edges
//   varying vec2 v_texSize        the picture's size in texture coordinates (1, 1 for a lone file)
//   uniform sampler2D u_texture   the sprite's texture
// Uniforms set by the game:
//   i_num     number of extra samples along v_ins (0 gives a plain texture lookup)
//   f_weight  weight of every sample; the sum is normalised, so any positive weight is safe
//   v_ins     step between samples in coordinates of the picture; (0, 0) gives a plain lookup
// A picture packed into a sheet smears as far as its lone file would, and its samples stop at
// its own edge texels, as clamp-to-edge stops a lone file's: nothing of a neighbour bleeds in.
// Sample positions in a sheet need more than half floats: a step of a texel's fraction in a
// large texture would round to whole texels.
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif

varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
varying vec4 v_texFrame;
varying vec2 v_texSize;
uniform sampler2D u_texture;
uniform int i_num;
uniform float f_weight;
uniform vec2 v_ins;

// GLSL ES 1.00 needs a constant loop bound.
const int MAX_SAMPLES = 8;

void main()
{
    vec4 colour = texture2D(u_texture, v_texCoord);
    if (i_num > 0 && (v_ins.x != 0.0 || v_ins.y != 0.0)) {
        float w = max(f_weight, 0.0001);
        vec4 sum = colour * w;
        float total = w;
        vec2 step = v_ins * v_texSize;
        for (int i = 1; i <= MAX_SAMPLES; ++i) {
            if (i > i_num) {
                break;
            }
            vec2 at = min(max(v_texCoord + step * float(i), v_texFrame.xy), v_texFrame.zw);
            sum += texture2D(u_texture, at) * w;
            total += w;
        }
        colour = sum / total;
    }
    gl_FragColor = colour * v_fragmentColor;
}
)";
    return writeText(root + "/res/shader/motionblur.frag", kSource);
}

}  // namespace gen
