/*
 * Walks an object tree, parents before children, and gathers the required fields that their own
 * isEmpty test reports as empty.
 */
#include "engine/io/required_fields.h"

#include <typeindex>

#include "engine/core/scene_object.h"
#include "engine/io/component_registry.h"

namespace engine {

namespace {

void Collect(const SceneObject& object, const ComponentRegistry& registry, const std::string& skipUnder,
             std::vector<EmptyRequiredField>& out) {
    const std::string path = object.Path();
    // The added slash keeps the match to whole names: skipping "A/Box" drops "A/Box/Lid" but keeps
    // "A/Boxes". Returning here leaves out the children too.
    if (!skipUnder.empty() && (path == skipUnder || path.rfind(skipUnder + "/", 0) == 0)) return;
    for (const auto& component : object.Components()) {
        const ComponentType* type = registry.Find(std::type_index(typeid(*component)));
        // A component whose type is not registered has no field descriptions to test, so it is
        // passed over.
        if (!type) continue;
        // The fields were described on the most derived type.
        const void* self = dynamic_cast<const void*>(component.get());
        for (const FieldInfo& f : type->fields->All())
            if (f.required && f.isEmpty && f.isEmpty(self)) out.push_back({path, type->name, f.name});
    }
    for (int i = 0; i < object.ChildCount(); ++i) Collect(object.Child(i), registry, skipUnder, out);
}

}  // namespace

std::vector<EmptyRequiredField> FindEmptyRequiredFields(const SceneObject& root, const ComponentRegistry& registry,
                                                        const std::string& skipUnder) {
    std::vector<EmptyRequiredField> out;
    Collect(root, registry, skipUnder, out);
    return out;
}

}  // namespace engine
