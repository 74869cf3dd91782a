#pragma once
// Makes a pad on the map breathe: its look brightens and dims gently, and
// quickly while somebody uses it (its animation controller's "IsUsed", or the
// item's own use for pads without one). Only while the world is drawn.

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/io/fields.h"
#include "engine/render/look.h"

class Item;

class PadPulse : public engine::Component {
public:
    static void DescribeFields(engine::RecordFields<PadPulse>& f) {
        f.Add("_aniPad", &PadPulse::_aniPad);
        f.Add("_lookPad", &PadPulse::_lookPad);
        f.Add("_restRate", &PadPulse::_restRate);
        f.Add("_usedRate", &PadPulse::_usedRate);
        f.Add("_depth", &PadPulse::_depth);
    }

protected:
    void OnCreate() override;
    void OnLateTick() override;

private:
    bool IsUsed() const;

    engine::Ref<engine::Animator> _aniPad;  // empty: the one on the pad, if any
    engine::Ref<engine::Look> _lookPad;     // empty: the pad's own look, or its first child's
    float _restRate = 0.6f;  // pulses per second
    float _usedRate = 3.0f;  // pulses per second while in use
    float _depth = 0.25f;    // share of the brightness a pulse takes away
    engine::Ref<Item> _item;
    engine::Color _baseTint{1, 1, 1, 1};
    bool _haveBase = false;
    float _phase = 0;  // radians
};
