#pragma once
// The 3D pass: every shown look from the scene's camera, lit and shaded, solid
// shapes first, then see-through ones (water, vision cones) far to near, and
// blob shadows on the ground under the looks that ask for one. Needs a current
// GL context for its whole life.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_types.h"

namespace engine {

class MaterialTable;
class World;

class ScenePass {
public:
    ScenePass();
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // Compiles its shaders and builds the unit shapes; false with the reason.
    bool Init(const MaterialTable& materials, std::string& error);
    // Clears to the sky colour and draws. With no camera in the scene: the sky only.
    void Draw(World& world, const Viewport& viewport, RenderStats& stats);
    // Objects left out of the picture with everything under them, looks and
    // cameras alike, until set again (a replay shows its own figures over the
    // level while the match's stand where they are). Empty: none.
    void SetHidden(std::vector<Ref<SceneObject>> hidden) { hidden_ = std::move(hidden); }

private:
    std::vector<Ref<SceneObject>> hidden_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
