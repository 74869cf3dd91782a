#pragma once
// The player's character: moved by the character mover under the floating
// joystick, walking then running as a hider and running at once as a seeker;
// it pushes loose bodies, catches or frees AI characters it bumps into, and
// reacts to fast, slow and teleport items.

#include <vector>

#include "engine/core/sequence.h"
#include "engine/physics/character_mover.h"
#include "game/characters/npc_controller.h"

class FloatingJoystick;

class PlayerController : public NPCController {
public:
    void UpdateStatus(NPCStatus status) override;
    void UpdateNPCMode(NPCMode mode) override { NPCController::UpdateNPCMode(mode); }
    void UsedItem(ItemType itemType, engine::Ref<engine::Transform> link) override;
    void MoveCharacter(engine::Vec2 direction);

    static void DescribeFields(engine::RecordFields<PlayerController>& f);

protected:
    void OnFirstFrame() override;
    void OnTick() override;
    void OnMoverHit(const engine::MoverHit& hit) override;
    // The mover raises no contacts with the floors it stands on (it keeps its
    // skin width above them), and a move's hits do not always name the floor:
    // the player looks under its capsule instead.
    bool TouchesWater() override;

private:
    void StopMoving();
    void SimpleMove(engine::Vec3 velocity);  // the mover's, and swimming by what the move touched
    float RunSpeed() const { return _moveSpeed + _offsetSpeedPlayerForNPC; }
    engine::Sequence FastSpeed();
    engine::Sequence SlowSpeed();
    engine::Sequence Teleport();

    engine::Ref<FloatingJoystick> _joystickPlayer;
    float _aniTimeMove = 0;
    engine::Ref<engine::CharacterMover> _charCtrl;
    float _offsetSpeedPlayerForNPC = 0;
    float _turnSmoothTime = 0.1f;
    float _turnSmoothVelocity = 0;
    float _pushPower = 2;
    bool _isTeleport = false;
    bool _isUsedFast = false;
    bool _isUsedSlow = false;
    bool _moveHitWater = false, _moveHitGround = false;  // what the move under way ran into
    std::vector<engine::Collider*> _touching;           // scratch for TouchesWater
};
