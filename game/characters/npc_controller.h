#pragma once
// The base of every character: role and status, speeds, body, and the rules by
// which seekers catch hiders (by sight and by touch) and hiders free caught
// team-mates (by touch).

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"
#include "engine/nav/nav_modifier_volume.h"
#include "game/characters/item_type.h"
#include "game/characters/npc_types.h"

class FieldOfView;

class NPCController : public engine::Component {
public:
    NPCMode NpcMode() const { return _npcmode; }
    void NpcMode(NPCMode value) { UpdateNPCMode(value); }
    float MoveSpeed() const { return _moveSpeed; }
    // The speed the character moves at: a change reaches whatever moves it now.
    void MoveSpeed(float value) {
        _moveSpeed = value;
        OnMoveSpeedChanged();
    }
    NPCStatus Npcstatus() const { return _npcstatus; }

    virtual void UpdateStatus(NPCStatus /*status*/) {}
    virtual void UpdateNPCMode(NPCMode mode);
    virtual void UsedItem(ItemType itemType, engine::Ref<engine::Transform> link);

    // `how` names the way of the catch for the trace: by touch or by sight.
    void KillNPC(NPCController* target, const char* how = "touch");
    void HelpNPCDie(NPCController* target);
    void SetNPCBody(int index);
    void ShowNPCBody(bool isShow);
    void SetFileOfViewDistance(float distance);

    // Read-only views for the screens, the autopilot and tests.
    int IndexBody() const { return _indexBody; }
    NavLinkType GetNavLinkType() const { return _navLinkType; }
    float MoveSpeedRealTime() const { return _moveSpeedRealTime; }
    bool IsAniMove() const { return _isAniMove; }
    bool IsAniRun() const { return _isAniRun; }
    bool CanSwim() const;     // its animation has the swimming parameter
    bool IsSwimming() const;  // the swimming animation is on
    FieldOfView* Vision() const;

    static void DescribeFields(engine::RecordFields<NPCController>& f);

protected:
    void OnFirstFrame() override;
    void OnPhysicsTick() override;
    void OnCollisionBegin(const engine::Collision& collision) override;
    void OnCollisionEnd(const engine::Collision& collision) override;
    std::vector<std::string> CollisionTagsRead() const override { return {"Enemy", "Player", "Water", "Plane"}; }
    void SetAnimBool(const char* parameter, bool value);
    virtual void OnMoveSpeedChanged() {}
    // Whether it touches a water floor now: a character swims while it touches
    // any, also across the seam of two and at the foot of a bank. The base
    // keeps the water floors its collider's contacts began and have not ended.
    virtual bool TouchesWater();

    NPCMode _npcmode = NPCMode::NONE;
    NPCStatus _npcstatus = NPCStatus::NONE;
    engine::Ref<FieldOfView> _npcFieldOfView;
    engine::Ref<engine::NavModifierVolume> _seekerNavVolume;
    engine::Ref<engine::SceneObject> _dieObj;
    engine::Ref<engine::Animator> _aniNPC;
    bool _isAniMove = false;
    bool _isAniRun = false;
    float _aniTimeMoveToRun = 2;
    float _moveSpeed = 0;
    float _moveWalkPercentSpeed = 0;
    float _moveSpeedRealTime = 0;
    NavLinkType _navLinkType = NavLinkType::NONE;
    engine::Ref<engine::Transform> _transfBodyNPC;
    int _indexBody = 0;
    std::vector<engine::Ref<engine::Collider>> _waterTouched;
};
