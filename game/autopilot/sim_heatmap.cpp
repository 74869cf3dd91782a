/*
 * Paints a level from above in layers and saves it as a PNG. The level is loaded into a temporary
 * world just to read its solid boxes, whose footprints are drawn from the lowest top to the
 * highest; the heat of resting hiders and then the catch dots are blended over them. The layers
 * share one mapping between metres and pixels, with minX and maxZ at the top left corner: worldAt
 * goes from pixel to world and pixelOf back, so the two must change together.
 */
#include "game/autopilot/sim_heatmap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/image.h"
#include "engine/core/world.h"
#include "engine/host/host_session.h"
#include "game/register_game.h"
#include "engine/host/systems.h"
#include "engine/physics/collider.h"
#include "engine/render/png_file.h"

namespace {

// The scale aimed at; the limits on the image size can change it for very small or large maps.
constexpr float kPixelsPerMetre = 16;
constexpr float kMargin = 1;  // metres around the map

// The box belongs to the loaded world, so footprints are good only while that world lives.
struct Footprint {
    const engine::BoxCollider* box;
    float top;   // world height of its top, for drawing order
    engine::Color color;
};

// An inactive object hides its whole branch. Triggers and colliders other than boxes are left out,
// so they neither show nor widen the map.
void Collect(engine::SceneObject& o, const engine::ProjectSettings& settings, std::vector<Footprint>& out) {
    if (!o.ActiveInHierarchy()) return;
    for (engine::Collider* c : o.GetComponents<engine::Collider>()) {
        auto* box = dynamic_cast<engine::BoxCollider*>(c);
        if (!box || box->IsTrigger()) continue;
        const std::string& layer = settings.layers[static_cast<size_t>(o.Layer())];
        engine::Color color = engine::Color::FromBytes(70, 70, 78);  // walls, crates and everything that blocks
        if (layer == "Ground") color = engine::Color::FromBytes(206, 214, 192);
        if (layer == "Water") color = engine::Color::FromBytes(70, 130, 220);
        // The middle of the upper face in world space, with the object's own turn and scale
        // applied.
        const engine::Vec3 top = o.GetTransform().TransformPoint(box->Center() + engine::Vec3{0, box->Size().y / 2, 0});
        out.push_back({box, top.y, color});
    }
    for (int i = 0; i < o.ChildCount(); ++i) Collect(o.Child(i), settings, out);
}

// Alpha 0 leaves the colour under it, 1 replaces it; the result is opaque either way.
engine::Color Blend(engine::Color under, engine::Color over, float alpha) {
    return {under.r + (over.r - under.r) * alpha, under.g + (over.g - under.g) * alpha, under.b + (over.b - under.b) * alpha, 1};
}

}  // namespace

bool WriteSimHeatmap(const std::string& contentRoot, int level, const std::vector<SimMatchResult>& results,
                     const std::string& pngPath, std::string& error) {
    // Declared before the world so that it is destroyed after it: the world holds pointers to its
    // sounds, saved data and loader.
    engine::HostSession session;
    engine::SessionOptions options;
    options.components = &GameComponentTypes();
    options.contentRoot = contentRoot;
    if (!session.Open(options, error)) return false;
    engine::World world;
    engine::SystemOptions systems;
    systems.sounds = &session.Sounds();
    engine::InstallSystems(world, session.Settings(), systems);
    engine::InstallPreferences(world, &session.SavedData());
    world.SetSceneSource(&session.Loader());
    if (!world.LoadSceneNow(level, &error)) return false;

    std::vector<Footprint> prints;
    for (int r = 0; r < world.RootCount(); ++r) Collect(world.Root(r), session.Settings(), prints);
    // Higher boxes are painted last and cover what lies below them, as a crate covers the ground.
    std::sort(prints.begin(), prints.end(), [](const Footprint& a, const Footprint& b) { return a.top < b.top; });

    // The map's extent: every footprint's corners.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Footprint& f : prints) {
        const engine::Vec3 half = f.box->Size() * 0.5f;
        for (int corner = 0; corner < 4; ++corner) {
            // The two bits of corner choose the sides: 0 is (-x, -z), 1 is (+x, -z), 2 is (-x,
            // +z), 3 is (+x, +z).
            const engine::Vec3 local = f.box->Center() + engine::Vec3{corner & 1 ? half.x : -half.x, 0, corner & 2 ? half.z : -half.z};
            const engine::Vec3 p = f.box->GetTransform().TransformPoint(local);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
    }
    // Without boxes the limits would still be the inverted start values; a 20 m square stands in,
    // 352 pixels a side with the margin.
    if (prints.empty()) minX = minZ = -10, maxX = maxZ = 10;
    minX -= kMargin, minZ -= kMargin, maxX += kMargin, maxZ += kMargin;
    // Each side is limited on its own, hence a separate scale for each axis below. A map 160 m
    // wide gets 2048 pixels at about 0.078 m each instead of 0.0625.
    const int w = std::clamp(static_cast<int>((maxX - minX) * kPixelsPerMetre), 16, 2048);
    const int h = std::clamp(static_cast<int>((maxZ - minZ) * kPixelsPerMetre), 16, 2048);
    const float metresPerPixelX = (maxX - minX) / static_cast<float>(w), metresPerPixelZ = (maxZ - minZ) / static_cast<float>(h);
    // North (+z) up, east (+x) to the right.
    auto worldAt = [&](int x, int y) {
        // Half a pixel is added to test the pixel's centre, not its corner.
        return engine::Vec2{minX + (static_cast<float>(x) + 0.5f) * metresPerPixelX, maxZ - (static_cast<float>(y) + 0.5f) * metresPerPixelZ};
    };
    engine::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.Set(x, y, engine::Color::FromBytes(36, 38, 44));
    for (const Footprint& f : prints) {
        const engine::Vec3 half = f.box->Size() * 0.5f;
        const engine::Vec3 centre = f.box->GetTransform().TransformPoint(f.box->Center());
        // Only the pixels under the box's corners, turned as it is.
        float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
        for (int corner = 0; corner < 4; ++corner) {
            const engine::Vec3 local = f.box->Center() + engine::Vec3{corner & 1 ? half.x : -half.x, 0, corner & 2 ? half.z : -half.z};
            const engine::Vec3 p = f.box->GetTransform().TransformPoint(local);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
        }
        // One pixel more on each side makes up for the rounding; the exact test is made per pixel
        // below.
        const int left = std::max(0, static_cast<int>((x0 - minX) / metresPerPixelX) - 1);
        const int right = std::min(w - 1, static_cast<int>((x1 - minX) / metresPerPixelX) + 1);
        // Rows run downward while z runs up, so the top row comes from the largest z.
        const int top = std::max(0, static_cast<int>((maxZ - z1) / metresPerPixelZ) - 1);
        const int bottom = std::min(h - 1, static_cast<int>((maxZ - z0) / metresPerPixelZ) + 1);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const engine::Vec2 p = worldAt(x, y);
                // Taken back into the box's own space, where its sides are straight: a turned box
                // fills its true outline, not the rectangle around it.
                const engine::Vec3 local = f.box->GetTransform().InverseTransformPoint({p.x, centre.y, p.y}) - f.box->Center();
                if (std::abs(local.x) <= half.x && std::abs(local.z) <= half.z) image.Set(x, y, f.color);
            }
    }

    // Heat of resting hiders: a soft disc each, summed, then shaded by the busiest spot.
    std::vector<float> heat(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // 9.6 cut to 9 pixels.
    const int radius = static_cast<int>(0.6f * kPixelsPerMetre);
    auto pixelOf = [&](SimSpot s, int& px, int& py) {
        // Clamped first: a spot far off the map must not overflow the conversion.
        px = static_cast<int>(std::clamp((s.x - minX) / metresPerPixelX, -1e6f, 1e6f));
        py = static_cast<int>(std::clamp((maxZ - s.z) / metresPerPixelZ, -1e6f, 1e6f));
    };
    for (const SimMatchResult& r : results)
        for (const SimSpot& s : r.restAt) {
            int px, py;
            pixelOf(s, px, py);
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int x = px + dx, y = py + dy;
                    const float d = std::hypot(static_cast<float>(dx), static_cast<float>(dy)) / static_cast<float>(radius);
                    if (x < 0 || y < 0 || x >= w || y >= h || d > 1) continue;
                    // Full weight at the centre, falling evenly to none at the rim: 3 pixels out
                    // adds 1 - 3/9, about 0.67. Hiders resting in the same place add up.
                    heat[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] += 1 - d;
                }
        }
    // The image is at least 16 by 16, so there is always an element to point to.
    const float hottest = *std::max_element(heat.begin(), heat.end());
    const engine::Color blue = engine::Color::FromBytes(30, 80, 255);
    // With nobody at rest hottest is 0, and the loop is skipped before anything is divided by it.
    for (int y = 0; hottest > 0 && y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = heat[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            // Opacity runs from 0.25 to 0.9. The square root lifts the fainter places: a quarter
            // of the top heat gets 0.575, where an even scale would give about 0.41.
            if (v > 0) image.Set(x, y, Blend(image.At(x, y), blue, 0.25f + 0.65f * std::sqrt(v / hottest)));
        }

    // Catches: a red dot each, drawn over the heat.
    const engine::Color red = engine::Color::FromBytes(230, 30, 30);
    // A radius of 4 pixels. Repeated catches on one place blend again and come closer to pure red.
    const int dot = static_cast<int>(0.25f * kPixelsPerMetre);
    for (const SimMatchResult& r : results)
        for (const SimSpot& s : r.caughtAt) {
            int px, py;
            pixelOf(s, px, py);
            for (int dy = -dot; dy <= dot; ++dy)
                for (int dx = -dot; dx <= dot; ++dx)
                    if (dx * dx + dy * dy <= dot * dot && px + dx >= 0 && py + dy >= 0 && px + dx < w && py + dy < h)
                        image.Set(px + dx, py + dy, Blend(image.At(px + dx, py + dy), red, 0.8f));
        }
    return engine::WritePng(pngPath, image, error);
}
