#include "game/autopilot/match_sim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json_writer.h"
#include "engine/core/trace_sink.h"
#include "engine/core/world.h"
#include "engine/host/host_session.h"
#include "engine/host/systems.h"
#include "engine/host/trace.h"
#include "engine/io/json_node.h"
#include "game/autopilot/match_driver.h"
#include "game/autopilot/sim_watch.h"
#include "game/match/game_manager.h"

namespace {

uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

uint64_t SimMatchSeed(uint64_t runSeed, int level, GameMode mode, int index) {
    uint64_t x = SplitMix(runSeed);
    x = SplitMix(x ^ static_cast<uint64_t>(level + 1) * 0x100000001b3ULL);
    x = SplitMix(x ^ static_cast<uint64_t>(mode));
    return SplitMix(x ^ static_cast<uint64_t>(index)) & 0x7fffffffffffffffULL;  // the trace writes seeds signed
}

SimMatchResult PlaySimMatch(const SimMatchPlan& plan) {
    SimMatchResult r;
    engine::HostSession session;
    engine::SessionOptions options;
    options.contentRoot = plan.contentRoot;
    if (!session.Open(options, r.error)) return r;
    if (std::string why = session.CheckLevel(plan.level); !why.empty()) {
        r.error = why;
        return r;
    }
    engine::World world;
    engine::SystemOptions systems;
    systems.adSettings = session.Ads();
    engine::InstallSystems(world, session.Settings(), systems);
    world.GetRandom().Seed(plan.seed);
    world.SetSceneSource(&session.Loader());

    // The sink is the process's: one match at a time in a process.
    engine::Trace whole(nullptr);
    whole.Attach(world);
    SimEventWatch events(world, whole);
    engine::SetActiveTrace(&events);
    if (!world.LoadSceneNow(plan.level, &r.error)) {
        engine::SetActiveTrace(nullptr);
        r.error = "cannot load the level: " + r.error;
        return r;
    }
    MatchDriver driver(world, plan.mode, 1, plan.seed);
    SimHiderWatch hiders;
    SimSwimWatch water;
    bool clockOut = false;
    while (!driver.Finished() && world.GetTime().gameTime <= driver.TimeLimit()) {
        driver.BeforeFrame(world);
        world.RunFrame(engine::Time::kDefaultFrameTime);
        if (const GameManager* gm = GameManager::Instance().Get()) {
            hiders.Frame(world, *gm, r);
            water.Frame(world, *gm, r);
            if (gm->GameStatus() == GameState::ENDGAME && driver.Results().empty() && !clockOut)
                clockOut = gm->TimeGamePlay() <= 0;
        }
        if (plan.afterFrame && !plan.afterFrame(world)) break;
        if (!driver.Failure().empty()) {
            r.error = driver.Failure();  // a level that can never end a match: no use waiting for the time limit
            break;
        }
    }
    engine::SetActiveTrace(nullptr);
    whole.Detach();
    r.traceHash = engine::kTraceHashStart;
    for (const std::string& line : whole.Lines()) r.traceHash = engine::HashTraceText(line + "\n", r.traceHash);
    if (!driver.Results().empty()) {
        const MatchDriver::Result& m = driver.Results().front();
        r.ended = true;
        r.isWin = m.isWin;
        r.stars = m.stars;
        r.seconds = m.seconds;
        r.byClock = clockOut;
    }
    events.Fill(r);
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
        .Member("traceHash", engine::TraceHashText(r.traceHash));
    WriteSpots(w, "caughtAt", r.caughtAt);
    WriteSpots(w, "restAt", r.restAt);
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
        r.afterEnd < 0 || r.dryFrames < 0 ||
        !ReadSpots(n.Member("caughtAt"), r.caughtAt) || !ReadSpots(n.Member("restAt"), r.restAt)) {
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
