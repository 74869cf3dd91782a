#pragma once
// The engine's uniform random numbers: a PCG32 generator with our own range
// mappings, so that a seed gives the same numbers with any compiler or library.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t SeedValue() const { return seed_; }

    // Where the generator stands: a generator given this state draws the same
    // numbers from here on (a scene run again from its start).
    struct State {
        uint64_t state = 0, increment = 0, seed = 0;
    };
    State GetState() const { return {state_, increment_, seed_}; }
    void SetState(const State& s) {
        state_ = s.state;
        increment_ = s.increment;
        seed_ = s.seed;
    }

    uint32_t NextU32();
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive]; both ends can come out.
    float Range(float minInclusive, float maxInclusive);
    float Value();            // [0, 1]
    Vec3 InsideUnitSphere();  // uniform in the ball of radius 1

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
    uint64_t seed_ = 0;
};

// A seed from the wall clock, for runs that were not given one.
uint64_t SeedFromClock();

}  // namespace engine
