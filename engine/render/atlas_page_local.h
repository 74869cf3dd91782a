#pragma once
// A texture page that small pictures (glyphs, sprites) are packed into, shelf
// by shelf, so that a whole screen draws from one or two textures. Needs a
// current GL context for its whole life.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_local.h"

namespace engine {

// Rows of boxes, each row as tall as its first box; nothing is ever taken out.
class ShelfPacker {
public:
    ShelfPacker(int width, int height) : width_(width), height_(height) {}
    // The top-left corner for a box of w x h pixels; false when the page is full.
    bool Place(int w, int h, int& x, int& y);

private:
    struct Shelf {
        int y, height, used;
    };
    int width_, height_;
    int top_ = 0;  // the first row no shelf has yet
    std::vector<Shelf> shelves_;
};

// Where a picture sits on a page: texture coordinates of its bottom-left and
// top-right corners (the page's rows run from the top).
struct AtlasRegion {
    int page = -1;
    Vec2 uvMin{0, 0}, uvMax{0, 0};
};

class AtlasPage {
public:
    enum class Format { Alpha, Rgba };  // one byte a pixel (glyph coverage), or four (premultiplied)

    AtlasPage(int size, Format format, bool mipmaps);
    ~AtlasPage();
    AtlasPage(const AtlasPage&) = delete;
    AtlasPage& operator=(const AtlasPage&) = delete;

    // Copies w x h pixels (rows from the top) onto the page, surrounded by
    // `padding` pixels that repeat its edge so that filtering never reads a
    // neighbour. False when it does not fit.
    bool Add(const uint8_t* pixels, int w, int h, int padding, AtlasRegion& region, int pageIndex);
    // Mipmaps are rebuilt here, once after any number of additions.
    void Bind(GLenum unit);
    GLuint Texture() const { return texture_; }

private:
    int size_;
    Format format_;
    bool mipmaps_;
    bool stale_ = false;
    GLuint texture_ = 0;
    ShelfPacker packer_;
};

}  // namespace engine
