// Whole matches on the first level, played by the autopilot in both modes,
// checked frame by frame and through their trace against the rules of the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/host/trace.h"
#include "game/autopilot/match_driver.h"
#include "tests/support/match_world.h"

namespace {

using Json = nlohmann::json;

// What a run leaves behind once its world is gone, which is why it holds copies and no pointers
// into the game. The results and the travel have one entry per match, in the order played.
struct Played {
    std::vector<std::string> lines;
    std::vector<MatchResult> results;
    std::vector<std::string> frameFaults;  // broken rules seen while playing
    std::vector<float> playerTravel;        // per match: farthest the player got from where START found it
};

// Nobody may move before being let go: characters before the start of the
// match, seekers before the end of the head start, the player before START.
class StillnessWatch {
public:
    void Check(GameManager& gm, std::vector<std::string>& faults, int frame) {
        auto check = [&](NPCController& c, bool released) {
            const engine::Vec3 p = c.GetTransform().Position();
            // An emplace does not overwrite, so the place where a character was first seen stays
            // the reference. Slow drift adds up: at 5 mm a frame, the 2 cm limit is passed by the
            // fifth frame.
            auto [it, fresh] = rest_.emplace(&c, p);
            if (released) {
                // Once let go, a character is never watched again, even if a later frame would
                // count it as not released.
                rest_.erase(it);
                done_.push_back(&c);
                return;
            }
            if (fresh || std::find(done_.begin(), done_.end(), &c) != done_.end()) return;
            // Only the ground plane counts, so a change in height is not taken for walking.
            if (std::hypot(p.x - it->second.x, p.z - it->second.z) > 0.02f)
                faults.push_back("frame " + std::to_string(frame) + ": " + c.Object().Name() + " moved before release");
        };
        for (auto& c : gm.ListNPCCtrl) {
            const bool seeker = std::find(gm.ListSeekerCtrl.begin(), gm.ListSeekerCtrl.end(), c) != gm.ListSeekerCtrl.end();
            const bool started = gm.GameplayMode() != GameMode::NONE;
            // Hiders are let go as soon as a mode is chosen. A seeker has to wait until it also
            // has the role SEEKER, which it gets when the head start is over.
            check(*c, started && (!seeker || c->NpcMode() == NPCMode::SEEKER));
        }
        if (gm.PlayerCtrl()) check(*gm.PlayerCtrl(), gm.GameStatus() == GameState::START);
    }

private:
    // Keyed by address, so the entries mean something only while their level is loaded. Play
    // starts a new watch for each new GameManager.
    std::map<NPCController*, engine::Vec3> rest_;
    std::vector<NPCController*> done_;
};

// Plays a run of matches in one world and gathers the trace, the driver's results and the faults
// seen on the way. The loop ends when the driver is done or its time limit is reached, so a stuck
// match shows up as too few results.
Played Play(GameMode mode, int matches, uint64_t seed) {
    test::TestWorld t(test::ShippedContentRoot());
    Played out;
    engine::Trace trace(nullptr);
    trace.Attach(t.world());
    // Set before the level loads, because Matches needs the first scene load in the trace to open
    // the first match.
    t.world().SetTrace(&trace);
    // Seeded before the level loads, so that random draws made while loading also follow from the
    // seed.
    t.world().GetRandom().Seed(seed);
    t.LoadLevel(0);
    MatchDriver driver(t.world(), mode, matches, seed);
    StillnessWatch watch;
    GameManager* lastGm = nullptr;
    engine::Vec3 playerAtStart{0, 0, 0};
    bool playerStarted = false;
    while (!driver.Finished() && t.world().GetTime().gameTime < driver.TimeLimit()) {
        driver.BeforeFrame(t.world());
        t.Step();
        GameManager* gm = GameManager::Instance(t.world()).Get();
        if (!gm) continue;
        if (gm != lastGm) {  // a fresh level: a fresh watch
            lastGm = gm;
            watch = StillnessWatch{};
            playerStarted = false;
        }
        if (gm->GameStatus() == GameState::START && gm->PlayerCtrl()) {
            const engine::Vec3 p = gm->PlayerCtrl()->GetTransform().Position();
            if (!playerStarted) {
                playerStarted = true;
                playerAtStart = p;
                // Opens this match's entry on its first START frame. The update below writes to
                // the last entry and relies on it being there.
                out.playerTravel.push_back(0);
            }
            // Keeps the farthest distance, not the path walked: 5 m out and back again stays 5.
            out.playerTravel.back() =
                std::max(out.playerTravel.back(), std::hypot(p.x - playerAtStart.x, p.z - playerAtStart.z));
        }
        const int frame = static_cast<int>(t.world().GetTime().frame);
        int caught = 0;
        // Counts the caught hiders afresh each frame, so a count that is wrong for a single frame
        // is noticed.
        for (auto& h : gm->ListHiderCtrl) caught += h->Npcstatus() == NPCStatus::DIE;
        if (caught != gm->CountNPCIsDie())
            out.frameFaults.push_back("frame " + std::to_string(frame) + ": " + std::to_string(caught) +
                                      " hiders caught, CountNPCIsDie " + std::to_string(gm->CountNPCIsDie()));
        if (gm->GameStatus() != GameState::ENDGAME) watch.Check(*gm, out.frameFaults, frame);
    }
    // The trace is a local that dies before the world, so the world has to let go of it first.
    t.world().SetTrace(nullptr);
    trace.Detach();
    out.lines = trace.Lines();
    out.results = driver.Results();
    return out;
}

// One match's events, split at each scene load.
std::vector<std::vector<Json>> Matches(const std::vector<std::string>& lines) {
    std::vector<std::vector<Json>> matches;
    for (const std::string& line : lines) {
        Json e = Json::parse(line);
        // The scene load is the first event of its own match. Anything traced before the first
        // load belongs to no match and is dropped.
        if (e["event"] == "scene_loaded") matches.emplace_back();
        if (!matches.empty()) matches.back().push_back(std::move(e));
    }
    return matches;
}

// A match setting of the first level, as its file gives it.
int LevelSetting(const char* name) {
    // Read from the level file, so the expected numbers follow when the level is changed. The
    // setting is looked up in the object's first component, where the game manager has to stay.
    std::ifstream in(test::SourcePath("content/levels/backyard.json"));
    const Json level = Json::parse(in);
    for (const Json& o : level["objects"])
        if (o.value("name", "") == "GameManager") return o["components"][0][name];
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // 0 handed back.
    ADD_FAILURE() << "the first level has no GameManager";
    return 0;
}

class MatchScenario : public ::testing::TestWithParam<GameMode> {};

// Replays each match's trace in order, keeping every character's latest role and status, so each
// catch or free is judged by how things stood at that moment. The totals are then held against the
// driver's own results.
TEST_P(MatchScenario, FollowsTheRulesFromTheStartScreenToTheEndScreen) {
    const GameMode mode = GetParam();
    constexpr int kMatches = 3;
    const Played played = Play(mode, kMatches, 41);
    // Must stop the test when it fails, since the results are indexed by match further down.
    ASSERT_EQ(played.results.size(), static_cast<size_t>(kMatches)) << "the matches did not all end";
    for (const std::string& fault : played.frameFaults) ADD_FAILURE() << fault;

    const auto matches = Matches(played.lines);
    ASSERT_EQ(matches.size(), static_cast<size_t>(kMatches));
    ASSERT_EQ(played.playerTravel.size(), static_cast<size_t>(kMatches));
    for (size_t m = 0; m < matches.size(); ++m) {
        SCOPED_TRACE("match " + std::to_string(m + 1));
        std::map<std::string, std::string> role, status;
        double endedAt = -1, endScreenAt = -1;
        int catches = 0;
        Json result;
        for (const Json& e : matches[m]) {
            const std::string event = e["event"];
            if (event == "role") role[e["who"]] = e["value"];
            if (event == "status") status[e["who"]] = e["value"];
            if (event == "catch" && endedAt < 0) {
                ++catches;
                EXPECT_EQ(role[e["who"]], "SEEKER") << e.dump();
                EXPECT_EQ(role[e["whom"]], "HIDER") << e.dump();
                // Relies on a catch being traced before the DIE it causes; the other way round,
                // every catch would look like a second one.
                EXPECT_NE(status[e["whom"]], "DIE") << e.dump();
                EXPECT_NE(status[e["whom"]], "REVIVAL") << e.dump();
            }
            if (event == "free" && endedAt < 0) {
                EXPECT_EQ(role[e["who"]], "HIDER") << e.dump();
                EXPECT_EQ(status[e["whom"]], "DIE") << e.dump();
            }
            if (event == "state" && e["value"] == "ENDGAME") endedAt = e["time"];
            if (event == "result") result = e;
            if (event == "screen" && e["screen"] == "endgame" && e["shown"] == true) endScreenAt = e["time"];
        }
        ASSERT_GE(endedAt, 0);
        // The tolerance is little more than one frame. If the screen never showed, its time is
        // still -1 and the difference is negative, so that fails here as well.
        EXPECT_NEAR(endScreenAt - endedAt, 4.0, 0.02);

        // Roles as the draw gives them: 8 AI characters, the level's number of seekers, the player
        // in one of the teams.
        const int countSeeker = LevelSetting("_countSeeker");
        int seekers = 0, hiders = 0;
        // A role of NONE falls to the hiders' side of the choice but adds 0, so it counts for
        // neither team.
        for (const auto& [who, r] : role) (r == "SEEKER" ? seekers : hiders) += r != "NONE";
        EXPECT_EQ(role["Player"], mode == GameMode::HIDER ? "HIDER" : "SEEKER");
        EXPECT_EQ(seekers, countSeeker);
        EXPECT_EQ(hiders, 9 - countSeeker);
        const MatchResult& r = played.results[m];
        EXPECT_EQ(r.seekers, countSeeker);
        EXPECT_EQ(r.hiders, 9 - countSeeker);

        // The stars the rules give, and the screen that shows them.
        const int caught = r.caught;
        int stars = 0;
        if (r.teamWin != GameMode::NONE)
            stars = mode == GameMode::HIDER ? 3 : std::clamp(countSeeker + caught - 8 + 2, 0, 3);
        EXPECT_EQ(result["stars"], stars);
        EXPECT_EQ(r.stars, stars);
        // A match without a winning team has NONE here, which equals neither mode, so it must not
        // count as won.
        EXPECT_EQ(r.isWin, r.teamWin == mode);
        // A freed hider can be caught again, so there may be more catches than hiders caught at
        // the end, but not fewer.
        EXPECT_GE(catches, caught);
        // The autopilot plays: it runs after hiders or off to a hiding spot.
        EXPECT_GT(played.playerTravel[m], 3.0f) << "the player hardly left where the match started";
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, MatchScenario, ::testing::Values(GameMode::HIDER, GameMode::SEEKER),
                         [](const auto& row) { return std::string(engine::EnumText(row.param)); });

// Two matches are played so that the reload between them has to repeat as well.
TEST(MatchDeterminism, TheSameSeedPlaysTheSameTraceAndAnotherSeedAnother) {
    const Played a = Play(GameMode::SEEKER, 2, 99);
    const Played b = Play(GameMode::SEEKER, 2, 99);
    const Played c = Play(GameMode::SEEKER, 2, 100);
    // Without this, two empty traces would pass as equal.
    ASSERT_GT(a.lines.size(), 100u);
    // Compared as a plain truth value, so that a failure does not print both traces in full.
    EXPECT_TRUE(a.lines == b.lines);
    EXPECT_FALSE(a.lines == c.lines);
}

}  // namespace
