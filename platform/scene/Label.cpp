/*
 * Lays out UTF-8 text as textured quads from a bitmap font and hands them to the renderer. Fonts
 * are parsed once per full path and shared between labels, while each label retains its own page
 * textures. A change of font, text or alignment runs relayout, which rebuilds the quads in node
 * space and sets the content size. Drawing then works on copies of those quads, moved to world
 * space and tinted, so a frame in which the text stays the same needs no new layout.
 */
#include "scene/Label.h"

#include <algorithm>
#include <unordered_map>

#include "base/Log.h"
#include "resource/FileUtils.h"
#include "resource/Texture2D.h"
#include "resource/TextureCache.h"
#include "scene/BMFontConfiguration.h"
#include "scene/Director.h"

namespace vt {

namespace {

// Parsed fonts by full path: several labels of one font parse it once.
std::unordered_map<std::string, std::shared_ptr<const BMFontConfiguration>>& fontCache() {
    static std::unordered_map<std::string, std::shared_ptr<const BMFontConfiguration>> cache;
    return cache;
}

// Failures are not cached, so a later call with the same name tries the file again. On success
// fullPath tells the caller where the page images are to be looked for.
std::shared_ptr<const BMFontConfiguration> loadFont(const std::string& fntFile, std::string& fullPath) {
    auto* files = FileUtils::getInstance();
    fullPath = files->fullPathForFilename(fntFile);
    if (fullPath.empty()) {
        log("Label: font file '%s' not found; empty label", fntFile.c_str());
        return nullptr;
    }
    auto& cache = fontCache();
    if (auto it = cache.find(fullPath); it != cache.end())
        return it->second;
    auto font = std::make_shared<BMFontConfiguration>();
    std::string error;
    if (!BMFontConfiguration::parse(files->getStringFromFile(fullPath), *font, error)) {
        log("Label: font file '%s' is not a usable bitmap font (%s); empty label", fntFile.c_str(),
            error.c_str());
        return nullptr;
    }
    if (font->skippedLines > 0) {
        log("Label: font file '%s': %d malformed line(s) skipped", fntFile.c_str(), font->skippedLines);
    }
    cache.emplace(fullPath, font);
    return font;
}

// Next code point of UTF-8 text; malformed bytes yield 0xFFFFFFFF and are stepped over one by one.
std::uint32_t nextCodePoint(const std::string& text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x6  ? 1
                : (lead >> 4) == 0xE  ? 2
                : (lead >> 3) == 0x1E ? 3
                                      : -1;
    // A sequence cut short by the end of the text is treated like a bad lead byte, which keeps the
    // reads below in bounds.
    if (extra < 0 || i + std::size_t(extra) >= text.size()) {
        ++i;
        return 0xFFFFFFFFu;
    }
    // The shifted mask strips the length bits from the lead byte. For C3 A9, extra is 1 and the
    // mask 0x1F, leaving 3; the next byte adds 0x29, giving 3 * 64 + 41 = 233, U+00E9.
    std::uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + std::size_t(k));
        // Only the lead byte is stepped over, so a valid character that starts right after a
        // broken one is still read.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFFFFFFu;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += std::size_t(extra) + 1;
    return cp;
}

template <typename T>
void releaseRefs(std::vector<T*>& objects) {
    for (T* object : objects) {
        // Page lists hold null for pages whose texture could not be loaded.
        if (object)
            object->release();
    }
    objects.clear();
}

}  // namespace

Label* Label::create() {
    auto* label = new Label();
    if (!label->init()) {
        // The label is not in the autorelease pool yet, so it is deleted directly; autorelease
        // follows once init has succeeded.
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                               TextHAlignment alignment) {
    auto* label = new Label();
    if (!label->initWithBMFont(fntFile, text, alignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Label::~Label() {
    releaseRefs(pages_);
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment) {
    if (!init())
        return false;
    // Set before the font is loaded, so the one relayout in setBMFontFilePath already sees the
    // text and the alignment.
    alignment_ = alignment;
    text_ = text;
    // A broken font still gives a working (empty) label.
    setBMFontFilePath(fntFile);
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
    fntFile_ = fntFile;
    releaseRefs(pages_);
    std::string fullPath;
    font_ = loadFont(fntFile, fullPath);
    if (font_) {
        std::string folder = FileUtils::directoryOf(fullPath);
        for (const std::string& page : font_->pageFiles) {
            Texture2D* texture =
                page.empty() ? nullptr : TextureCache::getInstance()->addImage(folder + page);
            if (!texture)
                log("Label: page '%s' of font '%s' not available; its glyphs are skipped", page.c_str(),
                    fntFile.c_str());
            if (texture)
                texture->retain();
            // A missing page is stored as null so that the indices still match the page numbers in
            // the glyphs.
            pages_.push_back(texture);
        }
    }
    // Runs even when the font failed to load: it clears the old glyphs, whose page numbers belong
    // to the pages just released, and sets the size to zero.
    relayout();
    return font_ != nullptr;
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    relayout();
}

void Label::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    relayout();
}

float Label::getLineHeight() const {
    return font_ ? font_->lineHeight / Director::getInstance()->getContentScaleFactor() : 0;
}

void Label::relayout() {
    glyphs_.clear();
    if (!font_ || text_.empty()) {
        setContentSize(Size::ZERO);
        return;
    }
    // Font metrics are in texture pixels; dividing by the content scale turns them into node
    // units.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float lineHeight = font_->lineHeight / scale;

    // Pass 1: pen positions per line, top line first, y measured down from the line's top.
    std::vector<LineSpan>& lines = lines_;
    lines.clear();
    lines.push_back({0, 0});
    float penX = 0;
    std::uint32_t previous = 0;
    // There is no increment here because nextCodePoint advances i, by at least one byte even on
    // malformed text.
    for (std::size_t i = 0; i < text_.size();) {
        std::uint32_t cp = nextCodePoint(text_, i);
        if (cp == '\n') {
            // The new line starts at the next glyph to be placed. Resetting the previous character
            // keeps kerning from reaching across the break.
            lines.push_back({glyphs_.size(), 0});
            penX = 0;
            previous = 0;
            continue;
        }
        const BMFontGlyph* glyph = font_->glyph(cp);
        if (!glyph)
            continue;  // the font lacks it
        penX += font_->kerning(previous, cp) / scale;
        previous = cp;
        // The cast turns a negative page number into a huge one, so this single test covers both
        // ends of the range.
        const Texture2D* page =
            std::size_t(glyph->page) < pages_.size() ? pages_[std::size_t(glyph->page)] : nullptr;
        // A glyph without a picture, such as a space, or one whose page is missing places no quad
        // but still moves the pen below.
        if (page && glyph->rect.size.width > 0 && glyph->rect.size.height > 0) {
            float texW = float(page->getPixelsWide()), texH = float(page->getPixelsHigh());
            const Rect& r = glyph->rect;
            float left = penX + glyph->xOffset / scale;
            // With a content scale of 2, a line height of 40 and a yOffset of 6, a glyph on the
            // second line has its top at -3 - 20 = -23. Pass 2 adds the height of two lines, 40,
            // and it ends at 17.
            float top = -(glyph->yOffset / scale) - float(lines.size() - 1) * lineHeight;
            float w = r.size.width / scale, h = r.size.height / scale;
            PlacedGlyph placed{};
            placed.page = glyph->page;
            // Texture rows count downwards, so the upper corners take the rectangle's smaller y.
            placed.quad.tl = {{left, top}, Color4B{}, {r.getMinX() / texW, r.getMinY() / texH}};
            placed.quad.tr = {{left + w, top}, Color4B{}, {r.getMaxX() / texW, r.getMinY() / texH}};
            placed.quad.bl = {{left, top - h}, Color4B{}, {r.getMinX() / texW, r.getMaxY() / texH}};
            placed.quad.br = {{left + w, top - h}, Color4B{}, {r.getMaxX() / texW, r.getMaxY() / texH}};
            glyphs_.push_back(placed);
        }
        penX += glyph->xAdvance / scale;
        // The maximum matters where negative kerning or advance moves the pen back.
        lines.back().width = std::max(lines.back().width, penX);
    }

    // Pass 2: align each line and move the origin to the lower-left corner.
    float width = 0;
    for (const LineSpan& line : lines) width = std::max(width, line.width);
    float height = float(lines.size()) * lineHeight;
    float factor = alignment_ == TextHAlignment::LEFT ? 0 : alignment_ == TextHAlignment::CENTER ? 0.5f : 1;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // A line ends where the next one starts. An empty line has an empty range but still counts
        // in the height.
        std::size_t end = l + 1 < lines.size() ? lines[l + 1].firstGlyph : glyphs_.size();
        // Centred lines of widths 100 and 60 are shifted by 0 and 20; aligned right, the shorter
        // one moves by 40.
        Vec2 shift((width - lines[l].width) * factor, height);
        for (std::size_t g = lines[l].firstGlyph; g < end; ++g) {
            Quad& q = glyphs_[g].quad;
            for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->position += shift;
        }
    }
    setContentSize(Size(width, height));
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (glyphs_.empty())
        return;
    unsigned a = getDisplayedOpacity();
    const Color3B& c = getDisplayedColor();
    // The colour is multiplied by the opacity to suit the default premultiplied blending: red 200
    // at opacity 128 becomes 100.
    Color4B color{std::uint8_t(c.r * a / 255), std::uint8_t(c.g * a / 255), std::uint8_t(c.b * a / 255),
                  std::uint8_t(a)};
    // One command per page, glyphs in text order within it.
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        if (!pages_[page])
            continue;
        scratch_.clear();
        for (const PlacedGlyph& glyph : glyphs_) {
            if (std::size_t(glyph.page) != page)
                continue;
            // Works on a copy, since transforming the stored quad in place would add the transform
            // again at each draw.
            Quad q = glyph.quad;
            for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                v->position = nodeToWorld.apply(v->position);
                v->color = color;
            }
            scratch_.push_back(q);
        }
        if (scratch_.empty())
            continue;
        // The quads point into scratch_, which the next page overwrites, so the renderer must be
        // done with them or have copied them when this call returns.
        renderer.drawQuads(
            {.texture = pages_[page], .blend = blend_, .quads = scratch_.data(), .count = scratch_.size()});
    }
}

}  // namespace vt
