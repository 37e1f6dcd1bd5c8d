/*
 * Gathers named pictures and packs them into a single texture with a property list of where each
 * one landed. Pictures are queued with add and nothing is laid out until write, which tries
 * candidate widths with pack, keeps the smallest texture, draws every entry at its place and saves
 * the PNG before the plist. Extruded pictures get their border when added, so packing sees the
 * enlarged size and write takes the border off again in the frame rectangles. The text helpers
 * xmlEscape and writeText stand apart from the class.
 */
#include "Sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>

namespace gen {

namespace {
constexpr int kExtrude = 2;
}  // namespace

void Sheet::add(const std::string& name, const Canvas& picture) {
    entries_.push_back({name, extrude_ ? picture.extruded(kExtrude) : picture});
}

// A single pass over the input, so the ampersands it puts out are never escaped a second time.
// Bytes of UTF-8 sequences fall to the default case and pass unchanged.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps the newlines as they are on every platform. A failed open leaves the
    // stream in its failed state, so the test after the write catches that as well.
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) {
        std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

namespace {
// Top-left corner of a stored picture in the texture, extruded border included.
struct Placed {
    int x, y;
};
constexpr int kPad = 2;  // keeps linear filtering from bleeding neighbours into a frame

// Shelf packing, tallest first, into a fixed width; returns the used height.
int pack(const std::vector<std::pair<int, int>>& sizes, int width, std::vector<Placed>& out,
         const std::vector<size_t>& order) {
    // Results are indexed by entry, not by packing order, so write can pair best[i] with
    // entries_[i].
    out.assign(sizes.size(), {0, 0});
    int x = kPad, y = kPad, shelf = 0;
    for (size_t i : order) {
        auto [w, h] = sizes[i];
        // Starts a new shelf when the picture and its right padding do not fit. With width 64, two
        // pictures of 30 by 20 and 30 by 10 go to (2, 2) and (2, 24), since 34 + 30 + 2 is over
        // 64; the used height is 24 + 10 + 2 = 36.
        if (x + w + kPad > width) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        out[i] = {x, y};
        x += w + kPad;
        shelf = std::max(shelf, h);
    }
    return y + shelf + kPad;
}
// Smallest power of two not below v: 300 gives 512, 512 stays 512, and anything up to 1 gives 1.
int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
}  // namespace

bool Sheet::write(const std::string& dir, const std::string& base) const {
    std::vector<std::pair<int, int>> sizes;
    int widest = 0;
    long area = 0;
    for (const auto& e : entries_) {
        sizes.emplace_back(e.picture.width(), e.picture.height());
        widest = std::max(widest, e.picture.width());
        area += long(e.picture.width() + kPad) * (e.picture.height() + kPad);
    }
    std::vector<size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first means the first picture on a shelf sets its height and the rest fit below it.
    // The stable sort keeps pictures of equal height in the order they were added, so the layout
    // is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sizes[a].second > sizes[b].second; });
    // Choose the power-of-two width that gives the smallest power-of-two texture.
    int bestW = 0, bestH = 0;
    std::vector<Placed> best, placed;
    const int narrowest = widest + 2 * kPad;
    // A narrow sheet gets exactly one pass, because doubling the width ends the loop. Otherwise
    // each power of two up to 4096 is tried; on equal area the first, narrower width stays, as the
    // comparison is strict.
    for (int w = narrow_ ? narrowest : nextPow2(narrowest); w <= (narrow_ ? narrowest : 4096); w <<= 1) {
        const int used = pack(sizes, w, placed, order);
        int h = extrude_ ? used : nextPow2(used);
        if (bestW == 0 || long(w) * h < long(bestW) * bestH) {
            bestW = w;
            bestH = h;
            best = placed;
        }
    }
    // Loose copies of the frames for previews, when asked for.
    if (const char* framesDir = std::getenv("CONTENTGEN_FRAMES_DIR"))
        for (const auto& e : entries_) e.picture.savePng(std::string(framesDir) + "/" + e.name);
    const int border = extrude_ ? kExtrude : 0;
    Canvas tex(bestW, bestH);
    for (size_t i = 0; i < entries_.size(); ++i) tex.draw(entries_[i].picture, best[i].x, best[i].y);
    if (!tex.savePng(dir + "/" + base + ".png"))
        return false;

    std::ostringstream p;
    p << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (size_t i = 0; i < entries_.size(); ++i) {
        const auto& e = entries_[i];
        // The frame names only the original picture inside its border. A 100 by 50 picture is
        // stored as 104 by 54, and placed at (2, 2) it gets the frame {{4,4},{100,50}}.
        int w = e.picture.width() - 2 * border, h = e.picture.height() - 2 * border;
        p << "        <key>" << xmlEscape(e.name) << "</key>\n        <dict>\n"
          << "            <key>frame</key>\n            <string>{{" << best[i].x + border << ","
          << best[i].y + border << "},{" << w << "," << h << "}}</string>\n"
          << "            <key>offset</key>\n            <string>{0,0}</string>\n"
          << "            <key>rotated</key>\n            <false/>\n"
          << "            <key>sourceSize</key>\n            <string>{" << w << "," << h << "}</string>\n"
          << "        </dict>\n";
    }
    p << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
      << "        <key>format</key>\n        <integer>2</integer>\n"
      << "        <key>size</key>\n        <string>{" << bestW << "," << bestH << "}</string>\n"
      << "        <key>textureFileName</key>\n        <string>" << base << ".png</string>\n"
      << "    </dict>\n</dict>\n</plist>\n";
    return writeText(dir + "/" + base + ".plist", p.str());
}

}  // namespace gen
