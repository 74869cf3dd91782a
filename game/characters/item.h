#pragma once
// A map item: a trigger on the map (a door, water, a jump point, a teleport pad,
// slow, fast and stun pads). Whoever enters it starts its use animation and is
// told which kind of item it touched.

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"
#include "game/characters/item_type.h"

class Item : public engine::Component {
public:
    ItemType TypeItem = ItemType::NONE;
    bool IsDestroyUsed = false;

    bool IsUsing() const { return _isUsing; }
    const engine::Ref<engine::Transform>& LinkTransform() const { return _linkTranf; }

    static void DescribeFields(engine::RecordFields<Item>& f) {
        f.Add("TypeItem", &Item::TypeItem);
        f.Add("IsDestroyUsed", &Item::IsDestroyUsed);
        f.Add("_isUsing", &Item::_isUsing);
        f.Add("_aniItem", &Item::_aniItem);
        f.Add("_timeUsed", &Item::_timeUsed);
        f.Add("_linkTranf", &Item::_linkTranf);
    }

protected:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Sequence ItemUsing_Timer();

    bool _isUsing = false;
    engine::Ref<engine::Animator> _aniItem;
    float _timeUsed = 0;
    engine::Ref<engine::Transform> _linkTranf;
};
