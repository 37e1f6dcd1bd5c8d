/*
 * Draws the pictures of the screens: background, score board, board and its wells, bars, splash
 * art, buttons and result panels. Each public function fills a new canvas from back to front and
 * returns it, so the order of the calls decides what covers what. Panels, ribbons, wells, bars and
 * icons come from shared helpers, and text takes a style that a caller may adjust before drawing.
 * The one thing kept between calls is the cache of fonts by size.
 */
#include <cmath>
#include <random>

#include "Art.h"
#include "Palette.h"

namespace gen {

namespace {
const Color kWhite = rgb(255, 255, 255);

// Finds the font by a plain search and loads it at the first use of a size. The cache holds
// pointers, so a returned reference stays good when the vector grows; the fonts are kept until the
// program ends.
Font& boldFont(int size) {
    // Fonts are cheap to keep; one per size used.
    static std::vector<std::pair<int, Font*>> cache;
    for (auto& [s, f] : cache)
        if (s == size)
            return *f;
    cache.emplace_back(size, new Font(fontPath("DejaVuSans-Bold.ttf"), size));
    return *cache.back().second;
}

// Returns a fresh style, so callers can change the outline or shadow of theirs without touching
// others.
TextStyle titleStyle(Color outline) {
    TextStyle s;
    s.top = rgb(255, 255, 255);
    s.bottom = rgb(236, 240, 255);
    s.outline = outline;
    s.outlineWidth = 4;
    s.shadow = rgb(10, 12, 40, 0.45f);
    s.shadowDy = 4;
    s.shadowBlur = 3;
    return s;
}

TextStyle captionStyle() {
    TextStyle s;
    s.top = rgb(190, 204, 255);
    s.bottom = rgb(160, 176, 240);
    return s;
}

// A raised rounded panel: soft shadow, light rim, gradient face.
void panelShape(Canvas& c, float cx, float cy, float w, float h, float r, Color face, Color faceBottom) {
    // The body is 6 smaller than the w and h asked for, which leaves a margin of 3 on each side.
    c.shadow(roundRect(cx, cy, w - 6, h - 6, r), 0, 8, 12, rgb(5, 6, 25, 0.55f));
    c.fill(roundRect(cx, cy, w - 6, h - 6, r),
           vertical(cy - h / 2, lighten(face, 0.35f), cy + h / 2, darken(faceBottom, 0.3f)));
    // The face is lowered by 1 and smaller than the rim: 4 of the rim shows at the sides and
    // bottom and 6 at the top, where it is lightest.
    c.fill(roundRect(cx, cy + 1, w - 14, h - 16, r - 4), vertical(cy - h / 2, face, cy + h / 2, faceBottom));
}

// Every measure is a fraction of s, so an icon keeps its form at any size. A name that matches no
// branch draws nothing, and no error is raised.
void drawIcon(Canvas& c, const std::string& icon, float cx, float cy, float s, Color col) {
    if (icon == "pause") {
        c.fill(roundRect(cx - s * 0.17f, cy, s * 0.2f, s * 0.62f, s * 0.05f), col);
        c.fill(roundRect(cx + s * 0.17f, cy, s * 0.2f, s * 0.62f, s * 0.05f), col);
    } else if (icon == "replay") {
        // A clockwise arrow round a circle, open at the upper right.
        float R = s * 0.24f, L = s;
        // With y growing downwards, -20 degrees points to the right and a little up. The wedge
        // therefore spans the 70 degrees from there to straight up; its sides are s long, so that
        // its far edge lies well outside the ring.
        float a1 = -20.0f * 3.14159265f / 180.0f;
        Sdf wedge = polygon({{cx, cy}, {cx, cy - L}, {cx + L * std::cos(a1), cy + L * std::sin(a1)}});
        c.fill(subtractShape(ring(cx, cy, R, s * 0.1f), wedge), col);
        // The arrow head sits at the top of the ring, where the gap begins, and points right into
        // it.
        float ty = cy - R;
        c.fill(
            polygon(
                {{cx - s * 0.03f, ty - s * 0.15f}, {cx + s * 0.17f, ty}, {cx - s * 0.03f, ty + s * 0.15f}}),
            col);
    } else if (icon == "sound_on" || icon == "sound_off") {
        // The speaker is set left of the middle to leave room for the waves or the cross.
        float x0 = cx - s * 0.12f;
        c.fill(polygon({{x0 - s * 0.22f, cy - s * 0.12f},
                        {x0 - s * 0.08f, cy - s * 0.12f},
                        {x0 + s * 0.1f, cy - s * 0.3f},
                        {x0 + s * 0.1f, cy + s * 0.3f},
                        {x0 - s * 0.08f, cy + s * 0.12f},
                        {x0 - s * 0.22f, cy + s * 0.12f}}),
               col);
        if (icon == "sound_on") {
            // Negative to the right of a vertical line, so the cut keeps only that side of each
            // ring and leaves two arcs.
            Sdf right = [=](float x, float) { return (x0 + s * 0.14f) - x; };
            c.fill(intersect(ring(x0 + s * 0.08f, cy, s * 0.16f, s * 0.07f), right), col);
            c.fill(intersect(ring(x0 + s * 0.08f, cy, s * 0.3f, s * 0.07f), right), col);
        } else {
            float xc = cx + s * 0.2f;
            c.fill(capsule(xc - s * 0.11f, cy - s * 0.11f, xc + s * 0.11f, cy + s * 0.11f, s * 0.045f), col);
            c.fill(capsule(xc - s * 0.11f, cy + s * 0.11f, xc + s * 0.11f, cy - s * 0.11f, s * 0.045f), col);
        }
    } else if (icon == "share") {
        float r = s * 0.09f;
        float ax = cx + s * 0.17f, ay = cy - s * 0.2f, bx = cx - s * 0.18f, by = cy, dx = cx + s * 0.17f,
              dy = cy + s * 0.2f;
        // The lines run to the centres of the dots, which hide their ends.
        c.fill(capsule(ax, ay, bx, by, s * 0.03f), col);
        c.fill(capsule(dx, dy, bx, by, s * 0.03f), col);
        c.fill(circle(ax, ay, r), col);
        c.fill(circle(bx, by, r), col);
        c.fill(circle(dx, dy, r), col);
    } else if (icon == "rank") {
        float w = s * 0.17f, base = cy + s * 0.26f;
        // A bar is placed by its centre, so each is raised by half its height to stand on base:
        // 0.13 for a height of 0.26, and so on.
        c.fill(roundRect(cx - w * 1.1f, base - s * 0.13f, w, s * 0.26f, s * 0.03f), col);
        c.fill(roundRect(cx, base - s * 0.22f, w, s * 0.44f, s * 0.03f), col);
        c.fill(roundRect(cx + w * 1.1f, base - s * 0.09f, w, s * 0.18f, s * 0.03f), col);
        c.fill(polygon(starPoints(cx, cy - s * 0.28f, s * 0.11f, s * 0.05f, 5, 0)), col);
    } else if (icon == "palette") {
        // Contrast: a ring whose left half is filled.
        const float R = s * 0.26f;
        c.fill(ring(cx, cy, R, s * 0.05f), col);
        // The second shape is negative left of cx, which leaves the left half of the disc.
        c.fill(intersect(circle(cx, cy, R), [=](float x, float) { return x - cx; }), col);
    } else if (icon == "rate") {
        c.fill(inset(polygon(starPoints(cx, cy + s * 0.02f, s * 0.34f, s * 0.15f, 5, 0)), 0), col);
    } else if (icon == "close") {
        c.fill(capsule(cx - s * 0.17f, cy - s * 0.17f, cx + s * 0.17f, cy + s * 0.17f, s * 0.06f), col);
        c.fill(capsule(cx - s * 0.17f, cy + s * 0.17f, cx + s * 0.17f, cy - s * 0.17f, s * 0.06f), col);
    } else if (icon == "hint" || icon == "hint_off") {
        // A light bulb, left of the middle: the count of hints left is written at its right.
        float bx = cx - s * 0.1f, by = cy - s * 0.06f;
        c.fill(circle(bx, by, s * 0.17f), col);
        // The neck starts 0.08 below the bulb's centre, well inside its radius of 0.17, so no gap
        // shows between them.
        c.fill(polygon({{bx - s * 0.1f, by + s * 0.08f},
                        {bx + s * 0.1f, by + s * 0.08f},
                        {bx + s * 0.07f, by + s * 0.2f},
                        {bx - s * 0.07f, by + s * 0.2f}}),
               col);
        c.fill(roundRect(bx, by + s * 0.25f, s * 0.15f, s * 0.05f, s * 0.02f), col);
        c.fill(roundRect(bx, by + s * 0.31f, s * 0.1f, s * 0.04f, s * 0.02f), col);
    } else if (icon == "stats" || icon == "menu_stats") {
        // A bar chart on its base line: rising bars, the last one highest.
        const float w = s * 0.12f, base = cy + s * 0.24f, pitch = s * 0.16f;
        const float heights[] = {0.2f, 0.32f, 0.26f, 0.44f};
        for (int i = 0; i < 4; ++i) {
            const float h = s * heights[i];
            // The offsets -1.5, -0.5, 0.5 and 1.5 times the pitch centre the four bars on cx.
            c.fill(roundRect(cx + (i - 1.5f) * pitch, base - h / 2, w, h, s * 0.025f), col);
        }
        c.fill(roundRect(cx, base + s * 0.035f, s * 0.62f, s * 0.045f, s * 0.02f), col);
    } else if (icon == "play") {
        // The negative inset grows the triangle by 0.02 of s on every side.
        c.fill(inset(polygon({{cx - s * 0.14f, cy - s * 0.22f},
                              {cx - s * 0.14f, cy + s * 0.22f},
                              {cx + s * 0.22f, cy}}),
                     -s * 0.02f),
               col);
    }
}

// The two ends of a round button's vertical gradient.
struct ButtonLook {
    Color top, bottom;
};

// Picks the colours by the icon's name. Both "off" icons share one grey, so a switched-off button
// looks the same whichever it is.
ButtonLook lookFor(const std::string& icon) {
    if (icon == "pause")
        return {ui::orange, ui::orangeDark};
    if (icon == "replay")
        return {ui::green, ui::greenDark};
    if (icon == "sound_on")
        return {ui::blue, ui::blueDark};
    if (icon == "sound_off")
        return {rgb(150, 154, 176), rgb(88, 92, 116)};
    if (icon == "palette")
        return {rgb(84, 88, 112), rgb(26, 28, 44)};
    if (icon == "share")
        return {ui::blue, ui::blueDark};
    if (icon == "rank")
        return {ui::purple, ui::purpleDark};
    if (icon == "rate")
        return {ui::gold, ui::goldDark};
    if (icon == "close")
        return {ui::pink, ui::pinkDark};
    if (icon == "hint")
        return {ui::gold, ui::goldDark};
    if (icon == "hint_off")
        return {rgb(150, 154, 176), rgb(88, 92, 116)};
    if (icon == "stats" || icon == "menu_stats")
        return {ui::teal, ui::tealDark};
    // A name not listed above gets the green of "replay".
    return {ui::green, ui::greenDark};
}
}  // namespace

Canvas crownIcon(int size) {
    Canvas c(size, size);
    float s = size;
    auto pts = std::vector<std::pair<float, float>>{
        {s * 0.1f, s * 0.32f}, {s * 0.32f, s * 0.52f}, {s * 0.5f, s * 0.2f},  {s * 0.68f, s * 0.52f},
        {s * 0.9f, s * 0.32f}, {s * 0.82f, s * 0.78f}, {s * 0.18f, s * 0.78f}};
    // The outline is grown by 2 percent of the size, which thickens the points.
    Sdf crown = inset(polygon(pts), -s * 0.02f);
    c.shadow(crown, 0, s * 0.04f, 2, rgb(10, 10, 30, 0.4f));
    c.fill(crown, vertical(s * 0.2f, rgb(255, 236, 120), s * 0.8f, ui::goldDark));
    c.fill(roundRect(s * 0.5f, s * 0.74f, s * 0.62f, s * 0.1f, s * 0.03f), rgb(255, 246, 190, 0.8f));
    // The balls sit 0.03 above the crown's three points, the middle one being higher. Comparing
    // floats for equality works here because x comes from the same literal.
    for (float x : {0.1f, 0.5f, 0.9f})
        c.fill(circle(s * x, s * (x == 0.5f ? 0.17f : 0.29f), s * 0.065f), rgb(255, 250, 220));
    return c;
}

Canvas background(int w, int h) {
    Canvas c(w, h);
    // The distance is -1 everywhere, so the fill covers the whole canvas.
    c.fill([](float, float) { return -1.0f; }, vertical(0, ui::bgTop, h, ui::bgBottom));
    // Soft light from the top, and large faint discs for depth.
    c.fill([](float, float) { return -1.0f; },
           radial(w * 0.5f, h * 0.28f, h * 0.6f, rgb(120, 130, 230, 0.22f), rgb(120, 130, 230, 0.0f)));
    // The fixed seed gives the same picture for the same size on every run. The discs and squares
    // draw from one sequence, so another disc would also move all the squares.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < 14; ++i) {
        float x = u(rng) * w, y = u(rng) * h, r = 40 + u(rng) * 120;
        // The alpha falls from 0.07 to 0.015 and not to zero, so each disc keeps a barely visible
        // edge.
        c.fill(circle(x, y, r), radial(x, y, r, rgb(160, 170, 255, 0.07f), rgb(160, 170, 255, 0.015f)));
    }
    // A scatter of tiny tilted squares, like far-away pieces.
    for (int i = 0; i < 40; ++i) {
        // Here s is the distance from centre to corner, not the side, and a is the tilt in
        // radians, up to about 46 degrees.
        float x = u(rng) * w, y = u(rng) * h, s = 6 + u(rng) * 10, a = u(rng) * 0.8f;
        std::vector<std::pair<float, float>> p;
        for (int k = 0; k < 4; ++k)
            p.emplace_back(x + s * std::cos(a + k * 1.5708f), y + s * std::sin(a + k * 1.5708f));
        c.fill(polygon(p), rgb(200, 210, 255, 0.06f + u(rng) * 0.05f));
    }
    return c;
}

Canvas scoreBoard() {
    Canvas c(480, 104);
    panelShape(c, 240, 50, 480, 100, 26, ui::panel, ui::panelDark);
    // A dark line with a light one beside it looks like a groove. It parts the best score on the
    // left from the score, whose caption at 325 is midway between 170 and the right edge.
    c.fill(roundRect(170, 50, 3, 60, 1.5f), rgb(20, 24, 60, 0.5f));
    c.fill(roundRect(172, 50, 2, 60, 1), rgb(140, 150, 230, 0.35f));
    c.draw(crownIcon(44), 20, 10);
    drawText(c, boldFont(16), "BEST", 100, 34, captionStyle());
    drawText(c, boldFont(16), "SCORE", 325, 30, captionStyle());
    return c;
}

Canvas boardBackground(CellPalette palette) {
    Canvas c(628, 628);
    const BoardColours& board = boardColours(palette);
    panelShape(c, 314, 314, 628, 628, 30, board.top, board.bottom);
    return c;
}

Canvas boardGrid(CellPalette palette) {
    Canvas c(600, 600);
    const BoardColours& board = boardColours(palette);
    // Eight cells of 74.5 make 596, and the offset of 2 on both sides fills the 600. The first
    // centre is at 39.25 and the last at 560.75.
    const float pitch = 74.5f, o = 2;
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col) {
            float cx = o + (col + 0.5f) * pitch, cy = o + (r + 0.5f) * pitch;
            // A well is 68 wide and a block 70, so a block centred on it covers it by 1 all round.
            Sdf well = roundRect(cx, cy, 68, 68, 12);
            c.fill(well, vertical(cy - 34, board.wellTop, cy + 34, board.wellBottom));
            // Inner shadow at the top edge of each well.
            c.fill(
                intersect(well, [=](float x, float y) { return -sdRoundRect(x, y, cx, cy + 3, 34, 34, 12); }),
                board.wellShadow);
        }
    return c;
}

Canvas traySlot() {
    Canvas c(184, 164);
    c.fill(roundRect(92, 82, 176, 156, 26), rgb(20, 24, 62, 0.42f));
    // Keeps what lies within 1.2 of the edge, an outline 2.4 wide. The half sizes 88 and 78 must
    // match the 176 and 156 of the fill above.
    c.fill([](float x, float y) { return std::fabs(sdRoundRect(x, y, 92, 82, 88, 78, 26)) - 1.2f; },
           rgb(130, 140, 230, 0.35f));
    return c;
}

namespace {
Canvas barTrack(int w, int h) {
    Canvas c(w, h);
    // Half the height as radius makes the ends full half circles.
    float r = h / 2.0f;
    c.fill(roundRect(w / 2.0f, h / 2.0f, w, h, r), rgb(16, 18, 48, 0.85f));
    // The lighter inside is set 1.5 lower, so more of the dark edge shows above than below: 4
    // against 1 at a height of 30. That makes the track look sunken.
    c.fill(roundRect(w / 2.0f, h / 2.0f + 1.5f, w - 4, h - 5, r - 2), rgb(34, 38, 86));
    return c;
}
Canvas barFill(int w, int h, Color top, Color bottom) {
    Canvas c(w, h);
    float r = h / 2.0f;
    c.fill(roundRect(w / 2.0f, h / 2.0f, w, h, r), vertical(0, top, h, bottom));
    // The gloss lies in the upper half and stops short of the round ends: at 548 by 20 it is 536
    // wide and 6 high.
    c.fill(roundRect(w / 2.0f, h * 0.32f, w - h * 0.6f, h * 0.3f, h * 0.15f), rgb(255, 255, 255, 0.45f));
    return c;
}
}  // namespace

Canvas powerBarBackground() {
    return barTrack(560, 30);
}
// It is 12 narrower and 10 lower than its track, so when centred it leaves 6 at the ends and 5
// above and below.
Canvas powerBar() {
    return barFill(548, 20, rgb(255, 232, 110), rgb(255, 128, 40));
}
Canvas loadingBarBackground() {
    return barTrack(420, 36);
}
// Centred in its track of 420 by 36, it leaves 8 at the ends and 6 above and below.
Canvas loadingBar() {
    return barFill(404, 24, rgb(150, 240, 120), rgb(50, 170, 70));
}

Canvas loadingCaption() {
    Canvas c(260, 50);
    drawText(c, boldFont(28), "LOADING...", 130, 36, titleStyle(rgb(30, 36, 90)));
    return c;
}

Canvas splashLogo() {
    Canvas c(560, 220);
    TextStyle s = titleStyle(rgb(40, 30, 110));
    // The lines from here on replace single fields of the title style; the large letters need a
    // thicker outline and a deeper shadow than the caption below them.
    s.top = rgb(255, 246, 170);
    s.bottom = rgb(255, 170, 60);
    s.outlineWidth = 8;
    s.shadowDy = 8;
    s.shadowBlur = 5;
    drawText(c, boldFont(112), "Vantrel", 280, 130, s);
    TextStyle t = titleStyle(rgb(40, 30, 110));
    t.outlineWidth = 3;
    drawText(c, boldFont(32), "BLOCK PUZZLE", 280, 196, t);
    return c;
}

Canvas splashBlocks() {
    // The game's emblem: a little board with one gap and the piece that fills it, on its way in.
    Canvas c(300, 300);
    const float cell = 64, pitch = 66, cx = 140, cy = 160;
    panelShape(c, cx, cy, 232, 232, 30, rgb(52, 60, 124), rgb(40, 46, 100));
    // The numbers are block colours by row and column, and 0 is the gap.
    const int colours[3][3] = {{4, 5, 0}, {6, 7, 1}, {3, 2, 4}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            float x = cx + (col - 1) * pitch, y = cy + (r - 1) * pitch;
            // The gap gets a dark well instead of a block; there is no colour 0 to draw.
            if (colours[r][col] == 0) {
                c.fill(roundRect(x, y, cell - 4, cell - 4, 11), rgb(24, 28, 70));
                continue;
            }
            drawBlock(c, x, y, cell, colours[r][col], true);
        }
    // Column 2, row 0, that is (206, 94). It has to follow the place of the 0 in the table above,
    // as it is not looked up.
    float gx = cx + pitch, gy = cy - pitch;  // the gap
    c.shadow(roundRect(gx, gy, cell, cell, 12), 4, 6, 8, rgb(0, 0, 20, 0.55f));
    // The piece is drawn 26 right and 30 up from the gap while its shadow stays near the gap, so
    // it seems to hover. It comes after the board so that it overlaps its edge.
    drawBlock(c, gx + 26, gy - 30, cell, 5, true);
    // The first tuple fixes the element type as floats; the plain integers in the others are
    // converted to it.
    for (auto [x, y, sz] : {std::tuple{262.0f, 40.0f, 14.0f}, {228, 18, 8}, {284, 92, 7}})
        c.fill(polygon(starPoints(x, y, sz, sz * 0.4f, 4, 0)), rgb(255, 250, 210, 0.95f));
    return c;
}

Canvas roundButton(const std::string& icon, bool pressed) {
    // The names listed here get 76 pixels and the rest, such as "share" or "close", 96. A new icon
    // is large unless it is added.
    const bool small = icon == "pause" || icon == "replay" || icon == "sound_on" || icon == "sound_off" ||
                       icon == "palette" || icon == "hint" || icon == "hint_off" || icon == "menu_stats";
    const int size = small ? 76 : 96;
    Canvas c(size, size);
    ButtonLook look = lookFor(icon);
    float cx = size / 2.0f, r = size / 2.0f - 3;
    float lift = pressed ? 1.5f : 4.0f;
    // The face moves and the base does not: at size 76 the base is centred at 40 and the face at
    // 36, or at 38.5 when pressed, so the lip below shrinks from 4 to 1.5.
    float cy = size / 2.0f - lift + 2;
    c.fill(circle(cx, size / 2.0f + 2, r - 1), darken(look.bottom, 0.35f));
    Color top = pressed ? darken(look.top, 0.12f) : look.top;
    Color bottom = pressed ? darken(look.bottom, 0.12f) : look.bottom;
    c.fill(circle(cx, cy, r - 1), vertical(cy - r, lighten(top, 0.3f), cy + r, bottom));
    // Smaller by 3.5, so the lightened disc beneath remains as a rim.
    c.fill(circle(cx, cy, r - 4.5f), vertical(cy - r, top, cy + r, bottom));
    c.fill(roundRect(cx, cy - r * 0.45f, r * 1.2f, r * 0.55f, r * 0.27f),
           rgb(255, 255, 255, pressed ? 0.12f : 0.22f));
    Canvas iconShadow(size, size);
    // The same icon in translucent dark, 2 lower, must go on before the white one to serve as its
    // shadow.
    drawIcon(iconShadow, icon, cx, cy + 2, size, rgb(0, 0, 30, 0.3f));
    c.draw(iconShadow, 0, 0);
    drawIcon(c, icon, cx, cy, size, kWhite);
    return c;
}

Canvas wideButton(const std::string& label, Color top, Color bottom, bool pressed, bool playIcon) {
    const int w = 340, h = 96;
    Canvas c(w, h);
    float lift = pressed ? 1.5f : 5.0f;
    // The base is centred at 50 and the face at 45, or at 48.5 when pressed; the gloss, icon and
    // label use cy too and so move with the face.
    float cy = h / 2.0f - lift + 2;
    c.fill(roundRect(w / 2.0f, h / 2.0f + 2, w - 6, h - 12, 34), darken(bottom, 0.35f));
    Color t = pressed ? darken(top, 0.12f) : top, b = pressed ? darken(bottom, 0.12f) : bottom;
    c.fill(roundRect(w / 2.0f, cy, w - 6, h - 12, 34),
           vertical(cy - h / 2.0f, lighten(t, 0.3f), cy + h / 2.0f, b));
    c.fill(roundRect(w / 2.0f, cy, w - 14, h - 20, 30), vertical(cy - h / 2.0f, t, cy + h / 2.0f, b));
    c.fill(roundRect(w / 2.0f, cy - 16, w - 50, 20, 10), rgb(255, 255, 255, pressed ? 0.12f : 0.22f));
    TextStyle s = titleStyle(darken(bottom, 0.45f));
    s.outlineWidth = 3;
    s.shadowDy = 2;
    float textX = w / 2.0f;
    if (playIcon) {
        drawIcon(c, "play", 54, cy, 84, kWhite);
        // Moves the label from 170 to 192 to clear the icon on the left.
        textX += 22;
    }
    drawText(c, boldFont(32), label, textX, cy + 11, s);
    return c;
}

namespace {
// Paints a banner with its text centred on cx. The tails stick out 36 beyond w on each side, so
// the canvas must be at least w + 72 wide to show them whole.
void ribbon(Canvas& c, float cx, float cy, float w, const std::string& text, Color top, Color bottom) {
    const float h = 76;
    // Folded ends behind the band.
    for (int side : {-1, 1}) {
        // A tail starts 10 inside the band's edge, so the band painted later hides the joint.
        float ex = cx + side * (w / 2 - 10);
        // The point at 30 between two at 46 cuts the notch. The tail hangs 10 below the band,
        // which makes it look folded behind.
        c.fill(polygon({{ex, cy - h / 2 + 14},
                        {ex + side * 46, cy - h / 2 + 14},
                        {ex + side * 30, cy + 6},
                        {ex + side * 46, cy + h / 2 + 10},
                        {ex, cy + h / 2 + 10}}),
               darken(bottom, 0.25f));
    }
    c.shadow(roundRect(cx, cy, w, h, 16), 0, 5, 6, rgb(0, 0, 20, 0.4f));
    c.fill(roundRect(cx, cy, w, h, 16),
           vertical(cy - h / 2, lighten(top, 0.2f), cy + h / 2, darken(bottom, 0.15f)));
    c.fill(roundRect(cx, cy, w - 10, h - 10, 12), vertical(cy - h / 2, top, cy + h / 2, bottom));
    drawText(c, boldFont(40), text, cx, cy + 15, titleStyle(darken(bottom, 0.5f)));
}

void scoreWell(Canvas& c, float cx, float cy, float w, float h) {
    c.fill(roundRect(cx, cy, w, h, h / 2), rgb(18, 22, 58, 0.75f));
    // The lighter inside is lowered by 2, leaving 5 of the dark edge above and 1 below, so the
    // well looks sunken.
    c.fill(roundRect(cx, cy + 2, w - 6, h - 6, h / 2 - 3), rgb(30, 36, 84));
}
}  // namespace

Canvas overPanel() {
    Canvas c(560, 560);
    panelShape(c, 280, 300, 540, 500, 40, ui::panel, ui::panelDark);
    // The panel's box begins at y = 50 and the ribbon spans 24 to 100, so it must follow the panel
    // to lie across its top edge.
    ribbon(c, 280, 62, 380, "GAME OVER", ui::pink, ui::pinkDark);
    drawText(c, boldFont(26), "SCORE", 280, 160, captionStyle());
    scoreWell(c, 280, 222, 380, 88);
    c.draw(crownIcon(40), 196, 306);
    // Shifted 16 to the right to balance the crown, which ends at x = 236.
    drawText(c, boldFont(26), "BEST", 280 + 16, 338, captionStyle());
    scoreWell(c, 280, 398, 300, 70);
    return c;
}

Canvas bestPanel() {
    Canvas c(560, 600);
    // A soft glow behind the crown, kept inside the picture.
    c.fill(circle(280, 62, 62), radial(280, 62, 62, rgb(255, 226, 130, 0.45f), rgb(255, 226, 130, 0.0f)));
    panelShape(c, 280, 340, 540, 500, 40, rgb(72, 70, 150), rgb(44, 40, 100));
    // The crown covers y from 0 to 120 and the ribbon starts at 102, so drawing the ribbon
    // afterwards makes the crown rise from behind it.
    c.draw(crownIcon(120), 220, 0);
    ribbon(c, 280, 140, 400, "NEW BEST!", ui::gold, ui::goldDark);
    for (auto [x, y, s] :
         {std::tuple{70.0f, 120.0f, 22.0f}, {490.0f, 120.0f, 22.0f}, {110, 60, 14}, {450, 60, 14}})
        c.fill(polygon(starPoints(x, y, s, s * 0.45f, 5, 0)), rgb(255, 236, 140));
    scoreWell(c, 280, 270, 400, 100);
    drawText(c, boldFont(26), "SCORE", 280, 372, captionStyle());
    scoreWell(c, 280, 430, 300, 70);
    return c;
}

Canvas ratePanel() {
    Canvas c(540, 460);
    panelShape(c, 270, 240, 520, 420, 40, ui::panel, ui::panelDark);
    drawText(c, boldFont(34), "ENJOYING VANTREL?", 270, 100, titleStyle(rgb(30, 30, 90)));
    for (int i = 0; i < 5; ++i) {
        // Puts the stars at 122, 196, 270, 344 and 418, even on both sides of the middle.
        float x = 270 + (i - 2) * 74.0f;
        c.shadow(polygon(starPoints(x, 170, 30, 13, 5, 0)), 0, 3, 3, rgb(0, 0, 20, 0.35f));
        c.fill(polygon(starPoints(x, 170, 30, 13, 5, 0)),
               vertical(140, rgb(255, 240, 140), 200, ui::goldDark));
    }
    c.fill(roundRect(270, 270, 440, 90, 20), rgb(24, 28, 70, 0.6f));
    return c;
}

Canvas statsPanel() {
    Canvas c(560, 720);
    panelShape(c, 280, 380, 540, 660, 40, ui::panel, ui::panelDark);
    ribbon(c, 280, 62, 400, "STATISTICS", ui::teal, ui::tealDark);
    // Six figures in two columns, each a caption over its well.
    const char* captions[] = {"GAMES", "AVERAGE", "BEST SCORE", "BEST COMBO", "LINES", "LONGEST GAME"};
    for (int i = 0; i < 6; ++i) {
        // The integer division i / 2 is meant: it gives rows 0, 0, 1, 1, 2, 2, so y is 170, 290 or
        // 410, while the remainder picks the column.
        const float x = i % 2 == 0 ? 150 : 410, y = 170 + (i / 2) * 120.0f;
        drawText(c, boldFont(22), captions[i], x, y - 8, captionStyle());
        scoreWell(c, x, y + 30, 220, 60);
    }
    drawText(c, boldFont(22), "LAST 10 GAMES", 280, 522, captionStyle());
    // Shaded like scoreWell but with a fixed radius of 24, since half of the height of 160 would
    // round the box far too much.
    c.fill(roundRect(280, 615, 480, 160, 24), rgb(18, 22, 58, 0.75f));
    c.fill(roundRect(280, 617, 474, 154, 21), rgb(30, 36, 84));
    // Faint guide lines behind the bars.
    for (int i = 1; i <= 3; ++i) c.fill(roundRect(280, 680 - i * 32.5f, 440, 2, 1), rgb(90, 104, 180, 0.35f));
    return c;
}

// The bar leaves 2 clear at the left and right but fills the full height, so a stretched bar has
// no gap at its foot or top.
Canvas statsBar() {
    Canvas c(36, 64);
    // White, so the page tints each bar; full-height rounding would squash, so only the corners.
    c.fill(roundRect(18, 32, 32, 64, 5), vertical(0, rgb(255, 255, 255), 64, rgb(200, 206, 230)));
    return c;
}

Canvas dimmer() {
    // One flat colour looks the same at any scale, so a small picture can be stretched over a
    // whole screen.
    Canvas c(16, 16);
    c.fill([](float, float) { return -1.0f; }, rgb(8, 10, 30, 0.6f));
    return c;
}

}  // namespace gen
