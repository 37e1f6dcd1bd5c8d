/*
 * Renders a set of characters into one PNG page and writes the text description that says where
 * each one lies on it. A character first becomes its own picture, layered from its glyph mask as
 * shadow, outline and gradient fill, and is then packed and copied onto the page. Pictures and
 * page positions sit in two lists of the same order, which the description needs at the end.
 */
#include "BMFont.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "Sheet.h"

namespace gen {

namespace {
struct CharPic {
    int id;
    Canvas pic{1, 1};
    int xoffset, yoffset, xadvance;
};
}  // namespace

bool writeBMFont(const std::string& dir, const std::string& base, const BMFontSpec& wanted) {
    Font font(fontPath(wanted.face), wanted.pixelSize);
    if (!font.ok())
        return false;
    const TextStyle& s = wanted.style;
    // Padding on each side holds the outline rounded up, the blur and one spare pixel: outline 4
    // and blur 2 give 4 + 2 + 1 = 7.
    int ow = static_cast<int>(std::ceil(s.outlineWidth));
    int pad = ow + s.shadowBlur + 1;
    int top = pad;  // room above the ascent for the outline
    std::vector<CharPic> chars;
    for (char ch : wanted.characters) {
        Font::Glyph g = font.glyph(static_cast<unsigned char>(ch));
        int w = std::max(1, g.mask.width() + 2 * pad);
        int h = std::max(1, g.mask.height() + 2 * pad + std::abs(s.shadowDy));
        // top equals pad, so the y offset comes to ascent - g.top, and row pad + g.top of the
        // picture lands on the base that the common line reports.
        CharPic cp{static_cast<unsigned char>(ch), Canvas(w, h), g.left - pad,
                   top + font.ascent() - g.top - pad,
                   static_cast<int>(std::lround(g.advance)) + wanted.extraAdvance};
        // An empty mask skips the drawing but still gets a transparent picture and a char line, so
        // the character keeps its advance.
        if (g.mask.width() > 0) {
            Mask fill(w, h);
            for (int y = 0; y < g.mask.height(); ++y)
                for (int x = 0; x < g.mask.width(); ++x) fill.ref(x + pad, y + pad) = g.mask.at(x, y);
            Mask outer = fill;
            // At radius 0 dilate would halve the coverage, so a font without an outline keeps its
            // mask unchanged.
            if (s.outlineWidth > 0)
                outer.dilate(s.outlineWidth);
            if (s.shadow.a > 0) {
                Mask sh = outer;
                sh.blur(s.shadowBlur);
                cp.pic.fillMask(sh, 0, s.shadowDy, solid(s.shadow));
            }
            if (s.outlineWidth > 0)
                cp.pic.fillMask(outer, 0, 0, solid(s.outline));
            // The gradient runs over the cap height so every digit shares it.
            float capTop = pad + g.top - font.ascent() * 0.72f;
            float base = pad + g.top;
            cp.pic.fillMask(fill, 0, 0, vertical(capTop, s.top, base, s.bottom));
        }
        chars.push_back(std::move(cp));
    }
    // Shelf-pack into a power-of-two page: the narrowest square that fits, then trimmed in height.
    int pageW = 128, pageH = 128;
    std::vector<std::pair<int, int>> pos;
    // Cells 44 wide on a 128 page start at x 1 and 46; a third at 91 would need 91 + 44 + 1 = 136,
    // so it opens a new shelf. When the shelves grow too tall, all cells are placed again at
    // double the width.
    for (;; pageW *= 2) {
        pos.clear();
        int x = 1, y = 1, shelf = 0;
        for (const auto& c : chars) {
            if (x + c.pic.width() + 1 > pageW) {
                x = 1;
                y += shelf + 1;
                shelf = 0;
            }
            pos.emplace_back(x, y);
            x += c.pic.width() + 1;
            shelf = std::max(shelf, c.pic.height());
        }
        if (y + shelf + 1 <= pageW) {
            pageH = 16;
            while (pageH < y + shelf + 1) pageH *= 2;
            break;
        }
    }
    Canvas page(pageW, pageH);
    for (size_t i = 0; i < chars.size(); ++i) page.draw(chars[i].pic, pos[i].first, pos[i].second);
    if (!page.savePng(dir + "/" + base + ".png"))
        return false;

    int lineHeight = font.ascent() + font.descent() + 2 * top;
    std::ostringstream f;
    f << "info face=\"" << wanted.face.substr(0, wanted.face.find('.')) << "\" size=" << wanted.pixelSize
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    f << "common lineHeight=" << lineHeight << " base=" << top + font.ascent() << " scaleW=" << pageW
      << " scaleH=" << pageH << " pages=1 packed=0\n";
    f << "page id=0 file=\"" << base << ".png\"\n";
    f << "chars count=" << chars.size() << "\n";
    for (size_t i = 0; i < chars.size(); ++i) {
        const auto& c = chars[i];
        f << "char id=" << c.id << " x=" << pos[i].first << " y=" << pos[i].second
          << " width=" << c.pic.width() << " height=" << c.pic.height() << " xoffset=" << c.xoffset
          << " yoffset=" << c.yoffset << " xadvance=" << c.xadvance << " page=0 chnl=15\n";
    }
    return writeText(dir + "/" + base + ".fnt", f.str());
}

}  // namespace gen
