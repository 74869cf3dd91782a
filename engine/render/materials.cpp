#include "engine/render/materials.h"

#include "engine/io/content.h"

namespace engine {

const Material& MaterialTable::Find(const std::string& name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? default_ : it->second;
}

// Placeholder until the material file lands: every look drawn in the default.
bool LoadMaterials(const Content&, MaterialTable&, std::string&) { return true; }

}  // namespace engine
