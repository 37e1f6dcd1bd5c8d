/*
 * Paints the blocks, the overlays that lie on a cell, and the particles. Blocks and shards share
 * drawBlock, which scales one design to the wanted size on the caller's canvas; the other
 * functions return a canvas of their own. Shapes are distance functions, negative inside, that are
 * cut and shifted before being filled, while the shine, glow, star and ring are worked out pixel
 * by pixel. Layers blend in the order of the calls, so later ones lie on top. The cracks are
 * random but seeded by their number.
 */
#include <cmath>
#include <random>

#include "Art.h"
#include "Palette.h"

namespace gen {

namespace {
Sdf markShape(Mark m, float cx, float cy, float s) {
    switch (m) {
        case Mark::Ring:
            return ring(cx, cy, s * 0.36f, s * 0.16f);
        case Mark::Diamond:
            return polygon(regularPoints(cx, cy, s * 0.48f, 4, 0));
        case Mark::Triangle:
            return polygon(regularPoints(cx, cy + s * 0.08f, s * 0.5f, 3, 0));
        case Mark::Plus:
            return unite(roundRect(cx, cy, s * 0.9f, s * 0.28f, s * 0.08f),
                         roundRect(cx, cy, s * 0.28f, s * 0.9f, s * 0.08f));
        case Mark::Star:
            return polygon(starPoints(cx, cy + s * 0.03f, s * 0.52f, s * 0.23f, 5, 0));
        case Mark::Square:
            return roundRect(cx, cy, s * 0.66f, s * 0.66f, s * 0.1f);
        case Mark::Dot:
            return circle(cx, cy, s * 0.3f);
        case Mark::None:
            break;
    }
    // Far outside at every point, so filling this shape paints nothing.
    return [](float, float) { return 1e9f; };
}
}  // namespace

// The measures are given for a block of 70 and multiplied by k: at size 24, k is 0.34 and the
// corner radius of 13 becomes about 4.5. The layers must stay in this order, rim, face, mark,
// gloss, as each covers part of the one before.
void drawBlock(Canvas& c, float cx, float cy, float size, int colour, bool mark, CellPalette palette) {
    const CellColour& cc = cellColour(colour, palette);
    Color base = cc.base;
    float k = size / 70.0f;
    Sdf body = roundRect(cx, cy, size, size, 13 * k);
    float top = cy - size / 2, bottom = cy + size / 2;
    // Bevel: the rim is light at the top and dark at the bottom.
    c.fill(body, vertical(top, lighten(base, 0.45f), bottom, darken(base, 0.42f)));
    // At size 70 the face is 62 high and lifted by 0.5, which leaves 3.5 of the rim showing above
    // it and 4.5 below.
    Sdf face = roundRect(cx, cy - 0.5f * k, size - 7 * k, size - 8 * k, 10 * k);
    c.fill(face, vertical(top + 4 * k, lighten(base, 0.18f), bottom - 4 * k, darken(base, 0.1f)));
    if (mark && cc.mark != Mark::None) {
        Sdf m = markShape(cc.mark, cx, cy + 3 * k, 24 * k);
        bool light = colour == 5 || colour == 3 || colour == 7;
        // Sampling at y - 1.2k moves the shape down by that much, so a light edge shows under the
        // darker mark and it looks pressed in.
        c.fill([&](float x, float y) { return m(x, y - 1.2f * k); }, withAlpha(lighten(base, 0.5f), 0.45f));
        c.fill(m, withAlpha(darken(base, light ? 0.32f : 0.28f), light ? 0.42f : 0.5f));
    }
    // Gloss over the upper half.
    Sdf gloss = roundRect(cx, cy - size * 0.24f, size - 14 * k, size * 0.36f, 9 * k);
    c.fill(gloss, vertical(top + 6 * k, rgb(255, 255, 255, 0.5f), cy, rgb(255, 255, 255, 0.06f)));
    c.fill(circle(cx - size * 0.31f, cy - size * 0.31f, 2.6f * k), rgb(255, 255, 255, 0.85f));
}

Canvas blockPicture(int colour, CellPalette palette) {
    Canvas c(kCell, kCell);
    drawBlock(c, 37, 37, 70, colour, true, palette);
    return c;
}

Canvas wipeFrame(int frame) {
    Canvas c(kCell, kCell);
    if (frame < 1 || frame > 6)
        return c;  // the last frame stays on screen: it must add nothing
    // The sum x + y runs from 0 to 148 across the picture, and each frame puts the band in the
    // middle of its sixth: 12.3 for frame 1, 61.7 for frame 3, 135.7 for frame 6.
    float centre = 148.0f * (frame - 0.5f) / 6.0f;
    Sdf body = roundRect(37, 37, 70, 70, 13);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            // Equal sums lie on a slanting line, so the band sweeps from the top left corner to
            // the bottom right.
            float u = (x + 0.5f) + (y + 0.5f);
            float d = std::fabs(u - centre);
            float band = std::clamp(1.0f - d / 16.0f, 0.0f, 1.0f);
            // Smooths the straight ramp so that the band has no visible edge; 0 and 1 stay as they
            // are.
            band = band * band * (3 - 2 * band);
            float core = std::clamp(1.0f - d / 5.0f, 0.0f, 1.0f);
            float a = (0.42f * band + 0.35f * core) * coverage(body(x + 0.5f, y + 0.5f));
            c.blend(x, y, rgb(255, 255, 240), a);
        }
    return c;
}

Canvas crackPicture(int n) {
    Canvas c(kCell, kCell);
    // The seed depends on n alone, so a picture comes out the same on every run with the same
    // standard library. Each u(rng) takes the next number: adding, removing or moving a call
    // changes everything drawn after it.
    std::mt19937 rng(1000 + n * 7919);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    float ix = 24 + u(rng) * 26, iy = 24 + u(rng) * 26;  // point of impact
    Sdf body = roundRect(37, 37, 66, 66, 11);
    // Gives 6, 7, 5, 6, 7, 5 branches for n from 1 to 6.
    int branches = 5 + n % 3;
    float start = u(rng) * 6.283f;
    for (int b = 0; b < branches; ++b) {
        // The jitter is at most 0.3 radians either way; even with 7 branches, 0.9 apart,
        // neighbours cannot swap places at the start.
        float ang = start + b * 6.283f / branches + (u(rng) - 0.5f) * 0.6f;
        float x = ix, y = iy, width = 2.0f;
        for (int seg = 0; seg < 7; ++seg) {
            float len = 6 + u(rng) * 7;
            ang += (u(rng) - 0.5f) * 0.9f;
            float nx = x + std::cos(ang) * len, ny = y + std::sin(ang) * len;
            // The cut with body keeps a crack that wanders off from leaving the block's rounded
            // outline.
            c.fill(intersect(capsule(x, y, nx, ny, width / 2), body), rgb(255, 255, 255, 0.8f));
            if (u(rng) < 0.35f) {  // a short side branch
                float sa = ang + (u(rng) < 0.5f ? 0.9f : -0.9f);
                float sl = 5 + u(rng) * 6;
                c.fill(intersect(capsule(nx, ny, nx + std::cos(sa) * sl, ny + std::sin(sa) * sl, 0.5f), body),
                       rgb(255, 255, 255, 0.6f));
            }
            x = nx;
            y = ny;
            // The widths run 2, 1.72, 1.48, 1.27, 1.09, 0.94, and the seventh segment is held at
            // 0.9 so the end stays visible.
            width = std::max(0.9f, width * 0.86f);
        }
    }
    c.fill(circle(ix, iy, 3.2f), rgb(255, 255, 255, 0.9f));
    return c;
}

Canvas tipPicture() {
    Canvas c(kCell, kCell);
    Sdf body = roundRect(37, 37, 66, 66, 12);
    c.fill(body, rgb(255, 255, 255, 0.22f));
    // The absolute distance less 2.5 is negative within 2.5 of the edge on both sides, which makes
    // an outline 5 wide; it ends 1.5 short of the picture's border.
    c.fill([&](float x, float y) { return std::fabs(body(x, y)) - 2.5f; }, rgb(255, 255, 255, 0.95f));
    return c;
}

Canvas particleShard(int colour, CellPalette palette) {
    Canvas c(28, 28);
    drawBlock(c, 14, 14, 24, colour, false, palette);
    return c;
}

Canvas particleGlow() {
    Canvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Dividing by 31, not 32, brings the glow to zero before the border, so no square edge
            // shows.
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 31.0f;
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            c.blend(x, y, rgb(255, 255, 255), a * a);
        }
    return c;
}

Canvas particleStar() {
    Canvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = std::fabs(x + 0.5f - 32) / 31.0f, dy = std::fabs(y + 0.5f - 32) / 31.0f;
            // Each ray fades slowly along its length and nine times faster across it, so it is
            // about 3.4 pixels to either side; the larger of the two rays counts.
            float rays = std::max(std::clamp(1 - dx, 0.0f, 1.0f) * std::clamp(1 - dy * 9, 0.0f, 1.0f),
                                  std::clamp(1 - dy, 0.0f, 1.0f) * std::clamp(1 - dx * 9, 0.0f, 1.0f));
            float d = std::hypot(dx, dy);
            float core = std::clamp(1 - d * 2.2f, 0.0f, 1.0f);
            // Near the centre the rays and the core add up to more than 1, hence the limit.
            c.blend(x, y, rgb(255, 255, 255), std::min(1.0f, rays * rays + core * core));
        }
    return c;
}

Canvas particleRing() {
    Canvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
            // Strongest at radius 26 and gone at 21 and 31, just inside the half width of 32.
            float a = std::clamp(1.0f - std::fabs(d - 26) / 5.0f, 0.0f, 1.0f);
            c.blend(x, y, rgb(255, 255, 255), a * a);
        }
    return c;
}

}  // namespace gen
