#pragma once
// Drawing a world: installed by the window host only (headless worlds have no
// renderer), it draws the 3D pass and the UI pass at the render step of every
// frame and can read the finished picture back for screenshots.

#include <memory>
#include <string>

#include "engine/core/image.h"
#include "engine/core/world.h"
#include "engine/render/materials.h"
#include "engine/render/render_types.h"
#include "engine/render/scene_pass.h"
#include "engine/render/ui_pass.h"

namespace engine {

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& world) : world_(world) {}
    static RenderSystem* Of(World& world) { return world.GetSystem<RenderSystem>(); }

    // Needs the window's GL context current. False with the reason.
    bool Init(const MaterialTable& materials, const std::string& fontFile, std::string& error);
    // Where the UI's images find their sprites (the session's library); not owned.
    void UseSprites(SpriteLibrary* sprites) { ui_.UseSprites(sprites); }
    void SetViewport(Viewport viewport) { viewport_ = viewport; }
    const Viewport& GetViewport() const { return viewport_; }

    // Objects the 3D picture leaves out, with everything under them (ScenePass::SetHidden).
    void SetHiddenObjects(std::vector<Ref<SceneObject>> hidden) { scene_.SetHidden(std::move(hidden)); }

    void OnRender() override;
    // The picture of the last frame drawn, rows from the top.
    Image ReadScreen() const;
    const RenderStats& LastFrame() const { return last_; }

private:
    World& world_;
    Viewport viewport_;
    ScenePass scene_;
    UIPass ui_;
    RenderStats last_;
    bool ready_ = false;
};

}  // namespace engine
