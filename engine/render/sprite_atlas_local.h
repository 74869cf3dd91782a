#pragma once
// The sprites UI images name, each uploaded once onto a shared texture page
// (premultiplied, with repeated edges) the first time it is drawn and kept
// from then on. Needs a current GL context for its whole life.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/image.h"
#include "engine/render/atlas_page_local.h"

namespace engine {

class SpriteLibrary;

struct SpriteEntry {
    AtlasRegion region;
    Vec2 size{0, 0};  // pixels
    float border = 0; // pixels in from each edge that keep their size when stretched (the sprite table's Border)
};

class SpriteAtlas {
public:
    SpriteAtlas();
    ~SpriteAtlas();

    // The library sprites are read from (the session's); not owned. None: no sprites.
    void UseLibrary(SpriteLibrary* library) { library_ = library; }
    // A sprite of the library by name; nullptr (and one warning) when the
    // library has none. A sprite the library replaces is uploaded anew.
    const SpriteEntry* Named(const std::string& name);

    void Bind(int page, GLenum unit) { pages_.at(static_cast<size_t>(page))->Bind(unit); }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    int Uploads() const { return uploads_; }

private:
    bool Upload(const Image& image, float border, SpriteEntry& entry);

    struct Cached {
        std::shared_ptr<const Image> image;
        SpriteEntry entry;
    };
    std::vector<std::unique_ptr<AtlasPage>> pages_;
    std::map<std::string, Cached> named_;
    std::set<std::string> warned_;
    int uploads_ = 0;
    SpriteLibrary* library_ = nullptr;
};

}  // namespace engine
