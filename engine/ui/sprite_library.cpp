/*
 * Finds pictures by name, asking providers from newest to oldest and keeping what they draw. One
 * lock guards the providers and the kept pictures, and is held while a provider draws.
 */
#include "engine/ui/sprite_library.h"

namespace engine {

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
        // The provider must not call this library, since the mutex cannot be locked twice by one
        // thread.
        Image image = p->second(name);
        // Failures are not kept, so an unknown name is searched for again each time.
        if (image.Empty()) continue;
        auto shared = std::make_shared<const Image>(std::move(image));
        drawn_[name] = shared;
        return shared;
    }
    return nullptr;
}

bool SpriteLibrary::Knows(const std::string& name) { return Find(name) != nullptr; }

}  // namespace engine
