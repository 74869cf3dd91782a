/*
 * Draws each frame in two passes, the 3D scene and then the UI over it, and reads the picture back
 * from GL on request. No frame is drawn until Init has built both passes. The passes add their
 * counts to one record, which replaces the last frame's when both are done.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <chrono>

#include "engine/ads/ad_network.h"
#include "engine/render/gl_local.h"

namespace engine {

bool RenderSystem::Init(const MaterialTable& materials, const std::string& fontFile, std::string& error) {
    if (!scene_.Init(materials, error)) return false;
    if (!ui_.Init(fontFile, error)) return false;
    ready_ = true;
    return true;
}

void RenderSystem::OnRender() {
    if (!ready_) return;
    const auto start = std::chrono::steady_clock::now();
    RenderStats stats;
    glViewport(0, 0, viewport_.width, viewport_.height);
    // A shown test ad covers the whole screen with opaque colour: nothing under
    // it needs drawing.
    const AdNetwork* ads = AdNetwork::Of(world_);
    const bool covered = ads && ads->Presentation().has_value();
    if (!covered) scene_.Draw(world_, viewport_, stats);
    stats.sceneMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ui_.Draw(world_, viewport_, stats, covered);
    stats.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    last_ = stats;
}

// Call it after OnRender and before the window swaps its buffers, since a swap leaves the back
// buffer's contents undefined.
Image RenderSystem::ReadScreen() const {
    Image image(viewport_.width, viewport_.height);
    if (image.Empty()) return image;
    Image bottomUp(viewport_.width, viewport_.height);
    // Keeps rows at exactly width * 4 bytes; an alignment of 8 would pad those of an odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewport_.width, viewport_.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.pixels.data());
    const size_t row = static_cast<size_t>(viewport_.width) * 4;
    // GL gives the bottom row first: at a height of 960, row 0 goes to row 959.
    for (int y = 0; y < viewport_.height; ++y)
        std::copy_n(bottomUp.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                    image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(viewport_.height - 1 - y)));
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;  // a screenshot is opaque
    return image;
}

}  // namespace engine
