/*
 * Turns joystick input into the player's movement and animation, and handles what the player runs
 * into, picks up and suffers. Each tick of a running match, OnTick picks a speed and MoveCharacter
 * turns the body and hands a velocity to SimpleMove. The mover reports hits to OnMoverHit during
 * that call, and SimpleMove then reads the flags they left to settle swimming. UsedItem changes
 * the shared speed through timed sequences, while UpdateStatus stops the player and, on death,
 * ends the match.
 */
#include "game/characters/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "game/input/floating_joystick.h"
#include "game/match/game_manager.h"
#include "game/match/match_trace.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/player_pref_manager.h"

void PlayerController::DescribeFields(engine::RecordFields<PlayerController>& f) {
    f.Inherit<NPCController>();
    // Required because SimpleMove and UsedItem use the mover without checking for it.
    f.Add("_charCtrl", &PlayerController::_charCtrl).Required();
    f.Add("_offsetSpeedPlayerForNPC", &PlayerController::_offsetSpeedPlayerForNPC);
    f.Add("_turnSmoothTime", &PlayerController::_turnSmoothTime);
    f.Add("_pushPower", &PlayerController::_pushPower);
}

void PlayerController::OnFirstFrame() {
    _joystickPlayer = engine::Ref<FloatingJoystick>(CanvasManager::Instance(GetWorld())->GetJoyStick());
    if (_joystickPlayer) _joystickPlayer->Object().SetActive(false);
    SetNPCBody(PlayerPrefManager::GetShopData(GetWorld()).EquipedID);
    // Two opposite nudges cancel out unless something blocks one, and each runs the water test, so
    // swimming is settled before any input.
    SimpleMove({0.5f, 0, 0});
    SimpleMove({-0.5f, 0, 0});
}

void PlayerController::SimpleMove(engine::Vec3 velocity) {
    // Cleared before the move because OnMoverHit only ever adds to these flags; a stale one would
    // carry the last move's water into this one.
    _moveHitWater = _moveHitGround = false;
    _charCtrl->SimpleMove(velocity);
    // A move that ends touching water swims, whatever else it ran into; one
    // that met the ground and no water ends swimming.
    if (_moveHitWater || TouchesWater())
        SetAnimBool("IsSwim", true);
    else if (_moveHitGround)
        SetAnimBool("IsSwim", false);
}

bool PlayerController::TouchesWater() {
    auto* physics = engine::PhysicsWorld::Of(GetWorld());
    if (!physics || !_charCtrl) return false;
    // The capsule's lowest sphere, grown by the skin it keeps and a centimetre.
    const engine::CharacterMover& mover = *_charCtrl;
    const float r = mover.Radius();
    // Half the height less the radius leads from the capsule's centre down to that of its lowest
    // sphere: with height 1.8 and radius 0.3 it lies 0.6 below, and the sphere's bottom 0.9 below.
    const engine::Vec3 lowest = GetTransform().TransformPoint(mover.Center() - engine::Vec3(0, mover.Height() / 2 - r, 0));
    physics->OverlapSphere(lowest, r + mover.SkinWidth() + 0.01f, engine::LayerMask::All(), _touching);
    return std::any_of(_touching.begin(), _touching.end(),
                       [](const engine::Collider* c) { return c->Object().CompareTag("Water"); });
}

void PlayerController::OnTick() {
    if (_npcstatus == NPCStatus::DIE || _npcstatus == NPCStatus::WIN || _npcstatus == NPCStatus::LOSE) return;
    if (GameManager::Instance(GetWorld())->GameStatus() != GameState::START) return;
    // A stick pushed less than a tenth counts as released and falls through to the stopping
    // branch.
    if (_joystickPlayer && _joystickPlayer->IsActive && engine::Length(_joystickPlayer->Direction()) >= 0.1f) {
        MoveCharacter(_joystickPlayer->Direction());
        _aniTimeMove += DeltaTime();
        if (_npcmode == NPCMode::HIDER) {
            // The hider's speed is written only on the change to walking and again on the change
            // to running, so a speed set by an item in between is not overwritten every tick.
            if (!_isAniMove) {
                _isAniMove = true;
                _moveSpeedRealTime = RunSpeed() * _moveWalkPercentSpeed;
                SetAnimBool("IsMove", true);
            }
            if (_aniTimeMove > _aniTimeMoveToRun && !_isAniRun) {
                _isAniRun = true;
                _moveSpeedRealTime = RunSpeed();
                SetAnimBool("IsRun", true);
            }
        } else if (!(_isAniMove && _isAniRun)) {
            _isAniMove = _isAniRun = true;
            _moveSpeedRealTime = RunSpeed();
            SetAnimBool("IsMove", true);
            SetAnimBool("IsRun", true);
        } else if (!_isUsedFast && !_isUsedSlow) {
            // A seeker running on keeps pace with its role's speed, which the end
            // game raises step by step while the joystick may be held all along.
            _moveSpeedRealTime = RunSpeed();
        }
    } else if (_isAniMove) {
        // Restarts the walking time, so a hider walks first again after each stop.
        _aniTimeMove = 0;
        _isAniMove = _isAniRun = false;
        SetAnimBool("IsMove", false);
        SetAnimBool("IsRun", false);
    }
}

void PlayerController::MoveCharacter(engine::Vec2 direction) {
    // With x given first, the angle is a yaw measured from +z: a stick at (0, 1) gives 0 degrees
    // and one at (1, 0) gives 90.
    const float targetAngle = std::atan2(direction.x, direction.y) * engine::kRadToDeg;
    engine::Transform& t = GetTransform();
    const float angle = engine::SmoothDampAngle(t.Yaw(), targetAngle, _turnSmoothVelocity, _turnSmoothTime, DeltaTime());
    t.SetRotation(engine::QuatFromYaw(angle));
    // The body moves along the stick at once while its facing catches up. The stick's length
    // scales the speed, so half a push moves at half speed.
    SimpleMove(engine::Vec3(direction.x, 0, direction.y) * _moveSpeedRealTime);
}

void PlayerController::OnMoverHit(const engine::MoverHit& hit) {
    engine::SceneObject* other = hit.object.Get();
    if (!other) return;
    engine::PhysicsBody* body = hit.collider ? hit.collider->AttachedBody() : nullptr;
    // Bodies met while moving steeply downwards are left alone, so landing on one does not shove
    // it.
    if (body && !body->IsKinematic() && hit.moveDirection.y >= -0.3f) {
        engine::log::Info(other->Name());
        // Replaces the body's velocity, its vertical part included: a move along (1, 0, 0) with a
        // power of 2 leaves it at (2, 0, 0).
        body->SetVelocity(engine::Vec3(hit.moveDirection.x, 0, hit.moveDirection.z) * _pushPower);
    }
    if (other->CompareTag("Enemy")) {
        auto* npc = other->GetComponent<NPCController>();
        if (_npcmode == NPCMode::HIDER)
            HelpNPCDie(npc);
        else
            KillNPC(npc);
    }
    // Swimming is settled once the whole move is known (SimpleMove), not by the order of its hits.
    _moveHitWater |= other->CompareTag("Water");
    _moveHitGround |= other->CompareTag("Plane");
}

void PlayerController::StopMoving() {
    if (_joystickPlayer) _joystickPlayer->Object().SetActive(false);
    // OnTick returns early once the status is DIE, WIN or LOSE, so its own stopping branch would
    // not clear these.
    _aniTimeMove = 0;
    _isAniMove = _isAniRun = false;
    SetAnimBool("IsMove", false);
    SetAnimBool("IsRun", false);
}

void PlayerController::UpdateStatus(NPCStatus status) {
    _npcstatus = status;
    match_trace::Changed(GetWorld(), "status", this, status);
    // Hidden for every status and shown again only by DIE, so any later status takes the marker
    // away.
    _dieObj->SetActive(false);
    switch (status) {
        case NPCStatus::LOSE:
            StopMoving();
            _aniNPC->Play("Idle");
            break;
        case NPCStatus::WIN:
            StopMoving();
            _aniNPC->Play("Win");
            break;
        case NPCStatus::DIE: {
            StopMoving();
            _dieObj->SetActive(true);
            _aniNPC->Play("Death");
            GameManager& gm = *GameManager::Instance(GetWorld());
            // The player's death ends the match for everybody; leaving START also stops OnTick
            // from moving anyone through this controller.
            gm.TeamWin(GameMode::NONE);
            gm.GameStatus(GameState::ENDGAME);
            break;
        }
        default: break;
    }
}

void PlayerController::UsedItem(ItemType itemType, engine::Ref<engine::Transform> link) {
    if (itemType == ItemType::FAST) {
        // A second item of the same kind is ignored while the first still works; it does not
        // extend the time.
        if (!_isUsedFast) {
            _isUsedFast = true;
            StartSequence(FastSpeed());
        }
    } else if (itemType == ItemType::SLOW) {
        if (!_isUsedSlow) {
            _isUsedSlow = true;
            StartSequence(SlowSpeed());
        }
    } else if (itemType == ItemType::TELEPORT) {
        if (link && !_isTeleport) {
            _isTeleport = true;
            // The position is written directly, with the mover switched off meanwhile. No hits are
            // gathered on the way, and SimpleMove tests for water again only at the next move.
            _charCtrl->SetEnabled(false);
            GetTransform().SetPosition(link->Position());
            _charCtrl->SetEnabled(true);
            StartSequence(Teleport());
        }
    }
}

engine::Sequence PlayerController::FastSpeed() {
    // With a run speed of 4 this gives 6 for three seconds and then 4 again. Once the flag clears,
    // a running seeker follows RunSpeed from OnTick.
    const float c = RunSpeed();
    _moveSpeedRealTime = c * 1.5f;
    co_await engine::WaitSeconds{3};
    _moveSpeedRealTime = c;
    _isUsedFast = false;
}

engine::Sequence PlayerController::SlowSpeed() {
    const float c = RunSpeed();
    _moveSpeedRealTime = c * 0.5f;
    co_await engine::WaitSeconds{3};
    _moveSpeedRealTime = c;
    _isUsedSlow = false;
}

engine::Sequence PlayerController::Teleport() {
    // For a second after the jump further links are ignored, so a pad at the far end cannot send
    // the player straight back.
    co_await engine::WaitSeconds{1};
    _isTeleport = false;
}
