/*
 * Dims and restores a pad's tint along a sine wave, faster while the pad is in use.
 */
#include "game/characters/pad_pulse.h"

#include <cmath>
#include <numbers>

#include "engine/core/world.h"
#include "game/characters/item.h"
#include "game/characters/look_parts.h"

void PadPulse::OnCreate() {
    if (!_aniPad) _aniPad = GetComponent<engine::Animator>();
    _item = GetComponent<Item>();
}

bool PadPulse::IsUsed() const {
    if (_aniPad) return _aniPad->GetBool("IsUsed");
    return _item && _item->IsUsing();
}

void PadPulse::OnLateTick() {
    if (!IsDrawn(GetWorld())) return;
    // The look may come after this component in the file: found on first use.
    if (!_lookPad) _lookPad = Object().GetComponentInChildren<engine::Look>();
    engine::Look* look = _lookPad.Get();
    if (!look) return;
    // The tint is saved once, before the first SetTint; read later, it would already be dimmed and
    // the pad would darken step by step.
    if (!_haveBase) {
        _baseTint = look->Tint();
        _haveBase = true;
    }
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    _phase = std::fmod(_phase + kTau * (IsUsed() ? _usedRate : _restRate) * DeltaTime(), kTau);
    // With _depth 0.25 the factor swings between 1 (sine at -1) and 0.75 (sine at 1); alpha is
    // left alone.
    const float dim = 1 - _depth * (0.5f + 0.5f * std::sin(_phase));
    look->SetTint({_baseTint.r * dim, _baseTint.g * dim, _baseTint.b * dim, _baseTint.a});
}
