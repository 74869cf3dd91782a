#pragma once
// Project-wide settings from content/project.json: the 32 named layers, the tags
// scene objects may carry, which layers collide, and the navigation build
// settings (agent types and areas).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A set of layers, one bit per layer.
struct LayerMask {
    uint32_t bits = 0;
    static constexpr LayerMask All() { return {0xffffffffu}; }
    static constexpr LayerMask Of(int layer) { return {1u << static_cast<unsigned>(layer)}; }
    bool Contains(int layer) const { return (bits >> static_cast<unsigned>(layer)) & 1u; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

// One kind of navigation agent: the size of what walks the surface built for it.
struct NavAgentType {
    std::string name;
    float radius = 0.4f;  // metres
    float height = 1.8f;  // metres
    float climb = 0.4f;   // highest step, metres
    float slope = 45;     // steepest walkable slope, degrees
};

// A kind of navigation area; area 0 is ordinary walkable ground.
struct NavArea {
    std::string name;
    float cost = 1;         // path cost multiplier
    bool walkable = true;   // false: the area cuts holes in the surface
};

struct ProjectSettings {
    static constexpr int kLayerCount = 32;
    std::array<std::string, kLayerCount> layers;  // empty name: unused slot
    std::vector<std::string> tags;
    // Bit j of collidesWith[i]: layers i and j collide. Symmetric.
    std::array<uint32_t, kLayerCount> collidesWith;
    std::vector<NavAgentType> agentTypes;  // index 0: hiders, 1: seekers
    std::vector<NavArea> navAreas;         // at most 16

    // Layer 0 "Default", the tag "Untagged", every layer colliding with every
    // other, one agent type and the areas "Walkable" and "Not Walkable".
    static ProjectSettings Defaults();

    int LayerIndex(std::string_view name) const;  // -1 when no layer has that name
    bool HasTag(std::string_view tag) const;
    bool LayersCollide(int a, int b) const { return (collidesWith[static_cast<size_t>(a)] >> b) & 1u; }
    void SetLayersCollide(int a, int b, bool collide);
    int NavAreaIndex(std::string_view name) const;  // -1 when there is none
};

}  // namespace engine
