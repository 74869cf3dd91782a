/*
 * Places the rig at the target plus a stored offset in the late tick, either at once or easing
 * towards it.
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
    if (!_isSmoothes) {
        self.SetPosition(desired);
        return;
    }
    engine::Vec3 next = engine::Lerp(self.Position(), desired, _smooth * DeltaTime());
    // Pulled along the rest of the way it trails by more than the limit.
    const float behind = engine::Distance(next, desired);
    // Shrinks the gap to the limit: 5 metres behind with a limit of 2 is scaled by 0.4, leaving 2
    // along the same line.
    if (_maxLag > 0 && behind > _maxLag) next = desired + (next - desired) * (_maxLag / behind);
    self.SetPosition(next);
}
