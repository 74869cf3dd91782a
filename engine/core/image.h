#pragma once
// A picture in memory: sprites, glyph atlases, screenshots.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    bool Empty() const { return width <= 0 || height <= 0; }
    Color At(int x, int y) const;
    void Set(int x, int y, Color c);  // outside the picture: ignored
};

}  // namespace engine
