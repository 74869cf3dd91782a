#pragma once
// Registers the game's component and data asset types with the engine, so that
// scene, template and asset files can name them.

#include <string>

namespace engine {
class ComponentRegistry;
class Content;
class DataAssetRegistry;
class SpriteLibrary;
}  // namespace engine

void RegisterGameComponents(engine::ComponentRegistry& registry);
void RegisterGameAssets(engine::DataAssetRegistry& registry);
// The pictures the screens name that the game draws itself (the shop's
// portraits of the bodies). False, with the reason, when content is bad.
bool RegisterGameSprites(engine::SpriteLibrary& library, const engine::Content& content, std::string& error);
