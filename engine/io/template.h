#pragma once
// Object templates: files holding one object tree that the game copies at run
// time (an AI character, a shop cell). A field names one as {"template": "path"}.

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/io/fields.h"

namespace engine {

class SceneObject;
class World;

class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(std::shared_ptr<const TemplateData> data) : data_(std::move(data)) {}
    explicit operator bool() const { return data_ != nullptr; }
    const std::string& Path() const;
    const std::shared_ptr<const TemplateData>& Data() const { return data_; }

private:
    std::shared_ptr<const TemplateData> data_;
};

template <>
struct FieldCodec<TemplateRef> {
    static constexpr const char* kName = "template";
    static bool Read(const JsonNode& n, TemplateRef& out, FieldContext& ctx);
    static void Write(JsonWriter& w, const TemplateRef& v);
    static bool IsEmpty(const TemplateRef& v) { return !v; }
};

// A copy of the template in the world, under `parent` (nullptr: at the top of
// the scene), placed as the template file places its root. Its creation steps
// have run when this returns. Empty, with an error in the log, when the template
// is empty or cannot be built.
Ref<SceneObject> CopyTemplate(World& world, const TemplateRef& tmpl, SceneObject* parent = nullptr);
// The same, with the copy's world position and rotation given.
Ref<SceneObject> CopyTemplate(World& world, const TemplateRef& tmpl, SceneObject* parent, Vec3 worldPosition,
                              Quat worldRotation);

}  // namespace engine
