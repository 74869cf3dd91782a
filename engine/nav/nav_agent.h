#pragma once
// A navigation agent walks its object along paths on the surface of its agent
// type: every frame, at its speed, turning toward where it goes. It plans again
// when the surface under it changes. It stops where an off-mesh link starts and
// waits until the game completes the link (unless told to cross by itself).

#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

struct SurfaceState;

struct AgentPath;

class NavAgent : public Component {
public:
    enum class PathStatus { Complete = 0, Partial = 1, Invalid = 2 };

    NavAgent();
    ~NavAgent() override;

    // ---- where to go ----
    // False (with one warning) when the agent is disabled or not on a surface.
    bool SetDestination(Vec3 target);
    Vec3 Destination() const { return destination_; }
    bool HasPath() const;
    void ResetPath();                  // forget the path; the agent stands
    bool PathPending() const { return pathPending_; }
    PathStatus GetPathStatus() const { return status_; }
    // Metres along the path still to walk; infinity while it is not known.
    float RemainingDistance() const;

    bool IsStopped() const { return stopped_; }
    void SetStopped(bool stopped) { stopped_ = stopped; }

    // ---- how it walks ----
    float Speed() const { return speed_; }
    void SetSpeed(float metresPerSecond);  // 0 or more; anything else is refused with a warning
    float AngularSpeed() const { return angularSpeed_; }
    bool AutoBraking() const { return autoBraking_; }
    void SetAutoBraking(bool on) { autoBraking_ = on; }
    float StoppingDistance() const { return stoppingDistance_; }
    float BaseOffset() const { return baseOffset_; }  // height of the object's origin above the surface
    Vec3 Velocity() const { return velocity_; }

    int AgentTypeIndex() const { return agentType_; }
    // Moves the agent onto the surface of another agent type.
    void SetAgentTypeIndex(int index);

    // Puts the agent at a point of its surface (nearest within a metre or two).
    bool Warp(Vec3 position);
    bool IsOnSurface() const { return placed_; }

    // ---- off-mesh links ----
    bool IsOnOffMeshLink() const { return onLink_; }
    Vec3 CurrentLinkStart() const { return linkStart_; }
    Vec3 CurrentLinkEnd() const { return linkEnd_; }
    // Puts the agent at the far end of the link and goes on along its path.
    void CompleteOffMeshLink();

    static void DescribeFields(RecordFields<NavAgent>& f) {
        f.Add("agentTypeIndex", &NavAgent::agentType_);
        f.Add("speed", &NavAgent::speed_);
        f.Add("angularSpeed", &NavAgent::angularSpeed_);
        f.Add("acceleration", &NavAgent::acceleration_);
        f.Add("stoppingDistance", &NavAgent::stoppingDistance_);
        f.Add("autoBraking", &NavAgent::autoBraking_);
        f.Add("baseOffset", &NavAgent::baseOffset_);
        f.Add("autoTraverseOffMeshLink", &NavAgent::autoTraverseLinks_);
        f.Add("updateRotation", &NavAgent::updateRotation_);
    }

protected:
    void OnTick() override;
    void OnShow() override;
    void OnHide() override;

private:
    bool Place(Vec3 position);
    void Plan();
    void Walk(float dt);
    float WalkLeft(SurfaceState& s);  // metres along the corridor to its end
    bool WayAheadStands(const SurfaceState& s) const;
    void PutObjectAt(Vec3 surfacePoint);
    Vec3 GroundUnder(Vec3 surfacePoint) const;
    void WarnOnce(const char* what);

    int agentType_ = 0;
    float speed_ = 3.5f;          // metres per second
    float angularSpeed_ = 360;    // degrees per second
    float acceleration_ = 8;      // metres per second squared, for braking
    float stoppingDistance_ = 0;  // metres
    bool autoBraking_ = true;
    float baseOffset_ = 0;        // metres
    bool autoTraverseLinks_ = false;
    bool updateRotation_ = true;

    std::unique_ptr<AgentPath> path_;
    bool placed_ = false;
    bool hasDestination_ = false;
    bool pathPending_ = false;
    bool stopped_ = false;
    bool onLink_ = false;
    bool warned_ = false;
    PathStatus status_ = PathStatus::Invalid;
    Vec3 destination_{0, 0, 0};
    Vec3 linkStart_{0, 0, 0}, linkEnd_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};
    float remaining_ = std::numeric_limits<float>::infinity();
    uint64_t surfaceGeneration_ = 0;
    uint64_t placedVersion_ = 0;  // transform version when the agent last put the object
};

}  // namespace engine
