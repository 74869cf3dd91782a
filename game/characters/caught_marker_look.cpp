/*
 * Builds two child objects once, the mark (bar and dot) and the ring of sparks, and keeps their
 * transforms for the late tick. Showing the marker stamps the game time, and every later scale,
 * position and rotation is computed from the time since that stamp. No motion accumulates from
 * tick to tick, so each showing starts the pop afresh.
 */
#include "game/characters/caught_marker_look.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/world.h"
#include "game/characters/look_parts.h"

namespace {
constexpr float kTau = 2 * std::numbers::pi_v<float>;
}

void CaughtMarkerLook::OnCreate() {
    if (!IsDrawn(GetWorld())) return;  // built only where somebody watches
    engine::World& world = GetWorld();
    engine::SceneObject& mark = world.CreateObject("Mark", &Object());
    LookPart part;
    part.material = "glow";
    part.tint = _colour;
    part.shape = engine::LookShape::Capsule;
    part.size = {0.17f, 0.5f, 0.17f};
    AddLookChild(mark, "Bar", part, {0, 0.22f, 0});
    part.shape = engine::LookShape::Sphere;
    part.size = engine::Vec3(0.18f);
    AddLookChild(mark, "Dot", part, {0, -0.17f, 0});

    engine::SceneObject& ring = world.CreateObject("Sparks", &Object());
    part.size = engine::Vec3(0.1f);
    part.tint = MixColor(_colour, {1, 0.93f, 0.15f, 1}, 0.6f);
    const int count = std::max(_sparkCount, 0);
    for (int i = 0; i < count; ++i) {
        // Spreads the sparks evenly: six of them stand 60 degrees apart. A count of zero skips the
        // loop, so nothing divides by it.
        const float a = kTau * static_cast<float>(i) / static_cast<float>(count);
        AddLookChild(ring, "Spark" + std::to_string(i + 1), part, {0.42f * std::cos(a), 0, 0.42f * std::sin(a)});
    }
    _mark = &mark.GetTransform();
    _ring = &ring.GetTransform();
}

void CaughtMarkerLook::OnShow() { _shownAt = GetWorld().GetTime().gameTime; }

void CaughtMarkerLook::OnLateTick() {
    if (!IsDrawn(GetWorld()) || !_mark || !_ring) return;
    const float t = static_cast<float>(GetWorld().GetTime().gameTime - _shownAt);
    // Pops up with a little overshoot, then bobs.
    const float pop = t < 0.25f ? SmoothStep01(t / 0.25f) * (1 + 0.25f * std::sin(std::numbers::pi_v<float> * t / 0.25f)) : 1;
    // The pop starts at exactly 0, and the floor keeps the scale above zero. Halfway, at 0.125 s,
    // it is 0.5 * 1.25 = 0.625.
    _mark->SetLocalScale(engine::Vec3(std::max(pop, 0.01f)));
    _mark->SetLocalPosition({0, _bobHeight * std::sin(kTau * 1.3f * t), 0});
    _mark->SetLocalRotation(engine::QuatFromYaw(20 * std::sin(kTau * 0.5f * t)));
    _ring->SetLocalRotation(engine::QuatFromYaw(_turnSpeed * t));
    // Half the mark's bob and one radian ahead of it, so the two don't move in lockstep.
    _ring->SetLocalPosition({0, -0.05f + 0.5f * _bobHeight * std::sin(kTau * 1.3f * t + 1), 0});
}
