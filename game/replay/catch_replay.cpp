/*
 * Finds out whether a finished match has a replay to offer, and builds it by playing the recording
 * again in a second world. The preparation's constructor checks that this can be done and fixes
 * the frame to reach; Advance steps the second world and keeps a sliding window of samples up to
 * the frame in which the match ended. Conclude then compares where the characters stand with the
 * real match, and only if they agree turns the samples into tracks and cones. Finish plays
 * whatever remains and hands out a copy of the result or the stored error.
 */
#include "game/replay/catch_replay.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <utility>

#include "engine/core/trace_sink.h"
#include "engine/host/scene_recording.h"
#include "engine/host/scene_rerun.h"
#include "engine/io/json_node.h"
#include "game/characters/field_of_view.h"
#include "game/characters/player_controller.h"
#include "game/match/game_manager.h"
#include "game/match/match_trace.h"

namespace {

// Every character of the match: the player first, then the AI in spawn order.
std::vector<const NPCController*> Characters(const GameManager& gm) {
    std::vector<const NPCController*> all;
    if (const PlayerController* player = gm.PlayerCtrl().Get()) all.push_back(player);
    for (const auto& npc : gm.ListNPCCtrl)
        if (const NPCController* c = npc.Get()) all.push_back(c);
    return all;
}

// One frame of the match played again: every character, in the order of
// Characters(), with the cones of those that seek.
struct Sample {
    uint64_t frame = 0;
    double time = 0;
    std::vector<engine::Vec3> positions;
    std::vector<float> yaws;
    std::vector<ReplayCone> cones;
};

// Refills `s` (its vectors keep their room: a sample is taken every frame).
void TakeSample(const engine::World& world, const std::vector<const NPCController*>& cast, Sample& s) {
    s.frame = world.GetTime().frame;
    s.time = world.GetTime().gameTime;
    s.positions.resize(cast.size());
    s.yaws.resize(cast.size());
    s.cones.resize(cast.size());
    for (size_t i = 0; i < cast.size(); ++i) {
        const NPCController* c = cast[i];
        s.positions[i] = c->GetTransform().Position();
        s.yaws[i] = c->GetTransform().Yaw();
        ReplayCone& cone = s.cones[i];
        const FieldOfView* fov = c->Vision();
        // A hidden cone loses its points, but in a reused sample its apex and radius keep their
        // old values, so they mean something only while `shown` is set.
        cone.shown = fov && fov->Object().ActiveInHierarchy();
        if (!cone.shown) {
            cone.points.clear();
            continue;
        }
        cone.apex = fov->GetTransform().Position();
        cone.points.assign(fov->ViewPoints().begin(), fov->ViewPoints().end());
        cone.catchRadius = fov->CatchRadius();
    }
}

// Who caught the player, from the catch as the match played again told it.
class CatchWatch : public engine::TraceSink {
public:
    void Event(std::string_view type, const Fields& fields) override {
        // The fields come as a function that writes JSON, so they are written out and parsed back
        // to be read by name.
        if (type != "catch" || !fields) return;
        engine::JsonWriter w;
        w.BeginObject();
        fields(w);
        w.EndObject();
        engine::JsonDocument doc;
        std::string error;
        if (!doc.Parse(w.Text(), error)) return;
        const engine::JsonNode root = doc.Root();
        // The first catch of the player that names a catcher stands; later ones are ignored.
        if (root.Member("whom").AsString() != "Player" || !catcher.empty()) return;
        catcher = root.Member("who").AsString();
        by = root.Member("by").AsString();
    }
    std::string catcher, by;
};

// Nine significant digits tell any two different floats apart, so positions that differ only in
// the last bit also read differently in the error.
std::string Where(engine::Vec3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

}  // namespace

// Counts the elements in use, not the spare capacity of the vectors.
size_t CatchReplay::Bytes() const {
    size_t bytes = sizeof(CatchReplay) + frames.size() * sizeof(uint64_t) + times.size() * sizeof(double);
    for (const ReplayTrack& t : tracks)
        bytes += sizeof t + t.who.size() + t.positions.size() * sizeof(engine::Vec3) + t.yaws.size() * sizeof(float);
    for (const ReplayCone& c : cone) bytes += sizeof c + c.points.size() * sizeof(engine::Vec3);
    return bytes;
}

MatchStanding WhereTheMatchStands(engine::World& world) {
    MatchStanding s;
    // Inside a frame the counter already names the frame being played, so a call made during frame
    // 500 records 499, the last one completed.
    s.frame = world.GetTime().frame - (world.InFrame() ? 1 : 0);
    // Keyed by name, so the characters need distinct names: two alike would share one entry, and
    // the count check in Conclude would refuse the replay.
    if (const GameManager* gm = GameManager::Instance(world).Get())
        for (const NPCController* c : Characters(*gm)) s.positions[match_trace::NameOf(c)] = c->GetTransform().Position();
    return s;
}

CatchReplayKind CatchReplayOffered(engine::World& world) {
    const GameManager* gm = GameManager::Instance(world).Get();
    if (!gm || gm->GameStatus() != GameState::ENDGAME) return CatchReplayKind::None;
    const PlayerController* player = gm->PlayerCtrl().Get();
    if (gm->GameplayMode() == GameMode::HIDER)
        return player && player->Npcstatus() == NPCStatus::DIE ? CatchReplayKind::Caught : CatchReplayKind::None;
    // A seeking player's match that ended with time still on the clock offers nothing.
    if (gm->GameplayMode() != GameMode::SEEKER || gm->TimeGamePlay() > 0) return CatchReplayKind::None;
    for (const auto& hider : gm->ListHiderCtrl)
        if (hider && hider->Npcstatus() != NPCStatus::DIE) return CatchReplayKind::TimeUp;
    return CatchReplayKind::None;
}

// The match played again, and what is taken from it as it plays.
struct CatchReplayPreparation::Run {
    explicit Run(engine::World& world) : rerun(world) { rerun.SetTrace(&watch); }
    CatchWatch watch;
    engine::SceneRerun rerun;  // after the watch: its world traces to it until it goes
    std::deque<Sample> window;  // the samples of the last `seconds` before the end
    std::vector<std::string> names;  // of the cast, in sample order
    std::vector<std::string> hidersLeft;
    uint64_t endFrame = 0;
};

// Plays nothing yet. Each refusal sets both `error_` and `done_`, so that Advance returns at once
// and Finish reports the reason.
CatchReplayPreparation::CatchReplayPreparation(engine::World& world, double seconds, const MatchStanding* standing)
    : world_(world), seconds_(seconds) {
    result_.kind = CatchReplayOffered(world);
    if (result_.kind == CatchReplayKind::None) {
        error_ = "the match did not end with the player caught or with hiders left when the clock ran out";
        done_ = true;
        return;
    }
    const engine::SceneRecorder* recorder = engine::SceneRecorder::Of(world);
    if (!recorder || recorder->Recording().Frames() == 0) {
        error_ = "the match was not recorded";
        done_ = true;
        return;
    }
    target_ = standing ? *standing : WhereTheMatchStands(world);
    const uint64_t loadFrame = recorder->Recording().time.frame;
    // The first test keeps the unsigned subtraction from wrapping round. With a load frame of 100
    // and 50 recorded frames, targets 100 to 150 pass, which gives 0 to 50 frames to play.
    if (target_.frame < loadFrame || target_.frame - loadFrame > recorder->Recording().Frames()) {
        error_ = "frame " + std::to_string(target_.frame) + " is not one of the recorded scene's";
        done_ = true;
        return;
    }
    frames_ = static_cast<size_t>(target_.frame - loadFrame);
    cost_.recordingBytes = recorder->Recording().Bytes();
}

// Defined here because destroying `run_` needs the complete Run type, which the header only
// declares.
CatchReplayPreparation::~CatchReplayPreparation() = default;

bool CatchReplayPreparation::Advance(double wallSeconds) {
    if (done_) return true;
    using Clock = std::chrono::steady_clock;
    // Written as a negation so that NaN counts as unbounded too. Budgets of an hour or more,
    // infinity among them, never reach the duration cast, which could not hold them.
    const bool unbounded = !(wallSeconds < 3600);
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(unbounded ? 0.0 : wallSeconds));
    if (!run_) {
        run_ = std::make_unique<Run>(world_);
        if (!run_->rerun.Start(error_)) {
            run_.reset();
            done_ = true;
            return true;
        }
    }
    Run& r = *run_;
    engine::World& again = r.rerun.GetWorld();
    std::vector<const NPCController*> cast;
    do {
        // The count is tested first, so the second world is never stepped past the target. A step
        // that fails also ends in Conclude, which notices the frame falling short.
        if (r.rerun.FramesPlayed() >= frames_ || !r.rerun.StepFrame()) {
            Conclude();
            return true;
        }
        const GameManager* gm = GameManager::Instance(again).Get();
        // Once the end is seen, the frames up to the target are still played, for the comparison
        // of positions, but no longer sampled. `continue` goes to the loop's condition, so the
        // time budget still holds.
        if (!gm || r.endFrame) continue;
        cast = Characters(*gm);
        Sample next;
        // A sample that has grown too old is recycled for the new one, sparing its allocations.
        // With 4 seconds kept and the clock at 10, a front sample at 5.98 is reused and one at 6
        // stays; the small tolerance protects that edge from rounding.
        if (!r.window.empty() && r.window.front().time < again.GetTime().gameTime - seconds_ - 1e-6) {
            next = std::move(r.window.front());
            r.window.pop_front();
        }
        TakeSample(again, cast, next);
        r.window.push_back(std::move(next));
        // Tested after the sample is stored, so the frame in which the match ended is the last one
        // in the window.
        if (gm->GameStatus() != GameState::ENDGAME) continue;
        r.endFrame = again.GetTime().frame;
        // Conclude uses a name's index here to look into every sample of the window, which relies
        // on the cast keeping its order and size throughout it.
        for (const NPCController* c : cast) r.names.push_back(match_trace::NameOf(c));
        for (const auto& hider : gm->ListHiderCtrl)
            if (hider && hider->Npcstatus() != NPCStatus::DIE) r.hidersLeft.push_back(match_trace::NameOf(hider.Get()));
    } while (unbounded || Clock::now() < until);
    return false;
}

bool CatchReplayPreparation::Finish(CatchReplay& out, std::string& error, CatchReplayCost* cost) {
    // An infinite budget makes Advance return only when done. If it is done already this costs
    // nothing, so Finish may be called again.
    Advance(std::numeric_limits<double>::infinity());
    if (cost) *cost = cost_;
    if (!error_.empty()) {
        out = CatchReplay{};
        error = error_;
        return false;
    }
    out = result_;
    return true;
}

// The match played again has played its frames: it must stand where the match
// stands, and then its last seconds are the replay.
void CatchReplayPreparation::Conclude() {
    done_ = true;
    // Advance still holds references into this run, so it must return straight after calling
    // Conclude.
    const std::unique_ptr<Run> run = std::move(run_);  // goes at the end, with its world
    engine::World& again = run->rerun.GetWorld();
    cost_.framesPlayed = run->rerun.FramesPlayed();
    const uint64_t lastFrame = target_.frame;
    const GameManager* gm = GameManager::Instance(again).Get();
    if (!gm || again.GetTime().frame != lastFrame) {
        error_ = "the match played again stopped at frame " + std::to_string(again.GetTime().frame) + ", not " +
                 std::to_string(lastFrame);
        return;
    }
    const std::vector<const NPCController*> cast = Characters(*gm);
    // With equal counts, finding each replayed name in the target also proves that the match has
    // no character the replay lacks.
    if (target_.positions.size() != cast.size()) {
        error_ = "the match played again has " + std::to_string(cast.size()) + " characters, the match " +
                 std::to_string(target_.positions.size());
        return;
    }
    for (const NPCController* c : cast) {
        const std::string who = match_trace::NameOf(c);
        const auto it = target_.positions.find(who);
        const engine::Vec3 p = c->GetTransform().Position();
        if (it == target_.positions.end() || it->second != p) {
            error_ = "the match played again went another way: at frame " + std::to_string(lastFrame) + " " + who +
                     " stands at " + Where(p) +
                     (it == target_.positions.end() ? std::string(", but the match has no such character")
                                                    : ", but in the match at " + Where(it->second));
            return;
        }
    }
    if (!run->endFrame) {
        error_ = "the match played again did not end";
        return;
    }

    CatchReplay& out = result_;
    out.endFrame = run->endFrame;
    out.catcher = run->watch.catcher;
    out.by = run->watch.by;
    std::vector<std::string> shown = {"Player"};
    if (out.kind == CatchReplayKind::Caught && !out.catcher.empty()) shown.push_back(out.catcher);
    if (out.kind == CatchReplayKind::TimeUp) shown.insert(shown.end(), run->hidersLeft.begin(), run->hidersLeft.end());
    // If no catcher was heard of, this name is empty and matches no one: the replay then has the
    // player's track alone and cones that are not shown.
    const std::string coneOf = out.kind == CatchReplayKind::Caught ? out.catcher : "Player";
    for (const std::string& who : shown) {
        ReplayTrack track;
        track.who = who;
        track.isPlayer = who == "Player";
        track.isSeeker = who == coneOf;
        out.tracks.push_back(std::move(track));
    }
    const std::vector<std::string>& names = run->names;
    auto indexOf = [&](const std::string& who) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == who) return static_cast<int>(i);
        return -1;
    };
    const int coneIndex = indexOf(coneOf);
    // Frames, times, cones and each track's positions and yaws grow together, one entry a sample,
    // so that one index serves them all. A name that is not found gets the origin and a yaw of
    // zero to keep the lengths equal.
    for (const Sample& s : run->window) {
        out.frames.push_back(s.frame);
        out.times.push_back(s.time);
        for (ReplayTrack& t : out.tracks) {
            const int i = indexOf(t.who);
            t.positions.push_back(i >= 0 ? s.positions[static_cast<size_t>(i)] : engine::Vec3{0, 0, 0});
            t.yaws.push_back(i >= 0 ? s.yaws[static_cast<size_t>(i)] : 0.0f);
        }
        out.cone.push_back(coneIndex >= 0 ? s.cones[static_cast<size_t>(coneIndex)] : ReplayCone{});
    }
}

bool PrepareCatchReplay(engine::World& world, CatchReplay& out, std::string& error, double seconds,
                        CatchReplayCost* cost, const MatchStanding* standing) {
    CatchReplayPreparation preparation(world, seconds, standing);
    return preparation.Finish(out, error, cost);
}
