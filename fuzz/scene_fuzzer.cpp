// fuzz-scene: arbitrary bytes as a scene file and as a template file, read by the
// scene loader with the game's components registered, as the game has them. A bad
// file must give a message that names it and stage nothing; nothing may crash,
// hang or leak.

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/io/scene_loader.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* kSceneLabel = "fuzz-scene.json";
constexpr const char* kTemplatePath = "templates/fuzz.json";
// A scene holding one copy of the fuzzed template, so that the copy's own reading
// (ids, overrides, references into the template) runs too.
constexpr const char* kCopyScene =
    R"({"format": "hideseek-scene", "name": "copy", "objects": [{"template": "templates/fuzz.json", "id": "copy"}]})";

bool IsFinite(const float* v, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// What a file placed must be usable: physics and drawing take these as they are.
void CheckPlacement(const engine::SceneObject& object, const std::string& label) {
    const engine::Transform& t = object.GetTransform();
    const engine::Vec3 position = t.LocalPosition(), scale = t.LocalScale();
    const engine::Quat rotation = t.LocalRotation();
    const float quat[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
    fuzz::Expect(IsFinite(&position.x, 3) && IsFinite(&scale.x, 3) && IsFinite(quat, 4),
                 label + ": object '" + object.Path() + "' was placed at a number that is not finite");
    for (int i = 0; i < object.ChildCount(); ++i) CheckPlacement(object.Child(i), label);
}

// A refused file says which file is at fault: `label`, or the template it copies
// when the fault lies inside that template (a reference to an id it lacks).
void CheckStaged(bool ok, const std::string& error, const engine::StagedScene& staged, const std::string& label,
                 const std::string& copied = "") {
    if (ok) {
        for (const auto& root : staged.roots) CheckPlacement(*root, label);
        return;
    }
    fuzz::Expect(!error.empty(), label + ": a refused file gave no message");
    fuzz::Expect(staged.roots.empty(), label + ": a refused file staged objects");
    fuzz::Expect(error.rfind(label, 0) == 0 || (!copied.empty() && error.rfind(copied, 0) == 0),
                 "the message does not name " + label + ": " + error);
}

engine::SceneLoader MakeLoader() {
    const fuzz::ScratchContent& content = fuzz::ScratchContent::Get();
    return engine::SceneLoader(content.Content(), fuzz::GameRegistry(), content.Settings());
}

void FuzzScene(std::string_view text) {
    engine::SceneLoader loader = MakeLoader();
    loader.UseSounds(&fuzz::ShippedSounds());
    engine::World world;
    engine::StagedScene staged;
    std::string error;
    const bool ok = loader.StageSceneText(world, text, kSceneLabel, staged, error);
    CheckStaged(ok, error, staged, kSceneLabel);
}

void FuzzTemplate(std::string_view text) {
    const fuzz::ScratchContent& content = fuzz::ScratchContent::Get();
    content.Write(kTemplatePath, text);
    engine::SceneLoader loader = MakeLoader();
    loader.UseSounds(&fuzz::ShippedSounds());
    engine::World world;
    std::string error;
    std::shared_ptr<const engine::TemplateData> tmpl = loader.GetTemplate(kTemplatePath, error);
    if (!tmpl) {
        fuzz::Expect(error.rfind(kTemplatePath, 0) == 0, "the message does not name the template: " + error);
    } else {
        // As the game copies it at run time...
        std::string copyError;
        std::unique_ptr<engine::SceneObject> copy = loader.StageTemplate(world, *tmpl, copyError);
        fuzz::Expect(copy || !copyError.empty(), "a template copy failed without a message");
        if (copy) CheckPlacement(*copy, kTemplatePath);
    }
    // ... and as a scene copies it.
    engine::StagedScene staged;
    error.clear();
    const bool ok = loader.StageSceneText(world, kCopyScene, "copy.json", staged, error);
    CheckStaged(ok, error, staged, "copy.json", kTemplatePath);
    fuzz::Expect(ok || tmpl || error.find(kTemplatePath) != std::string::npos,
                 "a scene naming a bad template does not say which: " + error);
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return fuzz::MutateJson(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    FuzzScene(text);
    FuzzTemplate(text);
    return 0;
}
