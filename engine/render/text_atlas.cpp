/*
 * Turns UTF-8 strings into positioned glyph boxes, rasterising on demand. A request is rounded up
 * to a size bucket and looked up among the finished lines; on a miss the text is decoded one code
 * point at a time, and a glyph new to that bucket is rendered by SDL2_ttf, cropped to its ink and
 * packed onto a texture page. Fonts, glyphs and pages stay for the object's life, while finished
 * lines are dropped in bulk. Init must succeed before lines contain glyphs.
 */
#include "engine/render/text_atlas_local.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

// Em sizes in pixels, about a quarter-octave apart.
constexpr std::array<int, 23> kBuckets{8, 10, 12, 14, 16, 19, 22, 26, 32, 38, 45, 54, 64, 76, 90, 108, 128, 152, 180, 216, 256, 304, 384};
constexpr int kPageSize = 2048;  // the size every GL ES 3 device offers; a page of one byte a pixel
constexpr size_t kLayoutsKept = 1024;
constexpr uint32_t kReplacement = 0xFFFD;

// Cached for one bucket and code point, with the quad placed as if the pen stood at 0. Ink stays
// false for a blank such as a space, which still advances the pen.
struct Glyph {
    float advance = 0;
    bool ink = false;
    GlyphQuad quad;
};

}  // namespace

struct TextAtlas::Impl {
    std::string file;
    bool ttfStarted = false;
    std::map<int, TTF_Font*> fonts;  // by bucket
    std::map<std::pair<int, uint32_t>, Glyph> glyphs;

    // Fonts have to be closed while the library is still running, so TTF_Quit comes last.
    ~Impl() {
        for (auto& [size, font] : fonts) TTF_CloseFont(font);
        if (ttfStarted) TTF_Quit();
    }

    TTF_Font* Font(int bucket) {
        if (auto it = fonts.find(bucket); it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(file.c_str(), bucket);
        if (!font) log::Error("UI: " + file + ": cannot open at " + std::to_string(bucket) + " px: " + TTF_GetError());
        // A failed open is stored as null too, so a bucket tries the file and logs the error just
        // once.
        fonts[bucket] = font;
        return font;
    }
};

bool NextCodePoint(std::string_view text, size_t& i, uint32_t& codePoint) {
    if (i >= text.size()) return false;
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    int length = 1;
    uint32_t cp = b0;
    uint32_t lowest = 0;
    if (b0 >= 0xF5 || (b0 >= 0x80 && b0 < 0xC2)) length = 0;  // a stray continuation byte, or one UTF-8 never uses
    else if (b0 >= 0xF0) length = 4, cp = b0 & 0x07, lowest = 0x10000;
    else if (b0 >= 0xE0) length = 3, cp = b0 & 0x0F, lowest = 0x800;
    else if (b0 >= 0xC2) length = 2, cp = b0 & 0x1F, lowest = 0x80;
    // The length is checked before the loop so that a sequence cut off at the end reads no byte
    // past the view. For C3 A9 the lead byte leaves 3, and the loop gives (3 << 6) | 0x29 = 0xE9.
    bool good = length > 0 && i + static_cast<size_t>(length) <= text.size();
    for (int k = 1; good && k < length; ++k) {
        const uint8_t b = byte(i + static_cast<size_t>(k));
        good = (b & 0xC0) == 0x80;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past Unicode's end: E0 80 AF decodes to 0x2F,
    // below the 0x800 a three-byte form must reach.
    if (good && length > 1) good = cp >= lowest && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!good) {
        codePoint = kReplacement;
        // One byte forward guarantees progress and lets decoding resume at the next lead byte, so
        // E0 80 AF gives three replacements.
        i += 1;
        return true;
    }
    codePoint = cp;
    i += static_cast<size_t>(length);
    return true;
}

TextAtlas::TextAtlas() : impl_(std::make_unique<Impl>()) {}
TextAtlas::~TextAtlas() = default;

bool TextAtlas::Init(const std::string& fontFile, std::string& error) {
    if (fontFile.empty()) {
        error = "no font for the UI's text (DejaVu Sans Bold: install fonts-dejavu-core)";
        return false;
    }
    if (!impl_->ttfStarted) {
        if (TTF_Init() != 0) {
            error = std::string("SDL2_ttf cannot start: ") + TTF_GetError();
            return false;
        }
        impl_->ttfStarted = true;
    }
    // Opened merely to test the file; the path is stored after success, so a failed call leaves
    // the earlier one in place.
    TTF_Font* probe = TTF_OpenFont(fontFile.c_str(), 32);
    if (!probe) {
        error = fontFile + ": not a font SDL2_ttf can open: " + TTF_GetError();
        return false;
    }
    TTF_CloseFont(probe);
    impl_->file = fontFile;
    return true;
}

// 17 gives 19; anything above 384 gets 384, which the caller then has to scale up.
int TextAtlas::BucketFor(float pixelSize) {
    for (int b : kBuckets)
        if (static_cast<float>(b) >= pixelSize) return b;
    return kBuckets.back();
}

int TextAtlas::GlyphCount() const { return static_cast<int>(impl_->glyphs.size()); }

// Clears everything at once, which ends the life of references from LayOut. Glyphs and pages stay,
// so laying a line out again costs no rasterising.
void TextAtlas::TrimLayouts() {
    if (layouts_.size() > kLayoutsKept) layouts_.clear();
}

const TextLine& TextAtlas::LayOut(std::string_view utf8, float pixelSize) {
    const int bucket = BucketFor(pixelSize);
    if (auto it = layouts_.find(std::pair<int, std::string_view>(bucket, utf8)); it != layouts_.end()) return it->second;
    TextLine& line = layouts_[{bucket, std::string(utf8)}];
    // Set before the font check so that a line without a font, cached empty, still has a nonzero
    // size for callers to divide by.
    line.pixelSize = static_cast<float>(bucket);
    TTF_Font* font = impl_->file.empty() ? nullptr : impl_->Font(bucket);
    if (!font) return line;
    line.ascent = static_cast<float>(TTF_FontAscent(font));
    line.descent = static_cast<float>(TTF_FontDescent(font));

    const auto glyphOf = [&](uint32_t cp) -> const Glyph& {
        // The blank entry goes in first, so a glyph that fails below is remembered as it stands
        // and not tried again.
        auto [it, fresh] = impl_->glyphs.try_emplace({bucket, cp});
        if (!fresh) return it->second;
        Glyph& g = it->second;
        uint32_t shown = cp;
        if (!TTF_GlyphIsProvided32(font, shown)) shown = TTF_GlyphIsProvided32(font, kReplacement) ? kReplacement : '?';
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, shown, &minX, &maxX, &minY, &maxY, &advance) != 0) return g;
        g.advance = static_cast<float>(advance);
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, shown, SDL_Color{255, 255, 255, 255});
        SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(rendered);
        if (!surface) return g;
        // The surface puts the pen at x = max(0, -minX) and the baseline at the font's ascent.
        const int penX = std::max(0, -minX), baseline = TTF_FontAscent(font);
        SDL_LockSurface(surface);
        const auto alphaAt = [&](int x, int y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            return static_cast<uint8_t>(row[x] >> 24);
        };
        int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                if (alphaAt(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        if (x1 >= 0) {
            // The ink with a clear pixel all round, so that filtering fades it out.
            const int w = x1 - x0 + 3, h = y1 - y0 + 3;
            std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    coverage[static_cast<size_t>(y - y0 + 1) * static_cast<size_t>(w) + static_cast<size_t>(x - x0 + 1)] = alphaAt(x, y);
            bool placed = false;
            for (size_t p = 0; p < pages_.size() && !placed; ++p)
                placed = pages_[p]->Add(coverage.data(), w, h, 0, g.quad.region, static_cast<int>(p));
            if (!placed) {
                pages_.push_back(std::make_unique<AtlasPage>(kPageSize, AtlasPage::Format::Alpha, false));
                placed = pages_.back()->Add(coverage.data(), w, h, 0, g.quad.region, static_cast<int>(pages_.size() - 1));
            }
            g.ink = placed;
            // Surface rows run down but quads run up: with the baseline at 30 and the lowest ink
            // row 29, the clear row puts min.y at -1 and the ink's bottom at 0.
            g.quad.min = {static_cast<float>(x0 - 1 - penX), static_cast<float>(baseline - y1 - 2)};
            g.quad.max = g.quad.min + Vec2(static_cast<float>(w), static_cast<float>(h));
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
        return g;
    };

    float pen = 0;
    uint32_t previous = 0;
    size_t i = 0;
    uint32_t cp = 0;
    while (NextCodePoint(utf8, i, cp)) {
        if (cp < 0x20 || cp == 0x7F) continue;
        const Glyph& g = glyphOf(cp);
        // Skipped control characters leave previous alone, so kerning joins the characters on
        // either side of them.
        if (previous) pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font, previous, cp));
        if (g.ink) {
            GlyphQuad q = g.quad;
            q.min.x += pen;
            q.max.x += pen;
            line.glyphs.push_back(q);
        }
        pen += g.advance;
        previous = cp;
    }
    line.width = pen;
    return line;
}

}  // namespace engine
