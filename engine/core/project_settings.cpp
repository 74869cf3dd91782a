#include "engine/core/project_settings.h"

#include <algorithm>

namespace engine {

ProjectSettings ProjectSettings::Defaults() {
    ProjectSettings s;
    s.layers[0] = "Default";
    s.tags = {"Untagged"};
    return s;
}

int ProjectSettings::LayerIndex(std::string_view name) const {
    for (int i = 0; i < kLayerCount; ++i)
        if (!layers[static_cast<size_t>(i)].empty() && layers[static_cast<size_t>(i)] == name) return i;
    return -1;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace engine
