#pragma once
// Label: text drawn with a bitmap font (.fnt text format, page images through the texture cache).
//
// A missing or malformed font logs once and leaves an empty label that still works as a node and
// keeps its string. Characters the font lacks are skipped.
#include <memory>
#include <string>
#include <vector>

#include "render/Renderer.h"
#include "scene/Node.h"

namespace vt {

struct BMFontConfiguration;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };

class Label : public Node {
public:
    static Label* create();
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::LEFT);
    ~Label() override;

    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment);
    bool setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return fntFile_; }

    // UTF-8; relayouts at once, so the content size is up to date on return.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getTextAlignment() const { return alignment_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // Laid-out glyphs (quads in node space); tests and progress bars read them.
    std::size_t getGlyphCount() const { return glyphs_.size(); }
    float getLineHeight() const;
    bool hasFont() const { return font_ != nullptr; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Label();

private:
    struct PlacedGlyph {
        Quad quad;  // node space, white
        int page;
    };
    struct LineSpan {
        std::size_t firstGlyph;
        float width;
    };
    void relayout();

    std::string fntFile_;
    std::string text_;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    std::shared_ptr<const BMFontConfiguration> font_;
    std::vector<Texture2D*> pages_;  // retained
    // Relayout clears these and keeps their room: a text no longer than before allocates nothing.
    std::vector<PlacedGlyph> glyphs_;
    std::vector<LineSpan> lines_;
    std::vector<Quad> scratch_;  // world quads of one page, reused each frame
};

}  // namespace vt
