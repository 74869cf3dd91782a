/*
 * Lets a map trigger be used by objects tagged "Player" or "Enemy": the first entry starts the
 * animation and a timer, and the timer's end frees or destroys the item.
 */
#include "game/characters/item.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/characters/npc_controller.h"
#include "game/match/match_trace.h"

void Item::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& entering = other.Object();
    const bool player = entering.CompareTag("Player");
    if (!player && !entering.CompareTag("Enemy")) return;
    // An entry during use does not restart the timer, yet the character is still told below.
    if (!_isUsing) {
        _isUsing = true;
        if (_aniItem) _aniItem->SetBool("IsUsed", true);
        StartSequence(ItemUsing_Timer());
    }
    // Doors only animate; no character hears of them.
    if (TypeItem == ItemType::DOOR) return;
    auto* npc = entering.GetComponent<NPCController>();
    if (!npc) return;
    engine::TraceEvent(GetWorld(), "item", [&](engine::JsonWriter& w) {
        w.Member("item", Object().Name());
        w.Member("kind", engine::EnumText(TypeItem));
        w.Member("who", entering.Name());
    });
    // Only the player is given the link.
    if (player) {
        npc->UsedItem(TypeItem, _linkTranf);
        engine::log::Info("Player");
    } else {
        npc->UsedItem(TypeItem, {});
    }
}

engine::Sequence Item::ItemUsing_Timer() {
    co_await engine::WaitSeconds{_timeUsed};
    _isUsing = false;
    if (_aniItem) _aniItem->SetBool("IsUsed", false);
    if (IsDestroyUsed) Object().Destroy();
}
