#pragma once
// Pictures that UI images name by their sprite name. Sprites are made by code:
// a provider draws every sprite whose name starts with its prefix, the first
// time that name is asked for, and the picture is kept from then on.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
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
    void Set(int x, int y, Color c);
};

class SpriteLibrary {
public:
    // Draws the sprite `name` (prefix included), or returns an empty image when
    // it knows no such sprite.
    using Provider = std::function<Image(const std::string& name)>;

    static SpriteLibrary& Global();

    void AddProvider(std::string prefix, Provider provider);
    // nullptr when no provider knows the name. Safe from any thread.
    std::shared_ptr<const Image> Find(const std::string& name);
    bool Knows(const std::string& name);

private:
    std::mutex mutex_;
    std::vector<std::pair<std::string, Provider>> providers_;
    std::map<std::string, std::shared_ptr<const Image>> drawn_;
};

}  // namespace engine
