#pragma once
// Moves the camera rig so that it keeps its start offset from a target, the
// player character; it never turns the rig. A smooth follow may trail the
// target by at most _maxLag metres, so that a teleport does not leave the
// player out of the picture while the camera catches up.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"
#include "engine/render/camera.h"
#include "game/framework/singleton.h"

class CameraManager : public Vela::Base::Singleton<CameraManager> {
public:
    const engine::Ref<engine::Camera>& MainCamera() const { return _mainCamera; }
    bool IsFollowTarget() const { return _isFollowTarget; }
    void IsFollowTarget(bool follow) { _isFollowTarget = follow; }
    const engine::Ref<engine::Transform>& TargetTranform() const { return _targetTranform; }
    // Takes the new target and keeps the present placement relative to it.
    void TargetTranform(engine::Ref<engine::Transform> target);

    static void DescribeFields(engine::RecordFields<CameraManager>& f) {
        f.Add("_mainCamera", &CameraManager::_mainCamera).Required();
        f.Add("_isFollowTarget", &CameraManager::_isFollowTarget);
        f.Add("_targetTranform", &CameraManager::_targetTranform);
        f.Add("_isSmoothes", &CameraManager::_isSmoothes);
        f.Add("_smooth", &CameraManager::_smooth);
        f.Add("_maxLag", &CameraManager::_maxLag);
    }

protected:
    void OnFirstFrame() override;
    void OnLateTick() override;

private:
    engine::Ref<engine::Camera> _mainCamera;
    bool _isFollowTarget = false;
    engine::Ref<engine::Transform> _targetTranform;
    bool _isSmoothes = false;
    float _smooth = 0;  // per second
    float _maxLag = 0;  // metres a smooth follow may trail behind; 0: no limit
    engine::Vec3 _offSetVector{0, 0, 0};
};
