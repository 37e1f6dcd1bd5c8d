/*
 * Turns the text of a bitmap-font description into lookup tables for glyphs, kerning pairs and
 * page file names. Parsing goes line by line: splitLine cuts a line into a tag and key=value
 * fields, and the tag picks the helper that checks and stores them. A helper that rejects its line
 * returns false, which only raises the skipped count; whether the font is usable is decided once,
 * after the last line. The lookups then read the filled maps and change nothing.
 */
#include "scene/BMFontConfiguration.h"

#include <charconv>
#include <sstream>
#include <string_view>

#include "base/NumberText.h"

namespace vt {

namespace {

// One line of the format: a tag, then key=value fields; values may be quoted (and contain spaces).
struct FontLine {
    // These are views into the text being parsed, so a FontLine must not outlive that string; what
    // has to last is copied out of it.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    const std::string_view* find(std::string_view key) const {
        for (const auto& field : fields) {
            if (field.first == key)
                return &field.second;
        }
        return nullptr;
    }
    bool number(std::string_view key, float& out) const {
        const std::string_view* value = find(key);
        if (!value || value->empty())
            return false;
        // Strict C locale, as the format is.
        return NumberText::parse(*value, out) > 0;
    }
    bool integer(std::string_view key, long long& out) const {
        const std::string_view* value = find(key);
        if (!value || value->empty())
            return false;
        // from_chars accepts no leading space or plus sign and stops at the first character that
        // is not a digit, so "12px" reads as 12. A value too large for long long fails.
        auto result = std::from_chars(value->data(), value->data() + value->size(), out);
        return result.ec == std::errc();
    }
};

// The carriage return counts as a space, so CRLF line ends leave no stray character on the last
// unquoted value.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

FontLine splitLine(std::string_view line) {
    FontLine out;
    std::size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && isSpace(line[i])) ++i;
    };
    skipSpaces();
    std::size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    out.tag = line.substr(start, i - start);
    // Each round consumes at least one character, part of a key or a '=', so the loop ends even on
    // malformed text. The line "char id=65 x=10" gives the fields (id, 65) and (x, 10).
    while (true) {
        skipSpaces();
        if (i >= line.size())
            break;
        std::size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !isSpace(line[i])) ++i;
        std::string_view key = line.substr(keyStart, i - keyStart);
        std::string_view value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                std::size_t valueStart = ++i;
                while (i < line.size() && line[i] != '"') ++i;
                value = line.substr(valueStart, i - valueStart);
                if (i < line.size())
                    ++i;
            } else {
                std::size_t valueStart = i;
                while (i < line.size() && !isSpace(line[i])) ++i;
                value = line.substr(valueStart, i - valueStart);
            }
        }
        out.fields.emplace_back(key, value);
    }
    return out;
}

bool parseChar(const FontLine& line, BMFontConfiguration& out) {
    long long id = 0;
    float x, y, w, h, xo, yo, adv;
    // The upper bound is the last Unicode code point, so the cast to 32 bits below loses nothing.
    // Offsets and page are optional and fall back to 0.
    if (!line.integer("id", id) || id < 0 || id > 0x10FFFF || !line.number("x", x) || !line.number("y", y) ||
        !line.number("width", w) || !line.number("height", h) || !line.number("xadvance", adv)) {
        return false;
    }
    if (w < 0 || h < 0)
        return false;
    BMFontGlyph glyph;
    glyph.rect = Rect(x, y, w, h);
    glyph.xOffset = line.number("xoffset", xo) ? xo : 0;
    glyph.yOffset = line.number("yoffset", yo) ? yo : 0;
    glyph.xAdvance = adv;
    long long page = 0;
    glyph.page = line.integer("page", page) ? int(page) : 0;
    out.glyphs[std::uint32_t(id)] = glyph;
    return true;
}

bool parsePage(const FontLine& line, BMFontConfiguration& out) {
    long long id = -1;
    const std::string_view* file = line.find("file");
    if (!line.integer("id", id) || id < 0 || id > 255 || !file || file->empty())
        return false;
    // Pages may come in any order: id 2 arriving first grows the list to 3 entries and leaves 0
    // and 1 empty until their own lines are read.
    if (out.pageFiles.size() <= std::size_t(id))
        out.pageFiles.resize(std::size_t(id) + 1);
    out.pageFiles[std::size_t(id)] = std::string(*file);
    return true;
}

bool parseKerning(const FontLine& line, BMFontConfiguration& out) {
    long long first = 0, second = 0;
    float amount = 0;
    if (!line.integer("first", first) || !line.integer("second", second) || !line.number("amount", amount) ||
        first < 0 || second < 0) {
        return false;
    }
    // The key must be built just as kerning() builds it, first code point in the high half: 65 and
    // 86 give 279172874326.
    out.kernings[(std::uint64_t(first) << 32) | std::uint64_t(second)] = amount;
    return true;
}

}  // namespace

const BMFontGlyph* BMFontConfiguration::glyph(std::uint32_t codePoint) const {
    auto it = glyphs.find(codePoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

float BMFontConfiguration::kerning(std::uint32_t first, std::uint32_t second) const {
    if (kernings.empty())
        return 0;
    auto it = kernings.find((std::uint64_t(first) << 32) | second);
    return it == kernings.end() ? 0 : it->second;
}

bool BMFontConfiguration::parse(const std::string& text, BMFontConfiguration& out, std::string& error) {
    out = BMFontConfiguration();
    bool haveCommon = false;
    int skipped = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        FontLine line = splitLine(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;

        // Lines with an unknown tag keep this true, so they are passed over without counting as
        // malformed.
        bool ok = true;
        if (line.tag == "info") {
            if (const auto* face = line.find("face"))
                out.face = std::string(*face);
        } else if (line.tag == "common") {
            float lineHeight = 0, base = 0;
            ok = line.number("lineHeight", lineHeight) && lineHeight > 0;
            if (ok) {
                out.lineHeight = lineHeight;
                out.base = line.number("base", base) ? base : lineHeight;
                haveCommon = true;
            }
        } else if (line.tag == "page") {
            ok = parsePage(line, out);
        } else if (line.tag == "char") {
            ok = parseChar(line, out);
        } else if (line.tag == "kerning") {
            ok = parseKerning(line, out);
        }
        if (!ok)
            ++skipped;
    }

    // Only the first missing part is reported, and an empty message is what marks success, so each
    // failure needs some text here.
    std::ostringstream why;
    if (!haveCommon)
        why << "no valid 'common' line";
    else if (out.pageFiles.empty() || out.pageFiles[0].empty())
        why << "no page 0";
    else if (out.glyphs.empty())
        why << "no glyphs";
    error = why.str();
    out.skippedLines = skipped;
    return error.empty();
}

}  // namespace vt
