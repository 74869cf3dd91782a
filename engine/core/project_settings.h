#pragma once
// Project-wide settings from content/project.json: the 32 named layers and the
// tags scene objects may carry. Later subsystems add their own sections.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ProjectSettings {
    static constexpr int kLayerCount = 32;
    std::array<std::string, kLayerCount> layers;  // empty name: unused slot
    std::vector<std::string> tags;

    // Layer 0 "Default" and the tag "Untagged", nothing else.
    static ProjectSettings Defaults();

    int LayerIndex(std::string_view name) const;  // -1 when no layer has that name
    bool HasTag(std::string_view tag) const;
};

}  // namespace engine
