/*
 * Turns sprites, gradients and text into premultiplied triangles, in the order the calls come. A
 * draw shapes its polygons, has the texture page they need bound, then passes them through the
 * current effect into the batch. One sprite page and one glyph page are bound at a time, and
 * moving to another first flushes what was gathered, so calls that stay on a page can share draws.
 * Init must succeed first, and drawing belongs between Begin, which resets the effect, and End.
 */
#include "engine/render/ui_painter_local.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

UIPainter::~UIPainter() {
    if (blank_) glDeleteTextures(1, &blank_);
}

bool UIPainter::Init(const std::string& fontFile, std::string& error) {
    if (!batch_.Init(error)) return false;
    if (!text_.Init(fontFile, error)) return false;
    if (blank_) return true;
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &blank_);
    glBindTexture(GL_TEXTURE_2D, blank_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; without them this one-level texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void UIPainter::Begin(const Viewport& viewport) {
    batch_.Begin(viewport);
    stats_ = {};
    effect_ = {};
    text_.TrimLayouts();
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, blank_);
    }
    // With -1 the units hold just the blank texture, so the first page is bound without a flush.
    spritePage_ = glyphPage_ = -1;
    uploadsSeen_ = sprites_.Uploads();
}

void UIPainter::End(RenderStats& stats) {
    batch_.End(stats_);
    glActiveTexture(GL_TEXTURE0);
    stats.drawCalls += stats_.drawCalls;
    stats.triangles += stats_.triangles;
}

void UIPainter::UseSpritePage(int page) {
    if (page != spritePage_) {
        if (spritePage_ >= 0) batch_.Flush(stats_);  // what is gathered may sample the page bound now
        spritePage_ = page;
    } else if (sprites_.Uploads() == uploadsSeen_) {
        return;
    }
    // Bound again after an upload too, so that the page's mipmaps are rebuilt before the draw.
    uploadsSeen_ = sprites_.Uploads();
    sprites_.Bind(page, GL_TEXTURE0);
}

void UIPainter::UseGlyphPage(int page) {
    if (page == glyphPage_) return;
    // The bind would change the texture under glyphs already gathered. Solid and sprite triangles
    // go out with them, which keeps the drawing order.
    if (glyphPage_ >= 0) batch_.Flush(stats_);
    glyphPage_ = page;
    text_.Bind(page, GL_TEXTURE1);
}

UIBatchVertex UIPainter::Vertex(Vec2 position, Vec2 uv, Color c, UIPaint paint) const {
    const Vec2 p = effect_.centre + (position - effect_.centre) * effect_.scale;
    if (effect_.greyness > 0) {
        // Greyness blends toward luminance before alpha is multiplied in: pure red at full
        // greyness becomes 0.3 in all three channels.
        const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        c = {c.r + (grey - c.r) * effect_.greyness, c.g + (grey - c.g) * effect_.greyness,
             c.b + (grey - c.b) * effect_.greyness, c.a};
    }
    // Brightness scales colour but not coverage: 0.5 at alpha 0.5 gives k = 0.25 while alpha stays
    // 0.5.
    const float k = effect_.brightness * c.a;  // premultiplied
    return {p.x, p.y, uv.x, uv.y, ToByte(c.r * k), ToByte(c.g * k), ToByte(c.b * k), ToByte(c.a), static_cast<float>(paint)};
}

void UIPainter::Emit(const UIPolygon& polygon, Color colour, UIPaint paint) {
    if (batch_.Full()) batch_.Flush(stats_);
    const UIBatchVertex first = Vertex(polygon.corners[0].position, polygon.corners[0].uv, colour, paint);
    // A fan from the first corner, which suits convex shapes: n corners give n - 2 triangles, and
    // fewer than three give none.
    for (int i = 1; i + 1 < polygon.count; ++i) {
        const UIVertex& b = polygon.corners[static_cast<size_t>(i)];
        const UIVertex& c = polygon.corners[static_cast<size_t>(i + 1)];
        batch_.Add(first, Vertex(b.position, b.uv, colour, paint), Vertex(c.position, c.uv, colour, paint));
    }
}

void UIPainter::FillGradient(Vec2 min, Vec2 max, Color bottom, Color top) {
    if (max.x <= min.x || max.y <= min.y || (bottom.a <= 0 && top.a <= 0)) return;
    if (batch_.Full()) batch_.Flush(stats_);
    const UIBatchVertex a = Vertex(min, {0, 0}, bottom, UIPaint::Solid), b = Vertex({max.x, min.y}, {0, 0}, bottom, UIPaint::Solid);
    const UIBatchVertex c = Vertex(max, {0, 0}, top, UIPaint::Solid), d = Vertex({min.x, max.y}, {0, 0}, top, UIPaint::Solid);
    batch_.Add(a, b, c);
    batch_.Add(a, c, d);
}

void UIPainter::DrawSprite(const SpriteEntry* sprite, Vec2 min, Vec2 max, Color colour, float cornerScale,
                           UIImage::FillMethod fill, float amount) {
    if (max.x <= min.x || max.y <= min.y || colour.a <= 0) return;
    pieces_.clear();
    if (sprite) {
        // Capped at half the shorter side so that opposite corners cannot overlap: border 8 at
        // scale 2 asks for 16, but a 100 by 20 box allows 10.
        const float corner = std::min(sprite->border * cornerScale, std::min(max.x - min.x, max.y - min.y) / 2);
        SliceNine(min, max, corner, sprite->region.uvMin, sprite->region.uvMax, sprite->size, sprite->border, pieces_);
    } else {
        pieces_.push_back(RectPolygon(min, max, {0, 0}, {0, 0}));
    }
    // Clipped before the page is chosen, so an empty fill causes no bind or flush.
    ClipToFill(pieces_, fill, amount, min, max);
    if (pieces_.empty()) return;
    if (sprite) UseSpritePage(sprite->region.page);
    for (const UIPolygon& piece : pieces_) Emit(piece, colour, sprite ? UIPaint::Sprite : UIPaint::Solid);
}

void UIPainter::DrawText(std::string_view text, Vec2 min, Vec2 max, float pixelSize, Color colour) {
    if (text.empty() || colour.a <= 0 || pixelSize <= 0) return;
    const Vec2 room = max - min;
    const float margin = std::min(0.1f * room.y, 0.05f * room.x);  // kept clear at the ends of a long line
    const float width = room.x - 2 * margin;
    if (width <= 0 || room.y <= 0) return;
    // Shrunk to fit, then laid out again at the size it shrank to (another bucket, other hinting).
    const TextLine* line = &text_.LayOut(text, pixelSize);
    const auto fit = [&](const TextLine& l, float size) {
        const float k = size / l.pixelSize;
        const float tall = (l.ascent - l.descent) * k, wide = l.width * k;
        return std::min({1.0f, tall > 0 ? room.y / tall : 1.0f, wide > 0 ? width / wide : 1.0f});
    };
    float size = pixelSize;
    if (const float shrink = fit(*line, size); shrink < 1) {
        // Asked for 40, a line from bucket 45 that must halve is laid out at 20 from bucket 22.
        // The second fit corrects for that bucket's own metrics, and being at most 1 it cannot
        // enlarge the text.
        size *= shrink;
        line = &text_.LayOut(text, size);
        size *= fit(*line, size);
    }
    const float k = size / line->pixelSize;
    const Vec2 centre = (min + max) * 0.5f;
    const float left = std::round(centre.x - line->width * k / 2);
    // Centres the span from descent to ascent: at k = 1, 30 and -8 about 50 put the baseline at
    // 39, so the text covers 31 to 69. Rounding puts the baseline on a whole pixel.
    const float baseline = std::round(centre.y - (line->ascent + line->descent) * k / 2);
    for (const GlyphQuad& g : line->glyphs) {
        // Asked for each glyph, since one line's glyphs may lie on different pages.
        UseGlyphPage(g.region.page);
        const Vec2 a{left + g.min.x * k, baseline + g.min.y * k}, b{left + g.max.x * k, baseline + g.max.y * k};
        Emit(RectPolygon(a, b, g.region.uvMin, g.region.uvMax), colour, UIPaint::Glyph);
    }
}

}  // namespace engine
