/*
 * Draws the tutorial's pictures: a caption panel with the lesson's number and text, the glowing
 * cells that mark the target, and a pointing hand. Lessons count from 1, so the tables are read at
 * lesson - 1. The caption is measured at falling font sizes until it fits, and the target's
 * picture takes its size from its count of columns and rows.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "Art.h"
#include "Palette.h"

namespace gen {

namespace {
const char* kLessonText[3] = {
    "Drag the piece onto the board.\nFill a whole row to clear it!",
    "Columns clear too!\nFill two columns at once.",
    "Clear many lines at once\nto charge the POWER meter!",
};

// Cells of each lesson's target, as (column, row) on the board; the tip is centred on them.
struct Target {
    int cols, rows;
};
const Target kTargets[3] = {{3, 1}, {2, 2}, {3, 3}};

// Loaded on the first call and shared by the later ones.
Font& numberFont() {
    static Font f(fontPath("DejaVuSans-Bold.ttf"), 34);
    return f;
}
}  // namespace

// The lesson must be 1 to 3, as it indexes the texts and disc colours directly. The tall picture
// is 250 higher and its panel starts at 102 instead of 6.
Canvas guidePicture(int lesson, bool tall) {
    const int w = 640, h = tall ? 1386 : 1136;
    Canvas c(w, h);
    const float top = tall ? 102.0f : 6.0f;  // over the score board, clear of the board on every frame class
    const float bh = 122, cy = top + bh / 2;
    // A distance of -1 everywhere counts as inside, so the whole canvas is filled; the dark tint
    // fades to nothing 40 below the panel.
    c.fill([](float, float) { return -1.0f; },
           vertical(0, rgb(8, 10, 30, 0.55f), top + bh + 40, rgb(8, 10, 30, 0.0f)));
    c.shadow(roundRect(320, cy, 600, bh, 30), 0, 8, 10, rgb(0, 0, 20, 0.5f));
    c.fill(roundRect(320, cy, 600, bh, 30), vertical(top, rgb(255, 255, 255), top + bh, rgb(222, 228, 255)));
    c.fill(roundRect(320, cy, 590, bh - 10, 26),
           vertical(top, rgb(252, 252, 255), top + bh, rgb(232, 236, 255)));
    // Lesson number in a coloured disc.
    const Color discs[3] = {cellColour(4).base, cellColour(6).base, cellColour(7).base};
    // The darker disc is one larger and two lower than the bright one, so it shows as a lip of 3
    // along the bottom and not at all at the top.
    c.fill(circle(74, cy, 38), darken(discs[lesson - 1], 0.25f));
    c.fill(circle(74, cy - 2, 37),
           vertical(cy - 40, lighten(discs[lesson - 1], 0.25f), cy + 40, discs[lesson - 1]));
    TextStyle num;
    num.shadow = rgb(0, 0, 30, 0.35f);
    num.shadowDy = 2;
    num.shadowBlur = 2;
    drawText(c, numberFont(), std::to_string(lesson), 74, cy + 11, num);
    TextStyle t;
    t.top = rgb(40, 44, 100);
    t.bottom = rgb(30, 32, 80);
    // The largest size at which every line fits beside the disc.
    const std::string text = kLessonText[lesson - 1];
    for (int size = 30; size >= 20; size -= 2) {
        Font f(fontPath("DejaVuSans-Bold.ttf"), size);
        float widest = 0;
        // Walks the text line by line. The last line has no newline, so b becomes the text's
        // length and a then passes it, which ends the loop.
        for (size_t a = 0, b; a <= text.size(); a = b + 1) {
            b = text.find('\n', a);
            if (b == std::string::npos)
                b = text.size();
            widest = std::max(widest, f.measure(text.substr(a, b - a)));
        }
        // Centred on 368, a width of 470 runs from 133 to 603, between the disc's edge at 112 and
        // the panel's at 620. Size 20 is taken even if it is too wide, so some text is drawn in
        // any case.
        if (widest <= 470 || size == 20) {
            drawLines(c, f, text, 368, cy - 10 + (30 - size) * 0.3f, size * 1.5f, t);
            break;
        }
    }
    return c;
}

// Unlike the caption, this starts again after the last target: lesson 4 gets the one of lesson 1.
Canvas guideTip(int lesson) {
    const Target& tg = kTargets[(lesson - 1) % 3];
    // The pitch must equal the one in boardGrid, or the marks drift off the board's cells.
    const float pitch = 74.5f, pad = 14;
    int w = static_cast<int>(tg.cols * pitch + 2 * pad), h = static_cast<int>(tg.rows * pitch + 2 * pad);
    Canvas c(w, h);
    // The picture's size was cut to whole pixels, so the margin is worked out anew to keep the
    // cells centred: lesson 1 gives a width of 251 and a margin of 13.75, not 14.
    float x0 = (w - tg.cols * pitch) / 2, y0 = (h - tg.rows * pitch) / 2;
    Sdf all = roundRect(w / 2.0f, h / 2.0f, tg.cols * pitch, tg.rows * pitch, 14);
    c.shadow(all, 0, 0, 10, rgb(210, 230, 255, 0.75f));
    for (int r = 0; r < tg.rows; ++r)
        for (int col = 0; col < tg.cols; ++col) {
            float cx = x0 + (col + 0.5f) * pitch, cy = y0 + (r + 0.5f) * pitch;
            Sdf cell = roundRect(cx, cy, 66, 66, 12);
            c.fill(cell, rgb(255, 255, 255, 0.35f));
            c.fill([&](float x, float y) { return std::fabs(cell(x, y)) - 2.5f; }, rgb(255, 255, 255, 0.95f));
        }
    return c;
}

Canvas guideFinger() {
    // Drawn at four times its size on screen (the game shows it at scale 0.25); the fingertip is
    // 180 pixels above the picture's centre.
    Canvas c(400, 400);
    // The round end reaches 34 above the first point, so the tip is at y = 18, or 182 above the
    // centre. Moving it means changing where the game places the picture.
    Sdf finger = capsule(190, 52, 190, 210, 34);
    Sdf palm = roundRect(232, 286, 196, 176, 66);
    Sdf thumb = capsule(150, 300, 118, 236, 30);
    Sdf knuckles = unite(unite(circle(246, 206, 32), circle(300, 218, 30)), circle(330, 252, 26));
    // Joined into one shape before the outline is drawn, so no lines appear where the parts
    // overlap.
    Sdf hand = unite(unite(finger, palm), unite(thumb, knuckles));
    Sdf cuff = roundRect(240, 370, 168, 44, 18);
    Color skin = rgb(255, 212, 168), skinDark = rgb(236, 170, 124), line = rgb(110, 62, 40);
    c.shadow(unite(hand, cuff), 10, 14, 14, rgb(0, 0, 20, 0.35f));
    // A negative inset grows the shape by 8; the hand painted over it leaves just that rim as its
    // outline.
    c.fill(inset(hand, -8), line);
    c.fill(hand, vertical(40, skin, 380, skinDark));
    c.fill(inset(cuff, -8), line);  // the sleeve over the wrist
    c.fill(cuff, vertical(348, rgb(90, 150, 255), 392, rgb(40, 90, 210)));
    c.fill(roundRect(246, 356, 150, 8, 4), rgb(255, 255, 255, 0.3f));
    c.fill(capsule(212, 236, 228, 226, 3), darken(skinDark, 0.15f));
    c.fill(capsule(276, 250, 290, 242, 3), darken(skinDark, 0.15f));
    c.fill(capsule(170, 90, 170, 160, 7), rgb(255, 240, 220, 0.8f));
    c.fill(roundRect(190, 72, 36, 30, 12), rgb(255, 236, 226, 0.9f));
    return c;
}

}  // namespace gen
