/*
 * Builds a flat ring and a set of sparks as child looks, then animates them from the game time
 * since the object was last shown. Nothing is stored per spark: place, size and alpha are worked
 * out afresh each late tick from that time and the spark's index, so showing the object again
 * restarts the effect.
 */
#include "game/characters/revival_sparkles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/world.h"
#include "game/characters/look_parts.h"

namespace {
constexpr float kTau = 2 * std::numbers::pi_v<float>;
}

void RevivalSparkles::OnCreate() {
    if (!IsDrawn(GetWorld())) return;  // built only where somebody watches
    LookPart part;
    part.material = "glow";
    part.shape = engine::LookShape::Cylinder;
    part.size = {1, 0.02f, 1};
    part.tint = WithAlpha(_colour, 0.6f);
    _ring = &AddLookChild(Object(), "Ring", part, {0, 0, 0});
    // The same part is reused for the sparks, so shape and size are replaced here and the tint in
    // the loop, where the two colours alternate.
    part.shape = engine::LookShape::Sphere;
    part.size = engine::Vec3(0.11f);
    for (int i = 0; i < std::max(_sparkCount, 0); ++i) {
        part.tint = i % 2 ? _secondColour : _colour;
        _sparks.push_back(&AddLookChild(Object(), "Spark" + std::to_string(i + 1), part, {0, 0, 0}));
    }
}

void RevivalSparkles::OnShow() { _shownAt = GetWorld().GetTime().gameTime; }

void RevivalSparkles::OnLateTick() {
    if (!IsDrawn(GetWorld()) || _riseTime <= 0) return;
    const float t = static_cast<float>(GetWorld().GetTime().gameTime - _shownAt);
    // Keeps the fraction of the current round: 2.5 seconds at a _riseTime of 1 gives 0.5.
    const float round = t / _riseTime - std::floor(t / _riseTime);  // 0..1, again if it stays longer
    if (engine::Look* ring = _ring.Get()) {
        // With a radius of 0.6 the ring grows from 0.48 to 1.56 while its alpha falls from 0.6 to
        // 0.
        const float spread = _radius * 2 * (0.4f + 0.9f * SmoothStep01(round));
        ring->GetTransform().SetLocalScale({spread, 1, spread});
        ring->SetTint(WithAlpha(ring->Tint(), 0.6f * (1 - round)));
    }
    const float count = static_cast<float>(_sparks.size());
    for (size_t i = 0; i < _sparks.size(); ++i) {
        engine::Look* spark = _sparks[i].Get();
        if (!spark) continue;
        const float k = static_cast<float>(i);
        // Of 10 sparks the first reaches the top at round 0.77, while the last sets off at about
        // 0.21 and arrives at 0.98, so all finish within the round.
        const float climb = std::clamp(round * 1.3f - 0.3f * k / count, 0.0f, 1.0f);  // a little after each other
        const float angle = kTau * (k / count + 1.25f * climb);
        const float reach = _radius * (1 - 0.45f * climb);
        engine::Transform& at = spark->GetTransform();
        at.SetLocalPosition({reach * std::cos(angle), _height * climb, reach * std::sin(angle)});
        at.SetLocalScale(engine::Vec3(0.4f + 0.8f * std::sin(std::numbers::pi_v<float> * climb)));
        // A spark is invisible while it waits its turn and once it has arrived.
        spark->SetTint(WithAlpha(spark->Tint(), climb > 0 && climb < 1 ? 1.0f : 0.0f));
    }
}
