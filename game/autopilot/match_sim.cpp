#include "game/autopilot/match_sim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json_writer.h"
#include "engine/core/log.h"
#include "engine/core/trace_sink.h"
#include "engine/core/world.h"
#include "engine/host/host_session.h"
#include "engine/host/systems.h"
#include "engine/host/trace.h"
#include "engine/io/json_node.h"
#include "engine/render/camera.h"
#include "game/autopilot/match_driver.h"
#include "game/characters/camera_manager.h"
#include "game/characters/player_controller.h"
#include "game/characters/player_framing.h"
#include "game/autopilot/sim_watch.h"
#include "game/match/game_manager.h"

namespace {

uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Projects the player through the level's camera once a frame, at each window
// shape, from the start screen until the end screen opens. A frame without a
// camera or a player to see counts as a frame the player is not framed.
void WatchFraming(engine::World& world, const GameManager& gm, bool endScreenUp, SimMatchResult& r) {
    const GameState state = gm.GameStatus();
    if (endScreenUp || (state != GameState::READY && state != GameState::START && state != GameState::ENDGAME)) return;
    const CameraManager* rig = CameraManager::Instance(world).Get();
    const engine::Camera* camera = rig ? rig->MainCamera().Get() : nullptr;
    const PlayerController* player = gm.PlayerCtrl().Get();
    static_assert(std::size(kFramingScreens) == kFramingShapes);
    for (int i = 0; i < kFramingShapes; ++i) {
        FramingTally& t = r.framing[i];
        ++t.frames;
        if (!camera || !player) continue;
        const PlayerInPicture seen = ProjectPlayer(*camera, player->Object(), kFramingScreens[i].Aspect());
        if (!seen.ahead) continue;
        t.inside += seen.Inside();
        const bool first = t.frames == 1;
        t.left = first ? seen.lo.x : std::min(t.left, seen.lo.x);
        t.right = first ? seen.hi.x : std::max(t.right, seen.hi.x);
        t.bottom = first ? seen.lo.y : std::min(t.bottom, seen.lo.y);
        t.top = first ? seen.hi.y : std::max(t.top, seen.hi.y);
    }
}

}  // namespace

bool SimHashCountsLine(const std::string& line) {
    static constexpr std::string_view kLeftOut[] = {"object_created", "object_destroyed", "audio", "sound", "message"};
    constexpr std::string_view key = "\"event\":\"";
    const size_t at = line.find(key);
    if (at == std::string::npos) return true;
    const size_t from = at + key.size();
    const size_t to = line.find('"', from);
    const std::string_view event = std::string_view(line).substr(from, to == std::string::npos ? 0 : to - from);
    for (std::string_view out : kLeftOut)
        if (event == out) return false;
    return true;
}

void FramingTally::Add(const FramingTally& o) {
    if (o.frames == 0) return;
    const bool first = frames == 0;
    left = first ? o.left : std::min(left, o.left);
    right = first ? o.right : std::max(right, o.right);
    bottom = first ? o.bottom : std::min(bottom, o.bottom);
    top = first ? o.top : std::max(top, o.top);
    frames += o.frames;
    inside += o.inside;
}

uint64_t SimMatchSeed(uint64_t runSeed, int level, GameMode mode, int index) {
    uint64_t x = SplitMix(runSeed);
    x = SplitMix(x ^ static_cast<uint64_t>(level + 1) * 0x100000001b3ULL);
    x = SplitMix(x ^ static_cast<uint64_t>(mode));
    return SplitMix(x ^ static_cast<uint64_t>(index)) & 0x7fffffffffffffffULL;  // 63 bits: the seeds of runs made before seeds were written unsigned
}

namespace {

void PlayInto(const SimMatchPlan& plan, SimMatchResult& r) {
    engine::HostSession session;
    engine::SessionOptions options;
    options.contentRoot = plan.contentRoot;
    if (!session.Open(options, r.error)) return;
    if (std::string why = session.CheckLevel(plan.level); !why.empty()) {
        r.error = why;
        return;
    }
    engine::World world;
    engine::SystemOptions systems;
    systems.adSettings = session.Ads();
    engine::InstallSystems(world, session.Settings(), systems);
    engine::InstallPreferences(world, &session.SavedData());
    world.GetRandom().Seed(plan.seed);
    world.SetSceneSource(&session.Loader());

    engine::Trace whole(nullptr);
    whole.Attach(world);
    SimEventWatch events(world, whole);
    world.SetTrace(&events);
    if (!world.LoadSceneNow(plan.level, &r.error)) {
        world.SetTrace(nullptr);
        r.error = "cannot load the level: " + r.error;
        return;
    }
    MatchDriver driver(world, plan.mode, 1, plan.seed);
    SimHiderWatch hiders;
    SimSwimWatch water;
    bool clockOut = false;
    while (!driver.Finished() && world.GetTime().gameTime <= driver.TimeLimit()) {
        driver.BeforeFrame(world);
        world.RunFrame(engine::Time::kDefaultFrameTime);
        if (const GameManager* gm = GameManager::Instance(world).Get()) {
            hiders.Frame(world, *gm, r);
            water.Frame(world, *gm, r);
            WatchFraming(world, *gm, !driver.Results().empty(), r);
            if (gm->GameStatus() == GameState::ENDGAME && driver.Results().empty() && !clockOut)
                clockOut = gm->TimeGamePlay() <= 0;
        }
        if (plan.afterFrame && !plan.afterFrame(world)) break;
        if (!driver.Failure().empty()) {
            r.error = driver.Failure();  // a level that can never end a match: no use waiting for the time limit
            break;
        }
    }
    world.SetTrace(nullptr);
    whole.Detach();
    r.traceHash = engine::kTraceHashStart;
    for (const std::string& line : whole.Lines())
        if (SimHashCountsLine(line)) r.traceHash = engine::HashTraceText(line + "\n", r.traceHash);
    if (!driver.Results().empty()) {
        const MatchDriver::Result& m = driver.Results().front();
        r.ended = true;
        r.isWin = m.isWin;
        r.stars = m.stars;
        r.seconds = m.seconds;
        r.byClock = clockOut;
    }
    events.Fill(r);
}

}  // namespace

SimMatchResult PlaySimMatch(const SimMatchPlan& plan) {
    SimMatchResult r;
    const engine::ErrorTally tally;
    PlayInto(plan, r);
    r.logged = {tally.Errors(), tally.Warnings(), tally.FirstError(), tally.FirstWarning()};
    return r;
}

// ---- results as lines ----

namespace {

void WriteSpots(engine::JsonWriter& w, const char* key, const std::vector<SimSpot>& spots) {
    w.Key(key).BeginArray();
    for (const SimSpot& s : spots) w.BeginArray().Float(s.x).Float(s.z).EndArray();
    w.EndArray();
}

bool ReadSpots(engine::JsonNode n, std::vector<SimSpot>& spots) {
    if (!n.IsArray()) return false;
    for (size_t i = 0; i < n.Size(); ++i) {
        const engine::JsonNode p = n.At(i);
        if (!p.IsArray() || p.Size() != 2 || !p.At(0).IsNumber() || !p.At(1).IsNumber()) return false;
        spots.push_back({static_cast<float>(p.At(0).AsDouble()), static_cast<float>(p.At(1).AsDouble())});
    }
    return true;
}

bool ReadFraming(engine::JsonNode n, FramingTally (&framing)[kFramingShapes]) {
    if (!n.IsArray() || n.Size() != kFramingShapes) return false;
    for (size_t i = 0; i < n.Size(); ++i) {
        const engine::JsonNode t = n.At(i);
        if (!t.IsArray() || t.Size() != 6) return false;
        for (size_t k = 0; k < 6; ++k)
            if (!t.At(k).IsNumber()) return false;
        FramingTally& f = framing[i];
        f.frames = static_cast<int>(t.At(0).AsDouble());
        f.inside = static_cast<int>(t.At(1).AsDouble());
        f.left = static_cast<float>(t.At(2).AsDouble());
        f.right = static_cast<float>(t.At(3).AsDouble());
        f.bottom = static_cast<float>(t.At(4).AsDouble());
        f.top = static_cast<float>(t.At(5).AsDouble());
        if (f.frames < 0 || f.inside < 0 || f.inside > f.frames) return false;
    }
    return true;
}

}  // namespace

std::string SimResultLine(const SimMatchResult& r) {
    engine::JsonWriter w;
    w.BeginObject()
        .Member("ended", r.ended)
        .Member("error", r.error)
        .Member("isWin", r.isWin)
        .Member("stars", r.stars)
        .Member("seconds", r.seconds)
        .Member("byClock", r.byClock)
        .Member("touch", r.touchCatches)
        .Member("sight", r.sightCatches)
        .Member("frees", r.frees)
        .Member("firstCatch", r.firstCatch)
        .Member("afterEnd", r.afterEnd)
        .Member("dryFrames", r.dryFrames)
        .Member("traceHash", engine::TraceHashText(r.traceHash))
        .Member("errors", r.logged.errors)
        .Member("warnings", r.logged.warnings)
        .Member("firstError", r.logged.firstError)
        .Member("firstWarning", r.logged.firstWarning);
    WriteSpots(w, "caughtAt", r.caughtAt);
    WriteSpots(w, "restAt", r.restAt);
    w.Key("framing").BeginArray();
    for (const FramingTally& t : r.framing)
        w.BeginArray().Int(t.frames).Int(t.inside).Float(t.left).Float(t.right).Float(t.bottom).Float(t.top).EndArray();
    w.EndArray();
    w.EndObject();
    return w.Take();
}

bool ParseSimResultLine(std::string_view line, SimMatchResult& r, std::string& error) {
    engine::JsonDocument doc;
    if (!doc.Parse(line, error)) return false;
    const engine::JsonNode n = doc.Root();
    auto number = [&](const char* key) { return n.Member(key).IsNumber() ? n.Member(key).AsDouble() : -1.0; };
    r = SimMatchResult{};
    r.ended = n.Member("ended").IsBool() && n.Member("ended").AsBool();
    r.error = n.Member("error").IsString() ? n.Member("error").AsString() : "";
    r.isWin = n.Member("isWin").IsBool() && n.Member("isWin").AsBool();
    r.byClock = n.Member("byClock").IsBool() && n.Member("byClock").AsBool();
    r.stars = static_cast<int>(number("stars"));
    r.seconds = number("seconds");
    r.touchCatches = static_cast<int>(number("touch"));
    r.sightCatches = static_cast<int>(number("sight"));
    r.frees = static_cast<int>(number("frees"));
    r.logged.errors = static_cast<int>(number("errors"));
    r.logged.warnings = static_cast<int>(number("warnings"));
    r.logged.firstError = n.Member("firstError").IsString() ? n.Member("firstError").AsString() : "";
    r.logged.firstWarning = n.Member("firstWarning").IsString() ? n.Member("firstWarning").AsString() : "";
    r.firstCatch = n.Member("firstCatch").IsNumber() ? n.Member("firstCatch").AsDouble() : -2;
    r.afterEnd = static_cast<int>(number("afterEnd"));
    r.dryFrames = static_cast<int>(number("dryFrames"));
    const engine::JsonNode hash = n.Member("traceHash");
    char* hashEnd = nullptr;
    const std::string hashText = hash.IsString() ? hash.AsString() : "";
    r.traceHash = std::strtoull(hashText.c_str(), &hashEnd, 16);
    if (hashText.size() != 16 || hashEnd != hashText.c_str() + hashText.size()) {
        error = "a match result line without a 16-digit traceHash";
        return false;
    }
    if (r.stars < 0 || r.stars > 3 || r.seconds < 0 || r.touchCatches < 0 || r.sightCatches < 0 || r.frees < 0 || r.firstCatch < -1 ||
        r.afterEnd < 0 || r.dryFrames < 0 || r.logged.errors < 0 || r.logged.warnings < 0 ||
        !ReadSpots(n.Member("caughtAt"), r.caughtAt) || !ReadSpots(n.Member("restAt"), r.restAt) ||
        !ReadFraming(n.Member("framing"), r.framing)) {
        error = "a match result line with missing or bad fields";
        return false;
    }
    return true;
}

SimSummary SummariseSims(const std::vector<SimMatchResult>& results) {
    SimSummary s;
    double sum = 0, squares = 0;
    int ended = 0;
    std::vector<double> firstCatches;
    s.traceHash = engine::kTraceHashStart;
    for (const SimMatchResult& r : results) {
        ++s.matches;
        s.traceHash = engine::HashTraceText(engine::TraceHashText(r.traceHash), s.traceHash);
        s.touchCatches += r.touchCatches;
        s.sightCatches += r.sightCatches;
        s.frees += r.frees;
        for (int i = 0; i < kFramingShapes; ++i) s.framing[i].Add(r.framing[i]);
        s.afterEnd += r.afterEnd;
        s.dryFrames += r.dryFrames;
        if (r.firstCatch >= 0) {
            firstCatches.push_back(r.firstCatch);
            s.firstSecondCatches += r.firstCatch <= kInstantCatchSeconds;
        }
        if (!r.ended) {
            ++s.notEnded;
            continue;
        }
        ++ended;
        s.wins += r.isWin;
        s.byClock += r.byClock;
        ++s.stars[std::clamp(r.stars, 0, 3)];
        sum += r.seconds;
        squares += r.seconds * r.seconds;
    }
    if (ended > 0) {
        s.meanSeconds = sum / ended;
        s.sdSeconds = std::sqrt(std::max(0.0, squares / ended - s.meanSeconds * s.meanSeconds));
    }
    s.withCatch = static_cast<int>(firstCatches.size());
    if (!firstCatches.empty()) {
        std::sort(firstCatches.begin(), firstCatches.end());
        const size_t n = firstCatches.size();
        s.firstCatchMedian = n % 2 ? firstCatches[n / 2] : (firstCatches[n / 2 - 1] + firstCatches[n / 2]) / 2;
        // The nearest rank: the time a tenth of the matches had their first catch by.
        s.firstCatchP10 = firstCatches[static_cast<size_t>(std::ceil(0.1 * static_cast<double>(n))) - 1];
    }
    return s;
}
