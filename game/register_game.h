#pragma once
// Registers the game's component and data asset types with the engine, so that
// scene, template and asset files can name them. (Its pictures, sounds and
// bodies are files of the content folder, read when a session opens.)

namespace engine {
class ComponentRegistry;
class DataAssetRegistry;
}  // namespace engine

void RegisterGameComponents(engine::ComponentRegistry& registry);
void RegisterGameAssets(engine::DataAssetRegistry& registry);

// The engine's and the game's component types, and the game's data-asset
// types: tables built the first time they are asked for and never changed
// after, so that every session, on any thread, reads the same.
const engine::ComponentRegistry& GameComponentTypes();
const engine::DataAssetRegistry& GameAssetTypes();
