/*
 * Packs pictures into one square GL texture and keeps its mipmaps in step with what was added. Add
 * reserves a spot through the packer, uploads the picture with its border there and hands back
 * texture coordinates; Bind readies the page for drawing. The two are tied by a stale flag, so the
 * costly mipmap rebuild waits for the first Bind after a change.
 */
#include "engine/render/atlas_page_local.h"

#include <algorithm>

namespace engine {

namespace {
// Uploads go through a unit the draws never use, so the pages bound for drawing stay bound.
constexpr GLenum kUploadUnit = GL_TEXTURE2;
}  // namespace

bool ShelfPacker::Place(int w, int h, int& x, int& y) {
    if (w > width_ || h > height_) return false;
    // The lowest shelf the box fits without wasting most of the shelf's height.
    Shelf* best = nullptr;
    // A box 20 high accepts shelves 20 to 29 high (80 >= 29 * 3 - 8, but not 30 * 3 - 8). The 8
    // gives small boxes some slack.
    for (Shelf& s : shelves_)
        if (h <= s.height && h * 4 >= s.height * 3 - 8 && s.used + w <= width_ && (!best || s.height < best->height))
            best = &s;
    if (!best) {
        if (top_ + h > height_) {
            // No new shelf fits: any shelf with room will do.
            for (Shelf& s : shelves_)
                if (h <= s.height && s.used + w <= width_) best = &s;
            if (!best) return false;
        } else {
            // The shelf takes the height of this box for good, and top_ moves past it so that
            // shelves never overlap.
            shelves_.push_back({top_, h, 0});
            top_ += h;
            best = &shelves_.back();
        }
    }
    x = best->used;
    y = best->y;
    best->used += w;
    return true;
}

AtlasPage::AtlasPage(int size, Format format, bool mipmaps)
    : size_(size), format_(format), mipmaps_(mipmaps), packer_(size, size) {
    glGenTextures(1, &texture_);
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, texture_);
    const GLenum internal = format_ == Format::Alpha ? GL_R8 : GL_RGBA8;
    const GLenum layout = format_ == Format::Alpha ? GL_RED : GL_RGBA;
    // Zeros are sent because a texture created without data has undefined contents, which
    // filtering could show.
    const std::vector<uint8_t> clear(static_cast<size_t>(size) * static_cast<size_t>(size) * (format_ == Format::Alpha ? 1 : 4), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), size, size, 0, layout, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    stale_ = mipmaps_;
}

AtlasPage::~AtlasPage() { glDeleteTextures(1, &texture_); }

bool AtlasPage::Add(const uint8_t* pixels, int w, int h, int padding, AtlasRegion& region, int pageIndex) {
    const int pw = w + 2 * padding, ph = h + 2 * padding;
    int x = 0, y = 0;
    // A refusal returns before anything is uploaded, so the region and the texture stay as they
    // were and the caller can try another page.
    if (!packer_.Place(pw, ph, x, y)) return false;
    const int channels = format_ == Format::Alpha ? 1 : 4;
    // The picture with its edge pixels repeated outwards.
    std::vector<uint8_t> padded(static_cast<size_t>(pw) * static_cast<size_t>(ph) * static_cast<size_t>(channels));
    for (int py = 0; py < ph; ++py) {
        // Clamping repeats the edges: with padding 2 and h 10, rows 0 to 2 read source row 0, and
        // rows 11 to 13 read row 9. Both w and h must be at least 1.
        const int sy = std::clamp(py - padding, 0, h - 1);
        for (int px = 0; px < pw; ++px) {
            const int sx = std::clamp(px - padding, 0, w - 1);
            std::copy_n(pixels + (static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * static_cast<size_t>(channels),
                        channels, padded.begin() + (static_cast<ptrdiff_t>(py) * pw + px) * channels);
        }
    }
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // GL otherwise expects rows to start on multiples of four bytes, and a one-byte page with rows
    // 13 wide would come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, format_ == Format::Alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
    stale_ = mipmaps_;
    const float s = static_cast<float>(size_);
    region.page = pageIndex;
    // The bottom-left corner gets the larger v because rows run from the top: a 10 x 10 picture at
    // (0, 0) with padding 2 on a 1024 page gives uvMin (2, 12) / 1024 and uvMax (12, 2) / 1024.
    region.uvMin = {static_cast<float>(x + padding) / s, static_cast<float>(y + padding + h) / s};
    region.uvMax = {static_cast<float>(x + padding + w) / s, static_cast<float>(y + padding) / s};
    return true;
}

void AtlasPage::Bind(GLenum unit) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (stale_) {
        glGenerateMipmap(GL_TEXTURE_2D);
        stale_ = false;
    }
}

}  // namespace engine
