#pragma once
// Required references that name nothing: the fields a component marks with
// Required() (engine/io/fields.h) and that are empty in a loaded scene or in a
// staged template copy. The level checker reports each with its object's path.

#include <string>
#include <vector>

namespace engine {

class ComponentRegistry;
class SceneObject;

struct EmptyRequiredField {
    std::string path;       // the object's path of names
    std::string component;  // its registered type name
    std::string field;
};

// The object and everything under it, in scene order; `skipUnder` (a path) and
// what lies below it are left out.
std::vector<EmptyRequiredField> FindEmptyRequiredFields(const SceneObject& root, const ComponentRegistry& registry,
                                                        const std::string& skipUnder = "");

}  // namespace engine
