/*
 * Steps a 64-bit state and scrambles it into 32-bit outputs, from which the other draws are made.
 * All draws share that state, so a seed repeats its results only for the same calls in the same
 * order.
 */
#include "engine/core/random.h"

#include <chrono>

namespace engine {

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    increment_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

uint32_t Random::NextU32() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined and otherwise due when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // For [-2, 3) the span is 5 and the limit 2^32 % 5 = 1, so only r = 0 is drawn again.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const uint32_t limit = static_cast<uint32_t>(-span) % span;
    uint32_t r;
    do {
        r = NextU32();
    } while (r < limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

float Random::Value() {
    // 24 bits give every float step of [0, 1] with both ends reachable.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        // Braces fix the order of the draws as x, y, z; a point outside the ball costs three more.
        const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

uint64_t SeedFromClock() {
    const auto t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return t & 0x7fffffffffffffffULL;  // stays positive where it is printed as a signed number
}

}  // namespace engine
