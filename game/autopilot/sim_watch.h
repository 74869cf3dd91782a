#pragma once
// What the balancing simulator watches in one match, besides its result: the
// events the match raises (catches, frees, the seekers' release, and anything
// that still happens after the end), where hiders rest and are caught, and
// characters standing in water without swimming.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/trace_sink.h"

namespace engine {
class Collider;
class World;
}
class GameManager;
struct SimMatchResult;

// Reads the match's trace as it is written, and hands every event on to the
// match's whole trace (kept for its hash).
class SimEventWatch : public engine::TraceSink {
public:
    SimEventWatch(engine::World& world, engine::TraceSink& whole) : world_(world), whole_(whole) {}

    void Event(std::string_view type, const Fields& fields) override;
    // The catches and frees while the match ran, the first catch after the
    // release, and the events after the end.
    void Fill(SimMatchResult& r) const;

private:
    double Now() const;
    uint64_t Frame() const;

    engine::World& world_;
    engine::TraceSink& whole_;
    double releasedAt_ = -1;   // the first seeker's role: the end of the head start
    int64_t endFrame_ = -1;    // the frame the match ended in
    double firstCatch_ = -1;   // seconds after the release
    int touch_ = 0, sight_ = 0, frees_ = 0, afterEnd_ = 0;
    std::map<std::string, std::string> status_;  // each character's last status
};

// Watches the hiders once a frame: where each is caught, and each second where
// the free ones stand still.
class SimHiderWatch {
public:
    void Frame(engine::World& world, const GameManager& gm, SimMatchResult& r);

private:
    struct Seen {
        bool caught = false, sampled = false;
        engine::Vec3 last{0, 0, 0};
    };
    std::map<size_t, Seen> seen_;
    double nextSample_ = 0;
};

// Counts the frames a character that can swim touches a water floor without
// swimming. Its capsule against the floors is the truth here, not the contacts
// or hits the game keeps: a character that has just stepped in is told at the
// next physics step, so a frame counts once it has been in water for three.
class SimSwimWatch {
public:
    static constexpr int kGraceFrames = 2;

    void Frame(engine::World& world, const GameManager& gm, SimMatchResult& r);

private:
    std::map<uint64_t, int> inWater_;  // by object id: frames in a row on a water floor
    std::vector<engine::Collider*> found_;
};
