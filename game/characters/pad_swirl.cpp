/*
 * Builds a ring of glowing motes under one "Swirl" child and animates it each late tick. The
 * parent's yaw turns them all together, while each mote's local position gives the spiral its
 * shape. Both follow _lift, which eases between rest and use.
 */
#include "game/characters/pad_swirl.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/world.h"
#include "game/characters/item.h"
#include "game/characters/look_parts.h"

void PadSwirl::OnCreate() {
    if (!IsDrawn(GetWorld())) return;  // built only where somebody watches
    _item = GetComponent<Item>();
    engine::SceneObject& swirl = GetWorld().CreateObject("Swirl", &Object());
    _swirl = &swirl.GetTransform();
    LookPart part;
    part.material = "glow";
    part.tint = _colour;
    part.size = engine::Vec3(0.12f);
    for (int i = 0; i < std::max(_moteCount, 0); ++i)
        _motes.push_back(&AddLookChild(swirl, "Mote" + std::to_string(i + 1), part, {0, 0, 0}).GetTransform());
}

void PadSwirl::OnLateTick() {
    if (!IsDrawn(GetWorld()) || !_swirl) return;
    const float dt = DeltaTime();
    const bool used = _item && _item->IsUsing();
    // Rises fully in 0.2 seconds of use and sinks back in 0.6, so the change never snaps.
    _lift = std::clamp(_lift + (used ? dt / 0.2f : -dt / 0.6f), 0.0f, 1.0f);
    _turn = std::fmod(_turn + _turnSpeed * (1 + 2 * _lift) * dt, 360.0f);
    _swirl->SetLocalRotation(engine::QuatFromYaw(_turn));
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    const float count = static_cast<float>(_motes.size());
    for (size_t i = 0; i < _motes.size(); ++i) {
        engine::Transform* mote = _motes[i].Get();
        if (!mote) continue;
        // A spiral: the motes further round sit higher and closer in.
        const float k = static_cast<float>(i) / count;
        // With 8 motes and the default sizes, mote 4 has k = 0.5: an angle of 270 degrees, a reach
        // of 0.525, and a climb of 0.1575 at rest or 0.45 in use.
        const float a = kTau * k * 1.5f;
        const float reach = _radius * (1 - 0.5f * k);
        const float up = _height * k * (0.35f + 0.65f * _lift);
        mote->SetLocalPosition({reach * std::cos(a), _base + 0.1f + up, reach * std::sin(a)});
    }
}
