/*
 * Fills in the default project settings and answers lookups by name over the layers, tags and
 * navigation areas.
 */
#include "engine/core/project_settings.h"

#include <algorithm>

namespace engine {

ProjectSettings ProjectSettings::Defaults() {
    ProjectSettings s;
    s.layers[0] = "Default";
    s.tags = {"Untagged"};
    // collidesWith has no initialiser of its own, so without this its bits would be indeterminate.
    s.collidesWith.fill(0xffffffffu);
    s.agentTypes = {NavAgentType{"Humanoid"}};
    s.navAreas = {NavArea{"Walkable", 1, true}, NavArea{"Not Walkable", 1, false}};
    return s;
}

// Unused slots are skipped, so an empty name gives -1 instead of the first free layer.
int ProjectSettings::LayerIndex(std::string_view name) const {
    for (int i = 0; i < kLayerCount; ++i)
        if (!layers[static_cast<size_t>(i)].empty() && layers[static_cast<size_t>(i)] == name) return i;
    return -1;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Writes both rows to keep the matrix symmetric: for 3 and 5 it changes bit 5 of row 3 and bit 3
// of row 5. Both indices must be in 0..31.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    const uint32_t bitA = 1u << static_cast<unsigned>(a), bitB = 1u << static_cast<unsigned>(b);
    auto& rowA = collidesWith[static_cast<size_t>(a)];
    auto& rowB = collidesWith[static_cast<size_t>(b)];
    rowA = collide ? (rowA | bitB) : (rowA & ~bitB);
    rowB = collide ? (rowB | bitA) : (rowB & ~bitA);
}

int ProjectSettings::NavAreaIndex(std::string_view name) const {
    for (size_t i = 0; i < navAreas.size(); ++i)
        if (navAreas[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
