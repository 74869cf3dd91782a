/*
 * Keeps sprites by name and reads their PNG files on first use. Find and ReadAll both go through
 * Read, which stores either the picture or the reason it failed, so a file is tried once. One
 * mutex covers the whole table and is held during reading, so other callers wait meanwhile.
 */
#include "engine/ui/sprite_library.h"

#include "engine/core/log.h"
#include "engine/render/png_file.h"

namespace engine {

void SpriteLibrary::AddFile(std::string name, std::string fileSystemPath, float border) {
    std::lock_guard lock(mutex_);
    // The whole entry is replaced, so a picture or failure kept under the same name is dropped and
    // the new file gets its own try.
    sprites_[std::move(name)] = Sprite{std::move(fileSystemPath), border, nullptr, ""};
}

void SpriteLibrary::AddImage(std::string name, Image image, float border) {
    std::lock_guard lock(mutex_);
    sprites_[std::move(name)] = Sprite{"", border, std::make_shared<const Image>(std::move(image)), ""};
}

// The result refers into the table, so it may be used only while the caller holds the lock.
const std::shared_ptr<const Image>& SpriteLibrary::Read(Sprite& sprite) {
    if (sprite.image || !sprite.failure.empty() || sprite.file.empty()) return sprite.image;
    Image image;
    std::string error;
    if (!ReadPng(sprite.file, image, error)) {
        sprite.failure = error;
    } else if (image.Empty()) {
        sprite.failure = sprite.file + ": the picture is empty";
    } else {
        sprite.image = std::make_shared<const Image>(std::move(image));
    }
    return sprite.image;
}

std::shared_ptr<const Image> SpriteLibrary::Find(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = sprites_.find(name);
    if (it == sprites_.end()) return nullptr;
    // Noted before Read so that the error is logged only by the call that met it, not each time
    // the sprite is drawn.
    const bool tried = !it->second.failure.empty();
    // Copied under the lock, so the caller's picture stays alive even if the name is replaced
    // later.
    std::shared_ptr<const Image> image = Read(it->second);
    if (!image && !tried && !it->second.failure.empty())
        log::Error("sprite '" + name + "': " + it->second.failure + "; drawn as a plain rectangle");
    return image;
}

bool SpriteLibrary::Knows(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return sprites_.count(name) > 0;
}

float SpriteLibrary::Border(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = sprites_.find(name);
    return it == sprites_.end() ? 0.0f : it->second.border;
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, sprite] : sprites_) names.push_back(name);
    return names;
}

bool SpriteLibrary::ReadAll(std::string& error) {
    std::lock_guard lock(mutex_);
    for (auto& [name, sprite] : sprites_) {
        if (Read(sprite)) continue;
        if (sprite.file.empty()) continue;
        error = sprite.failure;
        return false;
    }
    return true;
}

}  // namespace engine
