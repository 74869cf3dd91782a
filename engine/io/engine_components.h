#pragma once
// Registers the engine's own component types (text labels, and later colliders,
// agents, audio players...) so that scene files can name them.

namespace engine {

class ComponentRegistry;
class DataAssetRegistry;

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
