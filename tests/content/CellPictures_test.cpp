// Properties of the cell pictures that the game's look relies on: colours that stay apart for
// colour-blind players, a last shine frame that adds nothing (it stays on screen additively), and
// cracks that only brighten the cell (drawn with the destination-colour blend).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "resource/SpriteFrame.h"
#include "resource/Texture2D.h"

namespace {

using Rgb = std::array<double, 3>;

// Average straight colour of the frame's inner square (the face of the cell).
Rgb faceColour(vt::SpriteFrame* frame) {
    const vt::Texture2D* t = frame->getTexture();
    const vt::Rect& r = frame->getRect();
    Rgb sum{0, 0, 0};
    double weight = 0;
    for (int y = int(r.origin.y) + 20; y < int(r.origin.y + r.size.height) - 20; ++y)
        for (int x = int(r.origin.x) + 20; x < int(r.origin.x + r.size.width) - 20; ++x) {
            const std::uint8_t* p = t->getData() + (std::size_t(y) * t->getPixelsWide() + x) * 4;
            if (p[3] == 0)
                continue;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];  // premultiplied: opaque pixels are exact
            weight += p[3];
        }
    for (double& v : sum) v = weight > 0 ? v / weight * 255.0 : 0;
    return sum;
}

double toLinear(double c) {
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Colour-vision deficiency simulation (Machado et al. 2009, full severity) in linear RGB, then CIE Lab.
Rgb simulatedLab(const Rgb& srgb, const double m[3][3]) {
    Rgb lin{toLinear(srgb[0]), toLinear(srgb[1]), toLinear(srgb[2])}, s{};
    for (int i = 0; i < 3; ++i)
        s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    double X = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
    double Y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
    double Z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

struct Vision {
    const char* name;
    double m[3][3];
};
const Vision kVisions[] = {
    {"normal", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"protanopia",
     {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia",
     {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
};

// The face colours of grey (0) and the seven piece colours of one sheet.
std::array<Rgb, 8> sheetFaces(const std::string& sheet, const std::string& log) {
    auto* cache = vt::SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFile(sheet);
    std::array<Rgb, 8> faces{};
    for (int c = 0; c <= 7; ++c) {
        vt::SpriteFrame* f =
            cache->getSpriteFrameByName(c == 0 ? "block_gray.png" : "block_" + std::to_string(c) + ".png");
        EXPECT_NE(f, nullptr) << sheet << ": colour " << c << "\n" << log;
        if (f)
            faces[c] = faceColour(f);
    }
    return faces;
}

// The smallest distance between two piece colours under any of the visions.
double closestPair(const std::array<Rgb, 8>& faces, std::string& which) {
    double closest = 1e9;
    for (const auto& v : kVisions)
        for (int a = 1; a <= 7; ++a)
            for (int b = a + 1; b <= 7; ++b) {
                Rgb la = simulatedLab(faces[a], v.m), lb = simulatedLab(faces[b], v.m);
                double d = std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
                if (d < closest) {
                    closest = d;
                    which =
                        std::string(v.name) + ": colours " + std::to_string(a) + " and " + std::to_string(b);
                }
            }
    return closest;
}

// The smallest lightness step between two piece colours, as a player with no colour vision sees it.
double smallestLightnessStep(const std::array<Rgb, 8>& faces) {
    std::vector<double> l;
    for (int c = 1; c <= 7; ++c) l.push_back(simulatedLab(faces[c], kVisions[0].m)[0]);
    std::sort(l.begin(), l.end());
    double step = 1e9;
    for (std::size_t i = 1; i < l.size(); ++i) step = std::min(step, l[i] - l[i - 1]);
    return step;
}

TEST_F(ContentTest, PieceColoursStayApartForColourBlindPlayers) {
    // The high-contrast palette is held to wider margins than the standard one.
    const struct {
        const char* sheet;
        double apart;
        double lightnessStep;
    } palettes[] = {{"res/plist/game.plist", 15.0, 0.0}, {"res/plist/game_hc.plist", 23.0, 6.0}};
    double standardClosest = 0, standardStep = 0;
    for (const auto& p : palettes) {
        std::array<Rgb, 8> faces = sheetFaces(p.sheet, log());
        std::string which;
        const double closest = closestPair(faces, which);
        const double step = smallestLightnessStep(faces);
        EXPECT_GT(closest, p.apart) << p.sheet << ": " << which << " look alike";
        EXPECT_GT(step, p.lightnessStep) << p.sheet;
        if (p.sheet == palettes[0].sheet) {
            standardClosest = closest;
            standardStep = step;
        } else {
            EXPECT_GT(closest, standardClosest) << p.sheet << " must keep its colours farther apart";
            EXPECT_GT(step, standardStep) << p.sheet << " must step its lightness further";
        }
    }
}

// Average straight colour of a square of `side` pixels centred at (cx, cy) of a picture.
Rgb areaColour(const vt::Texture2D* t, int cx, int cy, int side) {
    Rgb sum{0, 0, 0};
    double weight = 0;
    for (int y = cy - side / 2; y < cy + side / 2; ++y)
        for (int x = cx - side / 2; x < cx + side / 2; ++x) {
            const std::uint8_t* p = t->getData() + (std::size_t(y) * t->getPixelsWide() + x) * 4;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            weight += p[3];
        }
    for (double& v : sum) v = weight > 0 ? v / weight * 255.0 : 0;
    return sum;
}

TEST_F(ContentTest, HighContrastBoardIsDarkerAndEveryCellStandsOffIt) {
    const struct {
        const char* grid;
        const char* sheet;
    } palettes[] = {{"res/images/board_grid.png", "res/plist/game.plist"},
                    {"res/images/board_grid_hc.png", "res/plist/game_hc.plist"}};
    double wellLightness[2] = {}, darkestFace[2] = {};
    for (int k = 0; k < 2; ++k) {
        vt::Texture2D* grid = vt::TextureCache::getInstance()->addImage(palettes[k].grid);
        ASSERT_NE(grid, nullptr) << log();
        // The well of the first cell, at pitch 74.5 from a 2-pixel margin.
        wellLightness[k] = simulatedLab(areaColour(grid, 39, 39, 30), kVisions[0].m)[0];
        std::array<Rgb, 8> faces = sheetFaces(palettes[k].sheet, log());
        darkestFace[k] = 100;
        for (int c = 1; c <= 7; ++c)
            darkestFace[k] = std::min(darkestFace[k], simulatedLab(faces[c], kVisions[0].m)[0]);
    }
    EXPECT_LT(wellLightness[1], wellLightness[0]) << "the high-contrast board is the darker";
    // The darkest cell of the high-contrast palette stands further off its board than the
    // standard palette's darkest does off the standard board.
    EXPECT_GT(darkestFace[1] - wellLightness[1], darkestFace[0] - wellLightness[0]);
}

bool allClear(vt::SpriteFrame* f) {
    const vt::Texture2D* t = f->getTexture();
    const vt::Rect& r = f->getRect();
    for (int y = int(r.origin.y); y < int(r.origin.y + r.size.height); ++y)
        for (int x = int(r.origin.x); x < int(r.origin.x + r.size.width); ++x) {
            const std::uint8_t* p = t->getData() + (std::size_t(y) * t->getPixelsWide() + x) * 4;
            if (p[0] | p[1] | p[2] | p[3])
                return false;
        }
    return true;
}

TEST_F(ContentTest, ShineEndsOnAnEmptyFrameAndShowsOnTheOthers) {
    for (const char* sheet : {"res/plist/game.plist", "res/images/wipes.plist"}) {
        auto* cache = vt::SpriteFrameCache::getInstance();
        cache->removeSpriteFrames();
        cache->addSpriteFramesWithFile(sheet);
        for (int i = 1; i <= 7; ++i) {
            vt::SpriteFrame* f = cache->getSpriteFrameByName("wipes_" + std::to_string(i) + ".png");
            ASSERT_NE(f, nullptr) << sheet << log();
            EXPECT_EQ(allClear(f), i == 7) << sheet << " frame " << i;
        }
    }
}

TEST_F(ContentTest, CracksAreLightLinesOnClearGround) {
    for (int n = 1; n <= 6; ++n) {
        vt::Texture2D* t =
            vt::TextureCache::getInstance()->addImage("res/images/block_crack" + std::to_string(n) + ".png");
        ASSERT_NE(t, nullptr) << log();
        int clear = 0, lit = 0, total = t->getPixelsWide() * t->getPixelsHigh();
        for (int i = 0; i < total; ++i) {
            const std::uint8_t* p = t->getData() + std::size_t(i) * 4;
            if (p[3] == 0)
                ++clear;
            if (p[3] > 128 && p[0] > 100 && p[1] > 100 && p[2] > 100)
                ++lit;
        }
        EXPECT_GT(clear, total * 6 / 10) << "crack " << n << " must leave most of the cell untouched";
        EXPECT_GT(lit, 40) << "crack " << n << " has no visible lines";
    }
}

}  // namespace
