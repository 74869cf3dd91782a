/*
 * Measures the offset between rig and target on the first frame and at each change of target, then
 * sets the rig to target plus that offset each late tick while following is on.
 */
#include "game/characters/camera_manager.h"

void CameraManager::TargetTranform(engine::Ref<engine::Transform> target) {
    _targetTranform = std::move(target);
    _offSetVector = GetTransform().Position() - _targetTranform->Position();
}

void CameraManager::OnFirstFrame() { _offSetVector = GetTransform().Position() - _targetTranform->Position(); }

void CameraManager::OnLateTick() {
    if (!_isFollowTarget) return;
    const engine::Vec3 desired = _targetTranform->Position() + _offSetVector;
    engine::Transform& self = GetTransform();
    // With _smooth at 5 and a tick of 0.02 s, a tenth of the remaining gap closes.
    if (_isSmoothes)
        self.SetPosition(engine::Lerp(self.Position(), desired, _smooth * DeltaTime()));
    else
        self.SetPosition(desired);
}
