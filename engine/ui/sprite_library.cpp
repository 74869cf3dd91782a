#include "engine/ui/sprite_library.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Color Image::At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return Color::FromBytes(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
}

void Image::Set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    pixels[i] = ToByte(c.r);
    pixels[i + 1] = ToByte(c.g);
    pixels[i + 2] = ToByte(c.b);
    pixels[i + 3] = ToByte(c.a);
}

SpriteLibrary& SpriteLibrary::Global() {
    static SpriteLibrary library;
    return library;
}

void SpriteLibrary::AddProvider(std::string prefix, Provider provider) {
    std::lock_guard lock(mutex_);
    providers_.emplace_back(std::move(prefix), std::move(provider));
    drawn_.clear();  // a newer provider may draw some names differently
}

std::shared_ptr<const Image> SpriteLibrary::Find(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (auto it = drawn_.find(name); it != drawn_.end()) return it->second;
    // The newest provider whose prefix fits wins.
    for (auto p = providers_.rbegin(); p != providers_.rend(); ++p) {
        if (name.rfind(p->first, 0) != 0) continue;
        Image image = p->second(name);
        if (image.Empty()) continue;
        auto shared = std::make_shared<const Image>(std::move(image));
        drawn_[name] = shared;
        return shared;
    }
    return nullptr;
}

bool SpriteLibrary::Knows(const std::string& name) { return Find(name) != nullptr; }

}  // namespace engine
