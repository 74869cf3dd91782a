#include "game/characters/smoke_puffs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/world.h"
#include "game/characters/look_parts.h"

namespace {
constexpr float kTau = 2 * std::numbers::pi_v<float>;
}

void SmokePuffs::OnCreate() {
    if (!IsDrawn(GetWorld())) return;  // built only where somebody watches
    LookPart part;
    part.shape = engine::LookShape::Sphere;
    part.material = "smoke";
    part.tint = _colour;
    for (int i = 0; i < std::max(_puffCount, 0); ++i)
        _puffs.push_back(&AddLookChild(Object(), "Puff" + std::to_string(i + 1), part, {0, 0, 0}));
}

void SmokePuffs::OnShow() { _shownAt = GetWorld().GetTime().gameTime; }

void SmokePuffs::OnLateTick() {
    if (!IsDrawn(GetWorld()) || _puffTime <= 0) return;
    const float t = static_cast<float>(GetWorld().GetTime().gameTime - _shownAt);
    const float count = static_cast<float>(_puffs.size());
    for (size_t i = 0; i < _puffs.size(); ++i) {
        engine::Look* puff = _puffs[i].Get();
        if (!puff) continue;
        // Each puff is born in turn, so that the cloud never thins out all at once.
        const float k = static_cast<float>(i);
        const float cycle = t / _puffTime + k / count;
        const float age = cycle - std::floor(cycle);  // 0 just born .. 1 gone
        const float angle = kTau * (k / count + 0.13f * std::floor(cycle)) + 0.6f * age;
        const float reach = _radius * (0.5f + 0.5f * age);
        engine::Transform& at = puff->GetTransform();
        at.SetLocalPosition({reach * std::cos(angle), _rise * age, reach * std::sin(angle)});
        at.SetLocalScale(engine::Vec3(_puffSize * (0.3f + 0.7f * std::sqrt(age))));
        // Fades in quickly and out slowly; the first round starts from nothing.
        const float fade = std::min(1.0f, age * 6) * (1 - age) * std::min(1.0f, t / 0.2f);
        puff->SetTint(WithAlpha(_colour, _colour.a * fade));
    }
}
