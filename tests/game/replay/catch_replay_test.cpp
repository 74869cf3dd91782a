// "See how": the match played again from its recording comes out as it was
// played, frame for frame, on shipped levels with the autopilot at the joystick,
// also for a match that is not the first of its world; and nothing of the
// replay reaches the match, its trace or its saved data.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/trace_sink.h"
#include "engine/host/scene_recording.h"
#include "engine/host/trace.h"
#include "engine/render/render_system.h"
#include "game/autopilot/match_driver.h"
#include "game/characters/player_controller.h"
#include "game/match/game_manager.h"
#include "game/match/match_trace.h"
#include "game/replay/catch_replay.h"
#include "game/replay/ui_catch_replay_controller.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/player_pref_manager.h"
#include "tests/support/test_world.h"

namespace {

// Where every character stood at the end of each frame of the match being played.
using Positions = std::map<std::string, engine::Vec3>;

Positions Standing(engine::World& world) {
    Positions p;
    const GameManager& gm = *GameManager::Instance(world);
    if (gm.PlayerCtrl()) p["Player"] = gm.PlayerCtrl()->GetTransform().Position();
    for (const auto& c : gm.ListNPCCtrl) p[match_trace::NameOf(c.Get())] = c->GetTransform().Position();
    return p;
}

// One autopilot match on a shipped level, up to its end screen.
void PlayToTheEndScreen(test::TestWorld& w, int level, GameMode mode, uint64_t seed) {
    w.world().GetRandom().Seed(seed);
    w.LoadLevel(level);
    MatchDriver driver(w.world(), mode, 1, seed);
    while (!driver.Finished() && w.world().GetTime().gameTime < driver.TimeLimit()) {
        driver.BeforeFrame(w.world());
        w.Step();
    }
}

struct Played {
    std::vector<CatchReplay> replays;  // of each match that offered one
    std::vector<CatchReplayKind> kinds;
    std::vector<MatchResult> results;
    std::vector<std::string> errors;
    int mismatches = 0;
};

// Plays `matches` matches with the autopilot (replay between them); at each end
// screen that offers one, prepares the replay and holds it against the frames
// as they were played.
Played PlayAndReplay(int level, GameMode mode, uint64_t seed, int matches) {
    Played out;
    test::TestWorld w(test::ShippedContentRoot());
    w.world().GetRandom().Seed(seed);
    w.LoadLevel(level);
    MatchDriver driver(w.world(), mode, matches, seed);
    std::map<uint64_t, Positions> live;
    size_t seen = 0;
    while (!driver.Finished() && w.world().GetTime().gameTime < driver.TimeLimit()) {
        driver.BeforeFrame(w.world());
        w.Step();
        if (GameManager::Instance(w.world())) live[w.world().GetTime().frame] = Standing(w.world());
        if (driver.Results().size() == seen) continue;
        seen = driver.Results().size();
        out.kinds.push_back(CatchReplayOffered(w.world()));
        if (out.kinds.back() == CatchReplayKind::None) continue;
        // Checked against where the match stood at its end screen, prepared a
        // while later (the AI plays on meanwhile) as a player pressing late would.
        const MatchStanding standing = WhereTheMatchStands(w.world());
        w.Step(90);
        CatchReplay replay;
        CatchReplayCost cost;
        std::string error;
        if (!PrepareCatchReplay(w.world(), replay, error, 4, &cost, &standing)) {
            out.errors.push_back(error);
            continue;
        }
        const uint64_t loaded = engine::SceneRecorder::Of(w.world())->Recording().time.frame;
        EXPECT_EQ(cost.framesPlayed, standing.frame - loaded) << "the frames spent on the end screen are not played";
        for (size_t i = 0; i < replay.Frames(); ++i)
            for (const ReplayTrack& t : replay.tracks)
                if (live[replay.frames[i]][t.who] != t.positions[i] && ++out.mismatches < 5)
                    ADD_FAILURE() << t.who << " at frame " << replay.frames[i] << " is not where the match had it";
        out.replays.push_back(std::move(replay));
    }
    EXPECT_TRUE(driver.Failure().empty()) << driver.Failure();
    out.results = driver.Results();
    return out;
}

TEST(CatchReplay, TheMatchPlayedAgainWalksWhereTheMatchWalkedFrameForFrame) {
    // Each case plays the first seed whose last match ends as it wants: the
    // outcome of a seed moves whenever play changes, the ending wanted does not.
    struct Case {
        const char* what;
        int level;
        GameMode mode;
        int matches;
        CatchReplayKind expected;  // of the last match
        GameMode teamWin;          // of the last match, when one is offered
    };
    for (const Case c : {
             Case{"caught with team-mates free", 0, GameMode::HIDER, 1, CatchReplayKind::Caught, GameMode::NONE},
             Case{"caught as the last hider", 1, GameMode::HIDER, 1, CatchReplayKind::Caught, GameMode::SEEKER},
             Case{"one hider left, a loss", 0, GameMode::SEEKER, 1, CatchReplayKind::TimeUp, GameMode::HIDER},
             Case{"hiders left, a win", 2, GameMode::SEEKER, 1, CatchReplayKind::TimeUp, GameMode::SEEKER},
             Case{"not the first match of its world", 0, GameMode::HIDER, 3, CatchReplayKind::None, GameMode::NONE},
         }) {
        SCOPED_TRACE(std::string(c.what) + ": level " + std::to_string(c.level) + " " + engine::EnumText(c.mode));
        Played p;
        uint64_t seed = 1;
        for (; seed <= 40; ++seed) {
            p = PlayAndReplay(c.level, c.mode, seed, c.matches);
            ASSERT_EQ(p.kinds.size(), static_cast<size_t>(c.matches));
            if (c.expected == CatchReplayKind::None) {  // any later match that offers one
                if (std::any_of(p.kinds.begin() + 1, p.kinds.end(), [](auto k) { return k != CatchReplayKind::None; })) break;
                continue;
            }
            if (p.kinds.back() == c.expected && p.results.back().teamWin == c.teamWin) break;
        }
        ASSERT_LE(seed, 40u) << "no seed from 1 to 40 ends the match so";
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_TRUE(p.errors.empty()) << p.errors.front();
        EXPECT_EQ(p.mismatches, 0);
        for (const CatchReplay& r : p.replays) {
            // The last four seconds, ending with the frame the match ended in.
            ASSERT_GT(r.Frames(), 200u);
            EXPECT_NEAR(r.times.back() - r.times.front(), 4.0, 0.05);
            EXPECT_EQ(r.frames.back(), r.endFrame);
            ASSERT_GE(r.tracks.size(), 2u);
            EXPECT_TRUE(r.tracks[0].isPlayer);
            // The seeker's cone is there at the end: the seeker was out by then.
            ASSERT_EQ(r.cone.size(), r.Frames());
            EXPECT_TRUE(r.cone.back().shown && !r.cone.back().points.empty());
            if (r.kind == CatchReplayKind::Caught) {
                EXPECT_FALSE(r.catcher.empty());
                EXPECT_EQ(r.tracks[1].who, r.catcher);
                EXPECT_TRUE(r.tracks[1].isSeeker);
            } else {
                EXPECT_TRUE(r.tracks[0].isSeeker);  // the seeking player's own cone
            }
        }
        if (c.matches > 1) {
            EXPECT_FALSE(p.replays.empty()) << "no later match of the run offered a replay";
        }
    }
}

// The replay is prepared beside the match: the match's trace gets nothing of the
// match played again, and the saved data is not written by it.
TEST(CatchReplay, PreparingItLeavesTheMatchItsTraceAndItsSavedDataAlone) {
    test::TestWorld w(test::ShippedContentRoot());
    PlayToTheEndScreen(w, 0, GameMode::HIDER, 2);
    ASSERT_EQ(CatchReplayOffered(w.world()), CatchReplayKind::Caught);
    w.prefs().DeleteKey(PlayerPrefManager::KEY_LEVEL);  // the match played again would write it at its start
    const auto savedBefore = w.prefs().All();
    const Positions before = Standing(w.world());
    const uint64_t frame = w.world().GetTime().frame;
    engine::Trace trace(nullptr);
    trace.Attach(w.world());
    w.world().SetTrace(&trace);
    engine::LogCapture log;

    CatchReplay replay;
    std::string error;
    ASSERT_TRUE(PrepareCatchReplay(w.world(), replay, error)) << error;
    trace.Detach();

    EXPECT_TRUE(trace.Lines().empty()) << trace.Lines().front();
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    EXPECT_EQ(w.prefs().All().size(), savedBefore.size());
    EXPECT_FALSE(w.prefs().HasKey(PlayerPrefManager::KEY_LEVEL));
    ASSERT_TRUE(GameManager::Instance(w.world()));
    EXPECT_EQ(&GameManager::Instance(w.world())->GetWorld(), &w.world());
    EXPECT_EQ(w.world().GetTime().frame, frame);
    EXPECT_EQ(Standing(w.world()), before);
    // The match goes on as before.
    w.Step(10);
    EXPECT_EQ(GameManager::Instance(w.world())->GameStatus(), GameState::ENDGAME);
}

// In the window the match is played again while the end screen stands, a slice
// a frame, so that "See how" shows at once; the lines the match logs meanwhile
// still go out. Headless it is played when it is asked for.
TEST(CatchReplay, InTheWindowItIsReadyBeforeSeeHowIsPressed) {
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "headless");
        test::TestWorld w(test::ShippedContentRoot());
        if (drawn) w.world().AddSystem<engine::RenderSystem>(w.world());
        PlayToTheEndScreen(w, 0, GameMode::HIDER, 2);
        ASSERT_EQ(CatchReplayOffered(w.world()), CatchReplayKind::Caught);
        UICatchReplayController* screen = CanvasManager::Instance(w.world())->CatchReplayScreen();
        ASSERT_TRUE(screen);
        engine::LogCapture log;
        int frames = 0;
        for (; frames < 600 && !screen->Prepared(); ++frames) {
            w.Step();
            engine::log::Warning("the match's own line");
        }
        EXPECT_EQ(log.Count("the match's own line"), frames) << "a line of the match went to the replay";
        if (!drawn) {
            EXPECT_FALSE(screen->Prepared());
            EXPECT_FALSE(screen->IsPlaying());
        } else {
            EXPECT_TRUE(screen->Prepared()) << "not ready after 10 s of the end screen";
            EXPECT_GE(frames, 2) << "played in the end screen's first frame, not beside it";
        }
        screen->btnSeeHow_Click();
        ASSERT_TRUE(screen->IsPlaying());
        EXPECT_EQ(screen->Replay().kind, CatchReplayKind::Caught);
        EXPECT_GT(screen->Replay().Frames(), 200u);
        screen->btnBack_click();
        EXPECT_FALSE(screen->IsPlaying());
        // A second look shows the same replay again.
        const std::vector<uint64_t> first = screen->Replay().frames;
        screen->btnSeeHow_Click();
        EXPECT_TRUE(screen->IsPlaying());
        EXPECT_EQ(screen->Replay().frames, first);
    }
}

// A match that went another way than its recording says so instead of showing
// something that did not happen.
TEST(CatchReplay, AMatchThatWentAnotherWayIsNotShown) {
    test::TestWorld w(test::ShippedContentRoot());
    PlayToTheEndScreen(w, 0, GameMode::HIDER, 2);
    ASSERT_EQ(CatchReplayOffered(w.world()), CatchReplayKind::Caught);
    // A push the recording knows nothing of.
    engine::Transform& t = GameManager::Instance(w.world())->ListNPCCtrl.front()->GetTransform();
    t.SetPosition(t.Position() + engine::Vec3(0.001f, 0, 0));
    CatchReplay replay;
    std::string error;
    EXPECT_FALSE(PrepareCatchReplay(w.world(), replay, error));
    EXPECT_NE(error.find("went another way"), std::string::npos) << error;
    EXPECT_EQ(replay.Frames(), 0u);
}

}  // namespace
