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

#include "engine/core/image.h"

namespace engine {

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
