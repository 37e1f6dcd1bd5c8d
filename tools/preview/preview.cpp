// preview: composes mock screens from the generated pictures so they can be judged together
// (no engine needed). Usage: preview CONTENT_DIR FRAMES_DIR OUT_DIR
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Four floats per pixel, red, green, blue, alpha, in rows from the top.
struct Img {
    int w = 0, h = 0;
    std::vector<float> px;  // premultiplied
};
Img load(const std::string& path) {
    Img im;
    int n;
    // Asking for 4 channels makes stb expand every picture to RGBA; n only receives the count in
    // the file and is not needed.
    unsigned char* d = stbi_load(path.c_str(), &im.w, &im.h, &n, 4);
    if (!d) {
        std::fprintf(stderr, "preview: cannot load %s\n", path.c_str());
        return im;
    }
    im.px.resize(size_t(im.w) * im.h * 4);
    for (size_t i = 0; i < size_t(im.w) * im.h; ++i) {
        float a = d[i * 4 + 3] / 255.0f;
        // Colour is multiplied by alpha once here, so put can fade a picture by scaling all its
        // channels alike. Red 255 with alpha 51 is stored as 0.2 and 0.2.
        for (int c = 0; c < 3; ++c) im.px[i * 4 + c] = d[i * 4 + c] / 255.0f * a;
        im.px[i * 4 + 3] = a;
    }
    stbi_image_free(d);
    return im;
}
// Set from the command line before the first picture is loaded; img reads both this and frames.
std::string root;
// The canvas of a mock screen, starting as opaque black. put writes only the colour channels, so
// alpha stays 1 and save can leave it out.
struct Screen {
    int w, h;
    std::vector<float> px;
    Screen(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0) {
        for (size_t i = 0; i < size_t(w) * h; ++i) px[i * 4 + 3] = 1;
    }
    // Draws an image centred at game coordinates (x, y up), with a scale and an opacity.
    void put(const Img& im, float x, float y, float scale = 1, float opacity = 1, bool additive = false) {
        int ow = int(im.w * scale), oh = int(im.h * scale);
        // Game y points up and rows count down, hence h - y. On a screen 1136 high, a picture 100
        // high centred at y 760 has its middle at row 376 and starts at row 326.
        int x0 = int(std::lround(x - ow / 2.0f)), y0 = int(std::lround((h - y) - oh / 2.0f));
        for (int yy = 0; yy < oh; ++yy)
            for (int xx = 0; xx < ow; ++xx) {
                int tx = x0 + xx, ty = y0 + yy;
                // Pictures may hang over the edges; the part outside is skipped.
                if (tx < 0 || ty < 0 || tx >= w || ty >= h)
                    continue;
                // Nearest-pixel sampling: at scale 0.42, column 10 reads source column 23. The min
                // keeps a rounded quotient inside the picture.
                int sx = std::min(im.w - 1, int(xx / scale)), sy = std::min(im.h - 1, int(yy / scale));
                const float* s = &im.px[(size_t(sy) * im.w + sx) * 4];
                float* p = &px[(size_t(ty) * w + tx) * 4];
                float a = s[3] * opacity;
                // Premultiplied blending. Source 0.2 with alpha 0.2 over 0.5 gives 0.2 + 0.5 * 0.8
                // = 0.6; additive leaves the ground undimmed and gives 0.7.
                for (int c = 0; c < 3; ++c) p[c] = s[c] * opacity + p[c] * (additive ? 1 : 1 - a);
            }
    }
    void save(const std::string& path) {
        std::vector<unsigned char> o(size_t(w) * h * 3);
        for (size_t i = 0; i < size_t(w) * h; ++i)
            for (int c = 0; c < 3; ++c)
                o[i * 3 + c] = (unsigned char)std::lround(std::min(1.0f, px[i * 4 + c]) * 255);
        stbi_write_png(path.c_str(), w, h, 3, o.data(), w * 3);
    }
};
std::string frames;
Img img(const std::string& rel) {
    const std::string cells = "res/images/cells/";
    // A prefix test. Pictures under cells are read by bare name from the frames folder, where the
    // sheet writer puts loose copies when asked; everything else is read from the content root.
    if (rel.rfind(cells, 0) == 0)
        return load(frames + "/" + rel.substr(cells.size()));
    return load(root + "/" + rel);
}

// Draws the game screen from back to front, so the order of the calls decides what covers what. B
// is the y of the board's bottom edge and top the y of the score board; lesson counts only when
// guide is set and must then be 1 to 3.
void playScreen(Screen& s, float B, float top, bool guide, int lesson, bool tall) {
    s.put(img("res/images/bg_game.png"), 320, s.h / 2.0f);
    // The board is 8 cells of 74.5, so 596 across, and starts at x 21; half of that gives the
    // centre 319 and B + 298. With B at 348 the top edge is at 944 and the loading bar 35 above
    // it, at 979.
    s.put(img("res/images/board_bg.png"), 319, B + 298);
    s.put(img("res/images/board_grid.png"), 319, B + 298);
    s.put(img("res/plist/blockLoadingBar_bg.png"), 320, B + 596 + 35);
    s.put(img("res/plist/blockLoadingBar.png"), 320, B + 596 + 35);
    s.put(img("res/images/score_board.png"), 270, top);
    s.put(img("res/images/button_pause.png"), 566, top - 3);
    for (int n = 0; n < 3; ++n) s.put(img("res/images/tray_slot.png"), 120 + 200 * n, B - 158);
    // Row from the bottom, column from the left, colour; colour 0 picks the grey block.
    const int board[][3] = {{0, 0, 4}, {0, 1, 5}, {0, 2, 6}, {0, 3, 7}, {0, 4, 1}, {0, 5, 2},
                            {0, 6, 3}, {1, 0, 7}, {1, 1, 7}, {2, 0, 3}, {1, 6, 4}, {1, 7, 4},
                            {2, 7, 5}, {3, 7, 0}, {1, 3, 6}, {1, 4, 6}};
    for (const auto& b : board) {
        std::string f = b[2] == 0 ? "block_gray.png" : "block_" + std::to_string(b[2]) + ".png";
        // The half steps to the middle of the cell: row 1, column 3 with B at 348 lands at
        // (281.75, 459.75).
        s.put(img("res/images/cells/" + f), 21 + (b[1] + 0.5f) * 74.5f, B + (b[0] + 0.5f) * 74.5f);
    }
    // Tray pieces at 0.42.
    auto piece = [&](float cx, float cy, int colour, std::vector<std::pair<int, int>> cells, int wc, int hc) {
        // Cells are column and row within a box of wc by hc, which is centred on (cx, cy). The
        // step is 74.5 * 0.42 = 31.29, so in a box three wide at 120 the first column is centred
        // at 88.71. The spacing and the picture scale have to change together, or gaps and
        // overlaps appear.
        for (auto [c, r] : cells)
            s.put(img("res/images/cells/block_" + std::to_string(colour) + ".png"),
                  cx + (c + 0.5f - wc / 2.0f) * 74.5f * 0.42f, cy + (r + 0.5f - hc / 2.0f) * 74.5f * 0.42f,
                  0.42f);
    };
    piece(120, B - 158, 2, {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, 3, 2);
    piece(320, B - 158, 5, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2, 2);
    piece(520, B - 158, 1, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}, 3, 3);
    if (guide) {
        Img g = img(std::string("res/images/") + (tall ? "iphonex_" : "") + "guide_" +
                    std::to_string(lesson) + ".png");
        // The tall picture is stood on the bottom edge by using half its own height; the other is
        // centred on the 1136 high screen.
        s.put(g, 320, tall ? g.h / 2.0f : 568);
        const float tips[3][2] = {{282, 606}, {319, 646}, {356, 608}};
        // Matches the board, whose bottom edge main moves from 348 to 478 on the tall screen, so
        // tips and finger keep their place over it.
        float dy = tall ? 130 : 0;
        s.put(img("res/images/guide_tip" + std::to_string(lesson) + ".png"), tips[lesson - 1][0],
              tips[lesson - 1][1] + dy);
        s.put(img("res/images/guide_finger.png"), 330, 400 + dy, 0.25f);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    // Both globals have to be set before any screen is composed. No folder is created for the
    // output, so OUT_DIR must already exist.
    root = argv[1];
    frames = argv[2];
    std::string out = argv[3];
    {
        Screen s(640, 1136);
        playScreen(s, 348, 1060, false, 0, false);
        s.save(out + "/play.png");
    }
    for (int l = 1; l <= 3; ++l) {
        Screen s(640, 1136);
        playScreen(s, 348, 1060, true, l, false);
        s.save(out + "/guide" + std::to_string(l) + ".png");
    }
    {
        // The tall screen is 250 higher; the board moves up by 130 and the score board by 160.
        Screen s(640, 1386);
        playScreen(s, 478, 1220, true, 1, true);
        s.save(out + "/guide1_tall.png");
    }
    {
        Screen s(640, 1136);
        // The loading screen has no board, so it lays down its own background first.
        s.put(img("res/images/bg_game.png"), 320, 568);
        s.put(img("res/images/splash_blocks.png"), 320, 760, 0.8f);
        s.put(img("res/images/splash_logo.png"), 320, 540);
        s.put(img("res/images/cells/loadingBar_bg.png"), 320, 314.5f);
        s.put(img("res/images/cells/loadingBar.png"), 322, 315);
        s.put(img("res/images/cells/loading.png"), 320, 265);
        s.save(out + "/loading.png");
    }
    {
        Screen s(640, 1136);
        playScreen(s, 348, 1060, false, 0, false);
        // Drawn after the whole play screen and before the panel, so it covers the game but not
        // the panel or buttons. Scale 80 stretches the picture 80 times each way.
        s.put(img("res/images/dimmer.png"), 320, 568, 80);
        s.put(img("res/images/over_panel.png"), 320, 660);
        // Centres at 200, 320 and 440, symmetric about the middle of the 640 wide screen.
        for (int i = 0; i < 3; ++i)
            s.put(img(std::string("res/images/button_") +
                      (i == 0   ? "share"
                       : i == 1 ? "rank"
                                : "rate") +
                      ".png"),
                  200 + i * 120, 330);
        s.put(img("res/images/button_restart.png"), 320, 200);
        s.save(out + "/over.png");
    }
    {
        Screen s(640, 1136);
        playScreen(s, 348, 1060, false, 0, false);
        s.put(img("res/images/dimmer.png"), 320, 568, 80);
        s.put(img("res/images/best_panel.png"), 320, 680);
        s.put(img("res/images/button_restart_down.png"), 320, 200);
        s.put(img("res/images/button_replay.png"), 566, 974);
        // The three sound button pictures are set side by side at one height so that they can be
        // compared.
        s.put(img("res/images/button_sound_on.png"), 566, 890);
        s.put(img("res/images/button_sound_off.png"), 480, 890);
        s.put(img("res/images/button_sound_on_down.png"), 400, 890);
        s.save(out + "/best.png");
    }
    {
        Screen s(640, 1136);
        playScreen(s, 348, 1060, false, 0, false);
        s.put(img("res/images/dimmer.png"), 320, 568, 80);
        s.put(img("res/images/rate_panel.png"), 320, 600);
        s.put(img("res/images/button_rate_now.png"), 320, 430);
        // Comes after the panel so that it stays on top where the two overlap.
        s.put(img("res/images/button_close.png"), 540, 790);
        s.save(out + "/rate.png");
    }
    return 0;
}
