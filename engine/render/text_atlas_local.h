#pragma once
// Text for the UI: one TrueType font (SDL2_ttf) opened at a few size buckets,
// each glyph rasterised once per bucket onto a shared one-channel texture page,
// and lines of UTF-8 text laid out from those glyphs. A line drawn at a size
// between buckets uses the bucket above, scaled down a little. Needs a current
// GL context for its whole life.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/atlas_page_local.h"

namespace engine {

// A glyph's box: pixels at the line's bucket size, from the pen's start on the baseline, y up.
struct GlyphQuad {
    Vec2 min, max;
    AtlasRegion region;
};

struct TextLine {
    std::vector<GlyphQuad> glyphs;
    float width = 0;                 // the line's advance
    float ascent = 0, descent = 0;   // the font's extent above and below the baseline (descent < 0)
    float pixelSize = 0;             // the bucket it was laid out at: scale by wanted / pixelSize
};

class TextAtlas {
public:
    TextAtlas();
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // False, with the file and the reason, when the font cannot be opened.
    bool Init(const std::string& fontFile, std::string& error);
    // One line at about `pixelSize` pixels to the em (the bucket above it).
    // Malformed UTF-8 shows as replacement characters; control characters are left out.
    // The reference holds until TrimLayouts().
    const TextLine& LayOut(std::string_view utf8, float pixelSize);
    // Forgets the layouts kept, once there are many (texts that change every frame).
    void TrimLayouts();

    static int BucketFor(float pixelSize);
    int GlyphCount() const;  // glyphs rasterised so far, all buckets
    int PageCount() const { return static_cast<int>(pages_.size()); }
    void Bind(int page, GLenum unit) { pages_.at(static_cast<size_t>(page))->Bind(unit); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<AtlasPage>> pages_;
    // Layouts by (bucket, text), found without copying the text.
    struct LayoutOrder {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::pair<int, std::string_view>(a.first, a.second) < std::pair<int, std::string_view>(b.first, b.second);
        }
    };
    std::map<std::pair<int, std::string>, TextLine, LayoutOrder> layouts_;
};

// The next code point of UTF-8 text from byte `i` on, which it moves past;
// U+FFFD for a malformed sequence (one byte skipped). False at the end.
bool NextCodePoint(std::string_view text, size_t& i, uint32_t& codePoint);

}  // namespace engine
