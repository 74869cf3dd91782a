#pragma once
// Where a frame's wall time went, step by step, for the window's frame log and
// the goal program: which frames are dear and why. A world fills it only when
// one is given (World::SetStepClock); otherwise the frame reads no clock.

#include <array>
#include <chrono>
#include <cstddef>

namespace engine {

struct FrameSteps {
    enum Step : size_t {
        Landing,      // work from other threads due at the frame's start
        Input,
        Physics,      // physics ticks, steps and contact callbacks
        FirstFrame,
        Ticks,
        LateLanding,  // work due just before the sequences (navigation updates)
        Sequences,
        LateTicks,
        Render,
        End,          // destroys, a scene load, the systems' frame end
        Count
    };
    static constexpr std::array<const char*, Count> kNames{"landing", "input", "physics", "firstFrame", "ticks",
                                                           "lateLanding", "sequences", "lateTicks", "render", "end"};

    std::array<double, Count> ms{};  // of the last frame

    // Used by the world: each Mark ends the step before.
    using Clock = std::chrono::steady_clock;
    void Begin() {
        ms.fill(0);
        last_ = Clock::now();
    }
    void Mark(Step finished) {
        const Clock::time_point now = Clock::now();
        ms[finished] += std::chrono::duration<double, std::milli>(now - last_).count();
        last_ = now;
    }

private:
    Clock::time_point last_{};
};

}  // namespace engine
