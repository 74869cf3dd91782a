#include "engine/render/ui_pass.h"

#include <filesystem>

#include "engine/render/gl.h"

namespace engine {

// Placeholder until the UI drawing lands.
struct UIPass::Impl {};

UIPass::UIPass() : impl_(std::make_unique<Impl>()) {}
UIPass::~UIPass() = default;

bool UIPass::Init(const std::string&, std::string&) { return true; }
void UIPass::Draw(World&, const Viewport&, RenderStats&) {}

AdCloseButton AdCloseButtonRect(const Viewport& viewport) {
    const float side = 0.12f * static_cast<float>(std::min(viewport.width, viewport.height));
    const Vec2 max{static_cast<float>(viewport.width) - side * 0.3f, static_cast<float>(viewport.height) - side * 0.3f};
    return {max - Vec2{side, side}, max};
}

std::string FindUIFont() {
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(path)) return path;
    return "";
}

}  // namespace engine
