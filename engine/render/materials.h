#pragma once
// The materials looks name: a colour and how light falls on it, from
// content/materials.json.

#include <map>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Content;

struct Material {
    Color color{0.8f, 0.8f, 0.8f, 1};  // alpha below 1: drawn see-through, after the solid shapes
    float shininess = 0;               // 0 matte .. 1 glossy highlight
    bool unlit = false;                // its colour as it is, no shading (effects, markers)
    bool wave = false;                 // a gentle moving ripple (water)
    bool overlay = false;              // drawn last, over whatever stands in front (markers that must never hide)
    // See-through and lying on its parent object's see-through look (a cone's
    // catch zone on the cone): drawn first, and the parent's look is not drawn
    // where it covers, so that each pixel there is blended once. Its colour is
    // what the two blended one over the other would give.
    bool coversParent = false;
};

class MaterialTable {
public:
    // The named material, or the default one for a name the table does not know.
    const Material& Find(const std::string& name) const;
    bool Has(const std::string& name) const { return materials_.count(name) > 0; }
    void Set(const std::string& name, Material material) { materials_[name] = material; }
    const std::map<std::string, Material>& All() const { return materials_; }

private:
    std::map<std::string, Material> materials_;
    Material default_;
};

// Reads content/materials.json. A missing file gives an empty table; a broken
// one gives false and a message naming the file, the material and the field.
bool LoadMaterials(const Content& content, MaterialTable& table, std::string& error);

}  // namespace engine
