#pragma once
// Game time. The world advances it once per frame; the headless host gives every
// frame the same length so that a run is the same run on any machine.

#include <cstdint>

namespace engine {

struct Time {
    static constexpr float kFixedStep = 0.02f;       // seconds per physics tick
    static constexpr float kMaxFrameTime = 0.25f;    // longer frames are cut, so a stall cannot snowball
    static constexpr float kDefaultFrameTime = 1.0f / 60.0f;

    double gameTime = 0;      // seconds since the world started
    float frameTime = 0;      // seconds of the current frame
    uint64_t frame = 0;       // frames run so far; the first frame is 1
    double physicsTime = 0;   // game time of the last physics tick
    bool inPhysicsTick = false;

    // What a tick should treat as the elapsed time: the fixed step inside a
    // physics tick, the frame time elsewhere.
    float DeltaTime() const { return inPhysicsTick ? kFixedStep : frameTime; }
};

}  // namespace engine
