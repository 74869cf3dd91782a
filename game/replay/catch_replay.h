#pragma once
// "See how": the last seconds before the hiding player was caught, or before
// the clock ran out on a seeking player with hiders left. Nothing of it is
// kept while the match runs: the match is played again from its recording
// (engine/host/scene_rerun.h) in a world of its own, up to the frame the end
// screen stands at, and the last seconds before the end are taken from that
// world: where the player and the other side walked, and the seeker's cone.
// The match played again must stand exactly where the match stands, every
// character to the bit, or nothing is shown.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

enum class CatchReplayKind { None, Caught, TimeUp };

// One character's walk, a sample a frame.
struct ReplayTrack {
    std::string who;  // "Player", or the AI character's name
    bool isPlayer = false;
    bool isSeeker = false;
    std::vector<engine::Vec3> positions;
    std::vector<float> yaws;  // degrees
};

// The seeker's cone in one frame, as it was drawn: the apex and the ends of its
// rays in world space, and how far it catches.
struct ReplayCone {
    bool shown = false;
    engine::Vec3 apex{0, 0, 0};
    std::vector<engine::Vec3> points;
    float catchRadius = 0;
};

struct CatchReplay {
    CatchReplayKind kind = CatchReplayKind::None;
    std::string catcher;  // Caught: who caught the player
    std::string by;       // Caught: "touch" or "sight"
    uint64_t endFrame = 0;  // the frame of the match in which it ended
    std::vector<uint64_t> frames;  // the frame of each sample, as the match counted them
    std::vector<double> times;     // game time of each sample, seconds
    std::vector<ReplayTrack> tracks;  // the player first, then the catcher or the hiders left
    std::vector<ReplayCone> cone;     // the catcher's cone, or the seeking player's

    size_t Frames() const { return frames.size(); }
    size_t Bytes() const;  // what the samples hold
};

// What the match in `world` has to show, from how it ended: None while it runs
// or when it ended otherwise.
CatchReplayKind CatchReplayOffered(engine::World& world);

// Where every character of the match stood at the end of a frame: what the
// match played again must meet.
struct MatchStanding {
    uint64_t frame = 0;
    std::map<std::string, engine::Vec3> positions;
};
// Between frames, or in a frame before anything has moved (a button's click:
// it stands where the frame before left it).
MatchStanding WhereTheMatchStands(engine::World& world);

struct CatchReplayCost {
    size_t framesPlayed = 0;   // of the match played again
    size_t recordingBytes = 0;  // the recording it was played from
};

// Plays the match in `world` again up to where it stood at `standing` (taken at
// the end screen, so that time spent on it costs nothing here), or up to now
// without one, and keeps the last `seconds` before its end. False with the
// reason (nothing to show, the scene cannot be loaded again, or the match
// played again did not come out the same). Without `standing`, call it as
// WhereTheMatchStands.
bool PrepareCatchReplay(engine::World& world, CatchReplay& out, std::string& error, double seconds = 4,
                        CatchReplayCost* cost = nullptr, const MatchStanding* standing = nullptr);

// The same a slice at a time, so that the window can play the match again
// while the end screen stands, a few milliseconds a frame, and "See how" shows
// at once. Begun between frames or at a frame's end, with `standing` taken as
// for PrepareCatchReplay; `world` must outlive it.
class CatchReplayPreparation {
public:
    CatchReplayPreparation(engine::World& world, double seconds, const MatchStanding* standing);
    ~CatchReplayPreparation();
    CatchReplayPreparation(const CatchReplayPreparation&) = delete;
    CatchReplayPreparation& operator=(const CatchReplayPreparation&) = delete;

    // Plays on for about `wallSeconds` of wall-clock time (at least a frame);
    // true once it is done, whether it came out or not.
    bool Advance(double wallSeconds);
    bool Done() const { return done_; }
    // Plays what is left, then the replay, or false with the reason.
    bool Finish(CatchReplay& out, std::string& error, CatchReplayCost* cost = nullptr);

private:
    struct Run;
    void Conclude();

    engine::World& world_;
    double seconds_;
    MatchStanding target_;
    size_t frames_ = 0;
    std::unique_ptr<Run> run_;  // the match played again, while it plays
    CatchReplay result_;
    CatchReplayCost cost_;
    std::string error_;
    bool done_ = false;
};
