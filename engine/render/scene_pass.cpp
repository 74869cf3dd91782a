#include "engine/render/scene_pass.h"

#include "engine/render/gl.h"
#include "engine/render/materials.h"

namespace engine {

// Placeholder until the shaded pass lands: the sky only.
struct ScenePass::Impl {};

ScenePass::ScenePass() : impl_(std::make_unique<Impl>()) {}
ScenePass::~ScenePass() = default;

bool ScenePass::Init(const MaterialTable&, std::string&) { return true; }

void ScenePass::Draw(World&, const Viewport&, RenderStats&) {
    glClearColor(0.55f, 0.8f, 0.95f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine
