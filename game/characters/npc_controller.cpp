/*
 * Keeps a character's role, body and swimming state, and settles catches and frees. Sight arrives
 * through OnPhysicsTick, which reads the cone's target list, and touch through OnCollisionBegin;
 * both end in KillNPC or HelpNPCDie, which check the target, change its status and keep the
 * match's count of caught hiders. UpdateStatus does nothing in this base, so the checks on
 * _npcstatus work only if a derived class stores the status there.
 */
#include "game/characters/npc_controller.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/characters/field_of_view.h"
#include "game/match/game_manager.h"
#include "game/match/match_trace.h"
#include "game/ui/audio_manager.h"

void NPCController::DescribeFields(engine::RecordFields<NPCController>& f) {
    f.Add("_npcmode", &NPCController::_npcmode);
    f.Add("_npcstatus", &NPCController::_npcstatus);
    // Required marks references used further down without a null check, such as this one in
    // UpdateNPCMode and _aniNPC in SetAnimBool.
    f.Add("_npcFieldOfView", &NPCController::_npcFieldOfView).Required();
    f.Add("_seekerNavVolume", &NPCController::_seekerNavVolume).Required();
    f.Add("_dieObj", &NPCController::_dieObj).Required();
    f.Add("_aniNPC", &NPCController::_aniNPC).Required();
    f.Add("_aniTimeMoveToRun", &NPCController::_aniTimeMoveToRun);
    f.Add("_moveWalkPercentSpeed", &NPCController::_moveWalkPercentSpeed);
    f.Add("_transfBodyNPC", &NPCController::_transfBodyNPC).Required();
    f.Add("_indexBody", &NPCController::_indexBody);
}

FieldOfView* NPCController::Vision() const { return _npcFieldOfView.Get(); }

bool NPCController::CanSwim() const { return _aniNPC && _aniNPC->HasParameter("IsSwim"); }
bool NPCController::IsSwimming() const { return _aniNPC && _aniNPC->GetBool("IsSwim"); }

void NPCController::SetAnimBool(const char* parameter, bool value) { _aniNPC->SetBool(parameter, value); }

void NPCController::OnFirstFrame() { _aniNPC->Play("Idle"); }

void NPCController::UpdateNPCMode(NPCMode mode) {
    // The role and speed are set before UpdateStatus runs, so an override already sees the new
    // role. The speed is written straight to the field, so OnMoveSpeedChanged is not called here.
    // Any mode other than seeker or hider leaves the cone, the volume and the speed as they were.
    _npcmode = mode;
    match_trace::Changed(GetWorld(), "role", this, mode);
    GameManager& gm = *GameManager::Instance(GetWorld());
    if (mode == NPCMode::SEEKER) {
        _npcFieldOfView->Object().SetActive(true);
        _seekerNavVolume->SetEnabled(true);
        _moveSpeed = gm.SeekSpeed();
        UpdateStatus(NPCStatus::IDLE);
    } else if (mode == NPCMode::HIDER) {
        _npcFieldOfView->Object().SetActive(false);
        _seekerNavVolume->SetEnabled(false);
        _moveSpeed = gm.HideSpeed();
        UpdateStatus(NPCStatus::IDLE);
    } else {
        UpdateStatus(NPCStatus::NONE);
    }
}

void NPCController::UsedItem(ItemType itemType, engine::Ref<engine::Transform>) {
    // Any other kind of item clears the link type, even if a jump point had set it just before.
    _navLinkType = itemType == ItemType::JUMP_POINT ? NavLinkType::JUMP
                   : itemType == ItemType::TELEPORT ? NavLinkType::TELEPORT
                                                    : NavLinkType::NONE;
}

// Every catch and every free goes through these two, by touch, by sight or by
// the player's own run: once the match is decided they change nothing.
void NPCController::KillNPC(NPCController* target, const char* how) {
    // A hider already caught or in REVIVAL is passed over, so being seen and touched in the same
    // tick counts once: the first call sets DIE and the second returns here. The catcher's own
    // role is not checked; the callers do that.
    if (!target || target->_npcmode != NPCMode::HIDER || target->_npcstatus == NPCStatus::DIE ||
        target->_npcstatus == NPCStatus::REVIVAL || GameManager::Instance(GetWorld())->IsMatchOver())
        return;
    engine::TraceEvent(GetWorld(), "catch", [&](engine::JsonWriter& w) {
        w.Member("who", match_trace::NameOf(this));
        w.Member("whom", match_trace::NameOf(target));
        w.Member("by", how);
    });
    target->UpdateStatus(NPCStatus::DIE);
    AudioManager::Instance(GetWorld())->PlayNPCDieSound();
    GameManager& gm = *GameManager::Instance(GetWorld());
    // Raised before the check below, so this catch is already counted when the match asks whether
    // all hiders are caught. The winner is then named before the state turns to ENDGAME.
    gm.CountNPCIsDie(gm.CountNPCIsDie() + 1);
    if (gm.CheckAllHiderIsDie()) {
        gm.TeamWin(GameMode::SEEKER);
        gm.GameStatus(GameState::ENDGAME);
    }
}

void NPCController::HelpNPCDie(NPCController* target) {
    // Only a target in DIE passes, so each decrement below answers an earlier catch: with 3
    // caught, one free leaves 2, and a second touch during REVIVAL changes nothing.
    if (_npcmode != NPCMode::HIDER || !target || target->_npcmode != NPCMode::HIDER ||
        target->_npcstatus != NPCStatus::DIE || GameManager::Instance(GetWorld())->IsMatchOver())
        return;
    engine::TraceEvent(GetWorld(), "free", [&](engine::JsonWriter& w) {
        w.Member("who", match_trace::NameOf(this));
        w.Member("whom", match_trace::NameOf(target));
    });
    target->UpdateStatus(NPCStatus::REVIVAL);
    AudioManager::Instance(GetWorld())->PlayNPCFreeSound();
    GameManager& gm = *GameManager::Instance(GetWorld());
    gm.CountNPCIsDie(gm.CountNPCIsDie() - 1);
}

void NPCController::SetNPCBody(int index) {
    // A negative number names no body either.
    if (index < 0 || index >= _transfBodyNPC->ChildCount() - 1) return;
    // The old body goes off before the new one comes on, so choosing the current index leaves it
    // shown. The last child is not selectable: with 5 children, 0 to 3 are accepted.
    _transfBodyNPC->GetChild(_indexBody).Object().SetActive(false);
    _transfBodyNPC->GetChild(index).Object().SetActive(true);
    _indexBody = index;
}

void NPCController::ShowNPCBody(bool isShow) {
    if (_indexBody < _transfBodyNPC->ChildCount() - 1) _transfBodyNPC->GetChild(_indexBody).Object().SetActive(isShow);
}

// The catch reach moves too, being viewRadius less _detaRadius: with 1.5 taken off, a distance of
// 10 catches to 8.5.
void NPCController::SetFileOfViewDistance(float distance) { _npcFieldOfView->viewRadius = distance; }

void NPCController::OnPhysicsTick() {
    if (_npcstatus == NPCStatus::DIE || _npcstatus == NPCStatus::WIN || _npcstatus == NPCStatus::LOSE) return;
    if (_npcmode != NPCMode::SEEKER) return;
    // This is the cone's own list, refreshed only at its search interval, so an entry may have
    // been destroyed since and is checked for null. Targets caught on an earlier tick can still be
    // listed; KillNPC ignores them.
    auto& targets = _npcFieldOfView->VisibleTargets;
    if (targets.empty()) return;
    for (size_t i = 0; i < targets.size(); ++i) {  // the count is read afresh after each entry
        engine::Transform* target = targets[i].Get();
        if (!target) continue;
        if (auto* npc = target->Object().GetComponent<NPCController>()) KillNPC(npc, "sight");
    }
}

void NPCController::OnCollisionBegin(const engine::Collision& collision) {
    engine::SceneObject* other = collision.object.Get();
    if (!other) return;
    // What an "Enemy" contact means depends on this character's role: a hider that is not caught
    // frees a team-mate, a seeker catches. Contact with "Player" matters here only to a seeker.
    if (other->CompareTag("Enemy")) {
        auto* npc = other->GetComponent<NPCController>();
        if (_npcmode == NPCMode::HIDER && _npcstatus != NPCStatus::DIE)
            HelpNPCDie(npc);
        else if (_npcmode == NPCMode::SEEKER)
            KillNPC(npc);
    } else if (other->CompareTag("Player") && _npcmode == NPCMode::SEEKER) {
        KillNPC(other->GetComponent<NPCController>());
    }
    if (other->CompareTag("Water")) {
        // Each water floor is listed once, however often its contact begins.
        if (!std::count(_waterTouched.begin(), _waterTouched.end(), collision.collider))
            _waterTouched.push_back(collision.collider);
        SetAnimBool("IsSwim", true);
    } else if (other->CompareTag("Plane")) {
        SetAnimBool("IsSwim", TouchesWater());  // the ground ends swimming, once no water floor is touched
    }
}

void NPCController::OnCollisionEnd(const engine::Collision& collision) {
    // If the object is already gone, its floor stays listed until TouchesWater drops it.
    if (!collision.object || !collision.object->CompareTag("Water")) return;
    std::erase(_waterTouched, collision.collider);
    // Crossing from one water floor to the next, the end of the first contact still leaves one
    // entry, so swimming goes on without a break.
    SetAnimBool("IsSwim", TouchesWater());
}

// Asking also tidies the list: dead and hidden floors are removed before the answer is given.
bool NPCController::TouchesWater() {
    // A floor that is gone or hidden ends no contact: it is simply no longer touched.
    std::erase_if(_waterTouched, [](const engine::Ref<engine::Collider>& c) { return !c || !c->IsShown(); });
    return !_waterTouched.empty();
}
