/*
 * Packs sprite images into shared texture pages and remembers where each named one landed. Named
 * asks the library for the image on each call and uploads only when that image is new or has been
 * replaced; Upload tries the existing pages in order before it opens another. Needs a current GL
 * context when it uploads.
 */
#include "engine/render/sprite_atlas_local.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/sprite_table.h"

namespace engine {

namespace {

constexpr int kPageSize = 1024;
constexpr int kPadding = 4;  // enough for the mip levels a UI sprite is seen at

// Colour scaled by alpha keeps the hidden colour of clear pixels from bleeding in when the texture
// is filtered. Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
std::vector<uint8_t> Premultiplied(const Image& image) {
    std::vector<uint8_t> out(image.pixels);
    for (size_t i = 0; i + 3 < out.size(); i += 4) {
        const unsigned a = out[i + 3];
        for (size_t c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>((out[i + c] * a + 127) / 255);
    }
    return out;
}

}  // namespace

SpriteAtlas::SpriteAtlas() = default;
SpriteAtlas::~SpriteAtlas() = default;

bool SpriteAtlas::Upload(const Image& image, float border, SpriteEntry& entry) {
    if (image.Empty()) return false;
    const std::vector<uint8_t> pixels = Premultiplied(image);
    entry.size = {static_cast<float>(image.width), static_cast<float>(image.height)};
    // Opposite borders may meet but not overlap: a 40x20 image asking for 15 gets 10.
    entry.border = std::min({border, entry.size.x / 2, entry.size.y / 2});
    ++uploads_;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->Add(pixels.data(), image.width, image.height, kPadding, entry.region, static_cast<int>(i))) return true;
    // A new page, large enough for a picture bigger than the usual page.
    int size = kPageSize;
    while (size < std::max(image.width, image.height) + 2 * kPadding) size *= 2;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // Checked after doubling: an image 2045 wide needs 2053 with padding, hence a 4096 page.
    if (size > largest) {
        log::Warning("UI: a sprite of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                     " pixels is larger than the largest texture (" + std::to_string(largest) + ")");
        return false;
    }
    pages_.push_back(std::make_unique<AtlasPage>(size, AtlasPage::Format::Rgba, true));
    return pages_.back()->Add(pixels.data(), image.width, image.height, kPadding, entry.region,
                              static_cast<int>(pages_.size() - 1));
}

const SpriteEntry* SpriteAtlas::Named(const std::string& name) {
    std::shared_ptr<const Image> image = (library_ ? library_->Find(name) : nullptr);
    if (!image) {
        if (warned_.insert(name).second && !(library_ && library_->Knows(name)))  // (a file that did not read says so itself)
            log::Warning("UI: no sprite named '" + name + "' (" + std::string(kSpriteTablePath) + "); drawn as a plain rectangle");
        return nullptr;
    }
    auto it = named_.find(name);
    // The entry shares ownership of its image, so a different image cannot turn up at the same
    // address and pass for the cached one.
    if (it == named_.end() || it->second.image != image) {
        Cached cached{image, {}};
        // The failure is cached with its image, so only a replaced image leads to another upload.
        if (!Upload(*image, library_->Border(name), cached.entry)) cached.entry.region.page = -1;  // not tried again
        it = named_.insert_or_assign(name, std::move(cached)).first;
    }
    return it->second.entry.region.page >= 0 ? &it->second.entry : nullptr;
}

}  // namespace engine
