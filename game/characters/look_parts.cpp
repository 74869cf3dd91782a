/*
 * Turns a part description into a child object with a look attached, and supplies the drawn check,
 * colour mixing and easing that the moving looks share.
 */
#include "game/characters/look_parts.h"

#include <algorithm>
#include <memory>

#include "engine/render/render_system.h"

engine::Look& AddLookChild(engine::SceneObject& parent, std::string name, const LookPart& part,
                           engine::Vec3 position, engine::Vec3 turn) {
    // The look is filled in before it is attached, so it joins the child complete.
    auto look = std::make_unique<engine::Look>();
    look->SetShape(part.shape, part.size);
    look->SetMaterial(part.material);
    look->SetTint(part.tint);
    look->SetShadowRadius(part.shadowRadius);

    engine::SceneObject& child = parent.GetWorld().CreateObject(std::move(name), &parent);
    child.GetTransform().SetLocalPosition(position);
    if (turn != engine::Vec3(0, 0, 0)) child.GetTransform().SetLocalRotation(engine::QuatFromEuler(turn));
    return static_cast<engine::Look&>(child.AttachComponent(std::move(look)));
}

bool IsDrawn(engine::World& world) { return engine::RenderSystem::Of(world) != nullptr; }

engine::Color MixColor(engine::Color a, engine::Color b, float t) {
    // Out-of-range weights stop at the end colours: 1.5 gives b.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

engine::Color WithAlpha(engine::Color c, float alpha) {
    c.a = alpha;
    return c;
}

float SmoothStep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The slope is zero at both ends, so motion starts and stops gently: 0.25 gives about 0.16,
    // 0.5 gives 0.5.
    return t * t * (3 - 2 * t);
}
