#pragma once
// Registers the game's component and data asset types with the engine, so that
// scene, template and asset files can name them.

namespace engine {
class ComponentRegistry;
class DataAssetRegistry;
}  // namespace engine

void RegisterGameComponents(engine::ComponentRegistry& registry);
void RegisterGameAssets(engine::DataAssetRegistry& registry);
