// The player's character: moving under the HUD joystick (only in play), walking
// then running, steering in world axes, being caught, fast, slow and teleport
// pads, pushing crates, swimming, catching and freeing AI characters by running
// into them, and its first frame.
//
// The joystick is held through real pointer events on the HUD's JoystickArea.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/host/autopilot.h"
#include "engine/io/scene_loader.h"
#include "engine/io/template.h"
#include "engine/nav/nav_modifier_volume.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_body.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "game/characters/field_of_view.h"
#include "game/input/floating_joystick.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/player_pref_manager.h"
#include "tests/support/match_world.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using test::MatchSetup;
using test::MatchWorld;
using Json = nlohmann::ordered_json;

constexpr float kDt = engine::Time::kDefaultFrameTime;
// Start() gives the player this speed, and the expected run and walk speeds are worked out from
// it.
constexpr float kRoleSpeed = 2;  // the player's MoveSpeed in these matches
const char* const kStick = "Screens/HUD/JoystickArea";

Json At(Vec3 p) { return Json::array({p.x, p.y, p.z}); }

// A number the player's template gives its controller.
float PlayerTemplateNumber(const std::string& field) {
    // Reads the numbers from the template itself, so tuning the player there doesn't break the
    // expected speeds. A controller without the field makes at() throw, and a template without a
    // controller reports a failure and yields 0.
    std::ifstream in(test::SourcePath("content/templates/player.json"));
    std::stringstream text;
    text << in.rdbuf();
    const Json doc = Json::parse(text.str());
    for (const Json& c : doc["object"]["components"])
        if (c["type"] == "PlayerController") return c.at(field).get<float>();
    ADD_FAILURE() << "no " << field << " in the player template";
    return 0;
}

// The run speed is the role speed plus a fixed offset. The offset isn't scaled when the role speed
// changes, which the speed-up test relies on.
float RunSpeed() { return kRoleSpeed + PlayerTemplateNumber("_offsetSpeedPlayerForNPC"); }
// Walking is a share of the whole run speed, offset included. With an offset of 1 and a share of
// 0.5, for example, running would be 3 and walking 1.5.
float WalkSpeed() { return RunSpeed() * PlayerTemplateNumber("_moveWalkPercentSpeed"); }

// A 2 x 2 m trigger pad; `link` names the object a teleport sends the player to.
Json Pad(const std::string& name, ItemType kind, Vec3 at, const std::string& link = "") {
    // The link is written only when one is given, which is how a test gets a teleport pad that
    // leads nowhere. The height in `at` is ignored: centred at 0.25 and 0.5 high, the trigger
    // reaches from the ground to 0.5.
    Json item = {{"type", "Item"}, {"TypeItem", engine::EnumText(kind)}, {"_timeUsed", 0.5}};
    if (!link.empty()) item["_linkTranf"] = {{"ref", link}};
    return {{"name", name},
            {"layer", "Item"},
            {"position", At({at.x, 0.25f, at.z})},
            {"components", {{{"type", "BoxCollider"}, {"size", Json::array({2, 0.5, 2})}, {"isTrigger", true}}, item}}};
}

// The id repeats the name because a pad's link refers to its target by id, so Pad(..., "ArrivalA")
// finds Marker("ArrivalA", ...).
Json Marker(const std::string& name, Vec3 at) { return {{"id", name}, {"name", name}, {"position", At(at)}}; }

// Drops the height, so settling on the ground or standing on a pad doesn't count as distance
// moved.
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// What a test may choose about its match. Setup() turns it into the match's settings, and in a
// seeker's match it uses a head start of 1 in place of the one given here.
struct Arena {
    GameMode mode = GameMode::HIDER;
    std::vector<Json> objects;
    Vec3 player{0, 0.05f, -6};
    int headStart = 1000;  // the AI seekers of a hider's match stay put for good
};

// A match in which the AI characters stand where they are put and the player
// moves at a known speed. In a seeker's match the player is the only seeker.
class PlayerWorld {
public:
    explicit PlayerWorld(const Arena& a) : t(Setup(a)), finger(t.world()) {}

    // Into play: the player has its role, the match is in START and the joystick is up
    // with nothing over it.
    void Start(GameMode mode) {
        // The loading screen lies over everything until its bar is full.
        for (int i = 0; i < 600 && t.Find("Screens/LoadingScreen").ActiveSelf(); ++i) t.Step();
        // The loop above also ends after 600 frames, so this tells a screen that went away from
        // one that hung. The joystick takes real pointer events and would get none from under it.
        ASSERT_FALSE(t.Find("Screens/LoadingScreen").ActiveSelf());
        t.StartIn(mode);
        for (int i = 0; i < 600 && !(t.gm().GameStatus() == GameState::START && t.Find(kStick).ActiveSelf()); ++i)
            t.Step();
        ASSERT_EQ(t.gm().GameStatus(), GameState::START);
        ASSERT_TRUE(t.Find(kStick).ActiveSelf());
        t.Step();  // the joystick's own first frame, the first time it is shown
        // Set once play has begun, because the match's own role speeds are 0 to keep the AI
        // characters still.
        player().MoveSpeed(kRoleSpeed);
    }

    PlayerController& player() { return t.player(); }
    FloatingJoystick& stick() { return *CanvasManager::Instance(t.world())->GetJoyStick(); }
    engine::Animator& anim() { return *player().GetComponent<engine::Animator>(); }
    Vec3 Position() { return player().GetTransform().Position(); }
    double Now() { return t.world().GetTime().gameTime; }
    // Steps to a moment on the game clock rather than by a duration. Frames spent in Speed()
    // between two checks are thus allowed for and don't add up.
    void StepTo(double time) { t.StepSeconds(time - Now()); }

    // A finger on the joystick, pushed `direction` (in radii of the ring) from where it went down.
    void Hold(Vec2 direction) {
        // Turns radii of the ring into screen distance: half the ring's width times the canvas
        // scale. A ring 200 wide at a scale of 0.5 would give 50, so a direction of (0, 1) pushes
        // 50 up, whatever the screen size.
        const auto& ring = *t.Find(std::string(kStick) + "/Ring").GetComponent<engine::UIRect>();
        finger.Steer("JoystickArea", direction, ring.Size().x / 2 * ring.GetCanvas()->ScaleFactor());
    }
    void Release() { finger.Lift(); }

    // Metres per second over the coming frames, along the ground.
    float Speed(int frames = 6) {
        // Measures by letting the match run on, so each call moves the player and uses up game
        // time. The result is the straight distance between the two ends over the time, an average
        // that would come out low on a curved path.
        const Vec3 from = Position();
        t.Step(frames);
        return engine::Length(Flat(Position() - from)) / (static_cast<float>(frames) * kDt);
    }

    // Must stay ahead of finger, which is built from this match's world: members are built in the
    // order they are declared.
    MatchWorld t;
    engine::Autopilot finger;

private:
    static MatchSetup Setup(const Arena& a) {
        MatchSetup s;
        s.hideSpeed = 0;
        s.seekSpeed = 0;
        // A seeker player has to be let go almost at once to be tested at all. In a hider's match
        // the long default holds the AI seekers back instead.
        s.headStart = a.mode == GameMode::SEEKER ? 1 : a.headStart;
        s.countSeeker = a.mode == GameMode::SEEKER ? 1 : 2;
        s.player = a.player;
        // extraObjects is the inside of a JSON list, so a comma goes before each object but the
        // first.
        for (const Json& o : a.objects) s.extraObjects += (s.extraObjects.empty() ? "" : ",") + o.dump();
        return s;
    }
};

Arena In(GameMode mode, std::vector<Json> objects = {}, Vec3 player = {0, 0.05f, -6}) {
    Arena a;
    a.mode = mode;
    a.objects = std::move(objects);
    a.player = player;
    return a;
}

// Gives a match that is already in play with the player at kRoleSpeed. It is built in place on the
// heap, so handing it to the test moves just the pointer.
std::unique_ptr<PlayerWorld> InPlay(const Arena& a) {
    auto w = std::make_unique<PlayerWorld>(a);
    w->Start(a.mode);
    return w;
}

// ---- when the player moves ----

class PlayerMovesOnlyInPlay : public ::testing::TestWithParam<GameState> {};

TEST_P(PlayerMovesOnlyInPlay, OutsideStartTheJoystickMovesNothing) {
    auto w = InPlay(In(GameMode::HIDER));
    w->Hold({0, 1});
    // Shows first that this push does move the player. Without it, a joystick that did nothing
    // would pass the checks below.
    ASSERT_GT(w->Speed(30), 0.5f) << "not moving in play";
    w->t.gm().GameStatus(GetParam());
    // One frame under the new state passes before the position is noted, so a last bit of movement
    // isn't held against it. The push then turns to +x, which would show up as a fresh move.
    w->t.Step();
    const Vec3 from = w->Position();
    w->Hold({1, 0});
    w->t.StepSeconds(0.5);
    EXPECT_LT(engine::Length(Flat(w->Position() - from)), 1e-4f);
    // Returning to START must be enough: the finger is still down, and the player moves on without
    // a new push.
    w->t.gm().GameStatus(GameState::START);
    EXPECT_GT(w->Speed(30), 0.5f) << "back in play";
}

INSTANTIATE_TEST_SUITE_P(States, PlayerMovesOnlyInPlay,
                         ::testing::Values(GameState::NONE, GameState::CREATE, GameState::READY, GameState::ENDGAME),
                         [](const auto& row) { return engine::EnumText(row.param); });

struct StopCase {
    NPCStatus status;
    const char* state;  // the animation it plays
};

class PlayerStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(PlayerStops, CaughtWonOrLostThePlayerStopsForGoodAndTheJoystickGoes) {
    const StopCase c = GetParam();
    auto w = InPlay(In(GameMode::HIDER));
    w->Hold({0, 1});
    // Longer than the two seconds a hider walks, so both IsMove and IsRun are on and the ending
    // has something to switch off.
    w->t.StepSeconds(2.5);
    ASSERT_TRUE(w->anim().GetBool("IsRun"));
    w->player().UpdateStatus(c.status);
    // No frame is stepped between the status change and these checks: the flags, the animation,
    // the joystick and the marker must all change within the call.
    EXPECT_EQ(w->player().Npcstatus(), c.status);
    EXPECT_FALSE(w->t.Find(kStick).ActiveSelf());
    EXPECT_FALSE(w->anim().GetBool("IsMove"));
    EXPECT_FALSE(w->anim().GetBool("IsRun"));
    EXPECT_EQ(w->anim().CurrentState(), c.state);
    EXPECT_EQ(w->t.Find("Player/CaughtMarker").ActiveSelf(), c.status == NPCStatus::DIE);

    // Even with the joystick back up and held, it stays where it is.
    w->t.Find(kStick).SetActive(true);
    w->Hold({1, 0});
    w->t.Step();
    // Makes sure the push is really being read. Otherwise the player would stand still for want of
    // input and the test would prove nothing.
    ASSERT_TRUE(w->stick().IsActive);
    const Vec3 from = w->Position();
    w->t.StepSeconds(0.5);
    EXPECT_LT(engine::Length(Flat(w->Position() - from)), 1e-4f);
    EXPECT_FALSE(w->anim().GetBool("IsMove"));
}

// A lost match has no animation of its own here, so the player is expected back in Idle.
INSTANTIATE_TEST_SUITE_P(Endings, PlayerStops,
                         ::testing::Values(StopCase{NPCStatus::DIE, "Death"}, StopCase{NPCStatus::WIN, "Win"},
                                           StopCase{NPCStatus::LOSE, "Idle"}),
                         [](const auto& row) { return engine::EnumText(row.param.status); });

// ---- the joystick's threshold ----

struct PushCase {
    const char* name;
    float length;
    bool moves;
};

class PlayerThreshold : public ::testing::TestWithParam<PushCase> {};

// Played as a seeker, who runs at once, so the expected speed is just the run speed times the
// push. The case of exactly 0.1 fixes which side of the limit still moves.
TEST_P(PlayerThreshold, ATenthOfThePushIsNeededToMoveAndToKeepMoving) {
    const PushCase c = GetParam();
    auto w = InPlay(In(GameMode::SEEKER));
    const float run = RunSpeed();

    // From standing.
    w->Hold({0, c.length});
    w->t.Step(2);
    // The push lengths lie close to the limit, so the joystick must report them almost exactly. An
    // error of 0.01 would turn 0.09 into 0.1 and test the wrong side.
    ASSERT_NEAR(engine::Length(w->stick().Direction()), c.length, 1e-6f);
    EXPECT_EQ(w->anim().GetBool("IsMove"), c.moves);
    EXPECT_NEAR(w->Speed(), c.moves ? run * c.length : 0, 0.01f);
    w->Release();
    w->t.Step(2);

    // In the middle of a run.
    w->Hold({0, 1});
    w->t.StepSeconds(0.5);
    ASSERT_TRUE(w->anim().GetBool("IsRun"));
    // The finger slides back without being lifted, so the limit is tested against a run in
    // progress. At 0.5 the player slows to half speed and IsRun stays on; at 0.09 both flags must
    // go off.
    w->Hold({0, c.length});
    w->t.Step();
    EXPECT_EQ(w->anim().GetBool("IsMove"), c.moves);
    EXPECT_EQ(w->anim().GetBool("IsRun"), c.moves);
    EXPECT_NEAR(w->Speed(), c.moves ? run * c.length : 0, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Pushes, PlayerThreshold,
                         ::testing::Values(PushCase{"JustUnder", 0.09f, false}, PushCase{"OnTheMark", 0.1f, true},
                                           PushCase{"Half", 0.5f, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- walking and running ----

TEST(PlayerPace, AHiderWalksForTwoSecondsThenRunsAndEveryNewPushStartsWithWalking) {
    auto w = InPlay(In(GameMode::HIDER));
    const float walk = WalkSpeed(), run = RunSpeed();
    ASSERT_LT(walk, run);
    // The second round shows that releasing resets the two seconds. If the time went on counting,
    // the second push would run from the start.
    for (int push = 0; push < 2; ++push) {
        SCOPED_TRACE(push == 0 ? "first push" : "second push");
        w->Hold({0, 1});
        w->t.Step();  // this frame still goes at the speed of before
        // The frame just stepped is the one that took the push, so the walk is timed from that
        // frame's beginning.
        const double began = w->Now() - kDt;
        EXPECT_NEAR(w->Speed(), walk, 0.01f);
        EXPECT_TRUE(w->anim().GetBool("IsMove"));
        EXPECT_FALSE(w->anim().GetBool("IsRun"));
        w->StepTo(began + 1.9);
        // Three frames rather than six, so the measurement that starts at 1.9 ends before the
        // change at 2.
        EXPECT_NEAR(w->Speed(3), walk, 0.01f);
        EXPECT_FALSE(w->anim().GetBool("IsRun"));
        w->StepTo(began + 2.05);
        EXPECT_NEAR(w->Speed(), run, 0.01f);
        EXPECT_TRUE(w->anim().GetBool("IsRun"));
        w->t.StepSeconds(1);
        EXPECT_NEAR(w->Speed(), run, 0.01f);

        w->Release();
        w->t.Step();
        EXPECT_FALSE(w->anim().GetBool("IsMove"));
        EXPECT_FALSE(w->anim().GetBool("IsRun"));
        EXPECT_NEAR(w->Speed(), 0, 1e-4f);
        EXPECT_FLOAT_EQ(w->player().MoveSpeedRealTime(), run);  // kept for the next push's first frame
    }
}

// The seeker has no walking phase: both flags are on after a single frame, and the speed measured
// next is already the full one.
TEST(PlayerPace, ASeekerRunsAtOnce) {
    auto w = InPlay(In(GameMode::SEEKER));
    w->Hold({0, 1});
    w->t.Step();
    EXPECT_TRUE(w->anim().GetBool("IsMove"));
    EXPECT_TRUE(w->anim().GetBool("IsRun"));
    EXPECT_NEAR(w->Speed(), RunSpeed(), 0.01f);
}

// ---- steering ----

struct SteerCase {
    const char* name;
    Vec2 stick;
};

class PlayerSteering : public ::testing::TestWithParam<SteerCase> {};

TEST_P(PlayerSteering, TheJoystickMovesAlongWorldAxesAtAProportionalSpeedAndTurnsThePlayer) {
    const SteerCase c = GetParam();
    auto w = InPlay(In(GameMode::SEEKER));
    w->Hold(c.stick);
    // The first frames still carry the speed from before the push, so the distance is measured
    // after them.
    w->t.Step(2);
    const Vec3 from = w->Position();
    w->t.Step(60);
    // The stick's x and y map straight to world x and z, and its length scales the speed. HalfUp
    // should go half as far as Up in the same 60 frames, while UpRight, whose length is also 1,
    // goes as far as Up.
    const Vec3 expected = Vec3(c.stick.x, 0, c.stick.y) * RunSpeed() * (60 * kDt);
    const Vec3 moved = Flat(w->Position() - from);
    EXPECT_NEAR(moved.x, expected.x, 0.01f);
    EXPECT_NEAR(moved.z, expected.z, 0.01f);
    const Vec3 facing = w->player().GetTransform().Forward();
    // Facing has length 1 however light the push, so the stick is normalised before the two are
    // compared. ALittleDownLeft, with a length of 0.3, must turn the player as fully as a whole
    // push.
    const Vec3 heading = engine::Normalized(Vec3(c.stick.x, 0, c.stick.y));
    EXPECT_NEAR(facing.x, heading.x, 1e-3f);
    EXPECT_NEAR(facing.z, heading.z, 1e-3f);
    EXPECT_NEAR(facing.y, 0, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Directions, PlayerSteering,
                         ::testing::Values(SteerCase{"Up", {0, 1}}, SteerCase{"Right", {1, 0}},
                                           SteerCase{"Down", {0, -1}}, SteerCase{"Left", {-1, 0}},
                                           SteerCase{"UpRight", {0.6f, 0.8f}}, SteerCase{"HalfUp", {0, 0.5f}},
                                           SteerCase{"ALittleDownLeft", {-0.18f, -0.24f}}),
                         [](const auto& row) { return std::string(row.param.name); });

// The end game raises a seeker's role speed step by step while the player may
// hold the joystick all along: the speed reaches the player without a new move.
TEST(PlayerSpeedUp, ASeekerRunningOnKeepsPaceWithItsRisingSpeed) {
    auto w = InPlay(In(GameMode::SEEKER));
    w->Hold({0, 1});
    w->t.Step(2);
    EXPECT_NEAR(w->Speed(), RunSpeed(), 0.01f);
    // The role speed goes from 2 to 2.5, so the run speed must rise by 0.5. The offset stays as it
    // was, and the finger hasn't moved since the first push.
    w->player().MoveSpeed(kRoleSpeed * 1.25f);  // as the speed-up's last step leaves it
    w->t.Step();
    EXPECT_NEAR(w->Speed(), RunSpeed() + kRoleSpeed * 0.25f, 0.01f);
}

TEST(PlayerTurning, ThePlayerTurnsSmoothlyTheShorterWayRound) {
    auto w = InPlay(In(GameMode::SEEKER));
    // Angles start at +z and grow toward +x, so 160 gives about (0.34, -0.94) and -160 about
    // (-0.34, -0.94).
    const auto toward = [](float degrees) {
        return Vec2(std::sin(degrees * 0.017453292f), std::cos(degrees * 0.017453292f));
    };
    w->Hold(toward(160));
    w->t.StepSeconds(1);
    const Vec3 before = w->player().GetTransform().Forward();
    ASSERT_NEAR(before.x, toward(160).x, 1e-3f);

    // From 160 to -160 degrees: 40 degrees through "down", not 320 through "up".
    w->Hold(toward(-160));
    w->t.Step();
    const Vec3 first = w->player().GetTransform().Forward();
    // After one frame the turn must have begun but not be complete: x lies below its start of
    // about 0.34 and above -0.34 + 0.05 = -0.29.
    EXPECT_LT(first.x, before.x) << "no turn";
    EXPECT_GT(first.x, toward(-160).x + 0.05f) << "no smoothing";
    for (int i = 0; i < 30; ++i) {
        w->t.Step();
        // On the short way z goes from -0.94 to -1 and back, so it stays under -0.9. The long way
        // would take it up through +1.
        EXPECT_LT(w->player().GetTransform().Forward().z, -0.9f) << "frame " << i;
    }
    EXPECT_NEAR(w->player().GetTransform().Forward().x, toward(-160).x, 1e-2f);
}

// ---- being caught ----

struct CaughtCase {
    const char* name;
    bool lastFreeHider;
    GameMode teamWin;
};

class PlayerCaught : public ::testing::TestWithParam<CaughtCase> {};

// The seeker catches through a direct call and no frame is stepped afterwards, so the end of the
// match has to follow within that call.
TEST_P(PlayerCaught, BeingCaughtEndsTheMatchAtOnce) {
    const CaughtCase c = GetParam();
    Arena a;
    a.headStart = 1;
    auto w = std::make_unique<PlayerWorld>(a);
    w->t.ToRelease(GameMode::HIDER);
    ASSERT_EQ(w->t.gm().ListSeekerCtrl.size(), 2u);
    NPCController& seeker = *w->t.gm().ListSeekerCtrl[0];
    ASSERT_EQ(seeker.NpcMode(), NPCMode::SEEKER);
    int caught = 0;
    // With the AI hiders caught first, the player is the last one free. The match must still be in
    // START at that point, as one free hider keeps it going.
    if (c.lastFreeHider)
        for (auto* ai : w->t.AI())
            if (ai->NpcMode() == NPCMode::HIDER) {
                seeker.KillNPC(ai);
                ++caught;
            }
    ASSERT_EQ(w->t.gm().GameStatus(), GameState::START);

    seeker.KillNPC(&w->player());
    EXPECT_EQ(w->player().Npcstatus(), NPCStatus::DIE);
    EXPECT_EQ(w->t.gm().GameStatus(), GameState::ENDGAME);
    // The player's catch ends the match either way, but the seekers have won only if nobody is
    // left free. With other hiders still free, no team is named the winner yet.
    EXPECT_EQ(w->t.gm().TeamWin(), c.teamWin);
    EXPECT_EQ(w->t.gm().CountNPCIsDie(), caught + 1);
    EXPECT_FALSE(w->t.Find(kStick).ActiveSelf());
    EXPECT_TRUE(w->t.Find("Player/CaughtMarker").ActiveSelf());
    EXPECT_EQ(w->anim().CurrentState(), "Death");
}

INSTANTIATE_TEST_SUITE_P(Catches, PlayerCaught,
                         ::testing::Values(CaughtCase{"OthersStillFree", false, GameMode::NONE},
                                           CaughtCase{"LastFreeHider", true, GameMode::SEEKER}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- fast and slow pads ----

struct BoostCase {
    ItemType kind;
    float factor;
};

class PlayerBoost : public ::testing::TestWithParam<BoostCase> {};

// The speed during the effect is the run speed times the factor: 1.5 for FAST and 0.5 for SLOW.
TEST_P(PlayerBoost, APadChangesTheRunSpeedForThreeSecondsAndASecondOneMeanwhileDoesNothing) {
    const BoostCase c = GetParam();
    const Vec3 one{5, 0, -8}, two{-5, 0, -8};
    // The pads lie 5 m to either side of the start, so the run north at the beginning doesn't
    // touch them.
    auto w = InPlay(In(GameMode::HIDER, {Pad("One", c.kind, one), Pad("Two", c.kind, two)}, {0, 0.05f, -8}));
    const float walk = WalkSpeed(), run = RunSpeed();
    w->Hold({0, 1});
    w->t.StepSeconds(2.2);
    ASSERT_NEAR(w->Speed(), run, 0.01f);  // running: from here on only the pads change the speed

    w->t.Place(w->player(), one);
    // Waits for the frame in which the speed changes, five at most, so the three seconds are timed
    // from the pad taking effect and not from the placing.
    for (int i = 0; i < 5 && std::abs(w->player().MoveSpeedRealTime() - run) < 1e-4f; ++i) w->t.Step();
    const double took = w->Now();
    EXPECT_NEAR(w->Speed(), run * c.factor, 0.01f);

    w->StepTo(took + 1.5);
    // Halfway through the effect. If this pad counted, the effect would last until about 4.5
    // seconds after the first one.
    w->t.Place(w->player(), two);
    w->t.Step(3);
    EXPECT_NEAR(w->Speed(), run * c.factor, 0.01f);
    w->StepTo(took + 2.9);
    EXPECT_NEAR(w->Speed(3), run * c.factor, 0.01f);
    w->StepTo(took + 3.1);
    EXPECT_NEAR(w->Speed(), run, 0.01f) << "the second pad made it last longer";

    // Nor does the second pad act later: a walk begun now keeps its pace past
    // three seconds after that pad.
    w->Release();
    w->t.Step();
    w->Hold({0, 1});
    w->t.Step();
    // The second pad's three seconds would have run out at about 4.5, while a walk begun shortly
    // after 3.1 lasts until about 5.1. At 4.7 the player must therefore still be walking, and any
    // change of speed would come from that pad.
    w->StepTo(took + 4.7);
    ASSERT_FALSE(w->anim().GetBool("IsRun"));
    EXPECT_NEAR(w->Speed(), walk, 0.01f);

    // Over: a pad works again.
    w->t.Place(w->player(), one);
    w->t.Step(3);
    // Measured against the run speed although the player is walking: a pad sets the speed from the
    // run speed, whatever the pace.
    EXPECT_NEAR(w->Speed(), run * c.factor, 0.01f);
}

// The same pads and factors under a separate suite name, so the walking test gets its own
// instantiation.
class PlayerBoostWhileWalking : public PlayerBoost {};

TEST_P(PlayerBoostWhileWalking, APadEndsAtTheRunSpeedEvenIfThePlayerIsWalking) {
    const BoostCase c = GetParam();
    const Vec3 pad{5, 0, -8};
    auto w = InPlay(In(GameMode::HIDER, {Pad("Pad", c.kind, pad)}, {0, 0.05f, -8}));
    const float walk = WalkSpeed(), run = RunSpeed();
    w->t.Place(w->player(), pad);
    // The player hasn't moved yet, so its speed is still 0, and the first other value marks the
    // pad taking effect. It is already the full factor times the run speed, though the player is
    // standing.
    for (int i = 0; i < 5 && w->player().MoveSpeedRealTime() == 0; ++i) w->t.Step();
    const double took = w->Now();
    ASSERT_FLOAT_EQ(w->player().MoveSpeedRealTime(), c.factor * run);

    // A push during the effect starts with walking, which ends the effect early...
    w->StepTo(took + 1.5);
    w->Hold({0, 1});
    w->t.Step(2);
    EXPECT_NEAR(w->Speed(), walk, 0.01f);
    // ...but at its end the player goes at the run speed, still walking.
    w->StepTo(took + 3.1);
    // The push began 1.5 seconds into the effect, so walking would last until about 3.5. The
    // effect ends at 3 and sets the run speed anyway, while IsRun stays off until the walk is
    // over.
    EXPECT_NEAR(w->Speed(), run, 0.01f);
    EXPECT_FALSE(w->anim().GetBool("IsRun"));
    EXPECT_TRUE(w->anim().GetBool("IsMove"));
}

const BoostCase kBoosts[] = {{ItemType::FAST, 1.5f}, {ItemType::SLOW, 0.5f}};

INSTANTIATE_TEST_SUITE_P(Pads, PlayerBoost, ::testing::ValuesIn(kBoosts),
                         [](const auto& row) { return engine::EnumText(row.param.kind); });
INSTANTIATE_TEST_SUITE_P(Pads, PlayerBoostWhileWalking, ::testing::ValuesIn(kBoosts),
                         [](const auto& row) { return engine::EnumText(row.param.kind); });

// ---- teleport pads ----

TEST(PlayerTeleport, APadSendsThePlayerToItsLinkAndAnotherWithinASecondDoesNothing) {
    const Vec3 a{5, 0, -8}, b{-5, 0, -8}, toA{8, 0, 6}, toB{-8, 0, 6}, elsewhere{0, 0, -4};
    auto w = InPlay(In(GameMode::HIDER,
                     {Pad("TeleportA", ItemType::TELEPORT, a, "ArrivalA"), Marker("ArrivalA", toA),
                      Pad("TeleportB", ItemType::TELEPORT, b, "ArrivalB"), Marker("ArrivalB", toB)},
                     {0, 0.05f, -8}));
    // Within a millimetre along the ground, tight enough to tell standing on a pad from having
    // been sent elsewhere.
    const auto near = [&](Vec3 p) { return engine::Length(Flat(w->Position() - p)) < 1e-3f; };

    w->t.Place(w->player(), a);
    w->t.Step(3);
    EXPECT_TRUE(near(toA));
    const double went = w->Now();

    // Half a second after the first jump the second pad must leave the player standing on it.
    w->StepTo(went + 0.5);
    w->t.Place(w->player(), b);
    w->t.Step(3);
    EXPECT_TRUE(near(b)) << "teleported again within a second";

    w->StepTo(went + 1.1);
    // The player still stands on pad B, so it is taken off and put back, which makes the next
    // touch a new one once the second has passed.
    w->t.Place(w->player(), elsewhere);
    w->t.Step(3);
    w->t.Place(w->player(), b);
    w->t.Step(3);
    EXPECT_TRUE(near(toB));

    // Still a working character afterwards.
    EXPECT_TRUE(w->player().GetComponent<engine::CharacterMover>()->Enabled());
    w->Hold({1, 0});
    w->t.Step();
    EXPECT_GT(w->Speed(), 0.5f);
}

TEST(PlayerTeleport, APadWithoutALinkDoesNothingAndBlocksNothing) {
    const Vec3 dead{5, 0, -8}, live{-5, 0, -8}, arrival{-8, 0, 6};
    auto w = InPlay(In(GameMode::HIDER,
                     {Pad("NoLink", ItemType::TELEPORT, dead), Pad("Linked", ItemType::TELEPORT, live, "Arrival"),
                      Marker("Arrival", arrival)},
                     {0, 0.05f, -8}));
    w->t.Place(w->player(), dead);
    w->t.Step(3);
    EXPECT_LT(engine::Length(Flat(w->Position() - dead)), 1e-3f);
    // Done at once, well within a second of touching the dead pad. That pad must not have started
    // the wait that follows a real teleport.
    w->t.Place(w->player(), live);
    w->t.Step(3);
    EXPECT_LT(engine::Length(Flat(w->Position() - arrival)), 1e-3f);
}

// ---- pushing ----

struct CrateCase {
    const char* name;
    bool kinematic;
    Vec3 crate, size;
    Vec3 player;  // where it starts
    Vec2 stick;
    bool pushed;
};

// How often the player's mover ran into the crate.
struct CrateTouches : engine::Component {
    // Put on the player's own object to hear its mover's hits. It lets the cases without a push
    // tell a crate that was touched and left alone from one that was never reached.
    int count = 0;
    void OnMoverHit(const engine::MoverHit& hit) override {
        if (hit.object && hit.object->Name() == "Crate") ++count;
    }
};

class PlayerPushing : public ::testing::TestWithParam<CrateCase> {};

TEST_P(PlayerPushing, ALooseCrateRunIntoGetsTheMoveDirectionTimesThePushPower) {
    const CrateCase c = GetParam();
    const Json crate = {{"name", "Crate"},
                        {"layer", "Crate"},
                        {"position", At(c.crate)},
                        {"components",
                         {{{"type", "BoxCollider"}, {"size", At(c.size)}},
                          {{"type", "PhysicsBody"}, {"mass", 1}, {"isKinematic", c.kinematic}}}}};
    auto w = InPlay(In(GameMode::HIDER, {crate}, c.player));
    auto& body = *w->t.Find("Crate").GetComponent<engine::PhysicsBody>();
    auto& touches = w->player().Object().AddComponent<CrateTouches>();
    engine::LogCapture logs;
    w->Hold(c.stick);
    bool logged = false;
    // Stops at the first push, which is noticed by the crate's name in the log. The velocity is
    // thus read in the frame it was given, before friction can change it.
    for (int i = 0; i < 120 && !logged; ++i) {
        w->t.Step();
        logged = logs.Count("Crate") > 0;
    }
    EXPECT_EQ(logged, c.pushed);
    EXPECT_EQ(logs.Count("Ground"), 0) << "the ground has no body to push";
    if (c.pushed) {
        const Vec3 v = body.Velocity();
        const float power = PlayerTemplateNumber("_pushPower");
        // The velocity is the push direction times the template's push power, with nothing upward.
        // For LooseOnTheLeft that is minus the power along x and 0 along z.
        EXPECT_NEAR(v.x, c.stick.x * power, 1e-4f);
        EXPECT_NEAR(v.y, 0, 1e-4f);
        EXPECT_NEAR(v.z, c.stick.y * power, 1e-4f);
    } else {
        // Here the loop has run its full 120 frames, so there was ample time to reach the crate,
        // or in LooseUnderfoot to walk on top of it.
        EXPECT_GT(touches.count, 0) << "the player never touched it";
        EXPECT_LT(engine::Length(Flat(body.Velocity())), 1e-3f);
        // A push every frame would have carried it off by now.
        EXPECT_LT(engine::Length(Flat(w->t.Find("Crate").GetTransform().Position() - c.crate)), 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Crates, PlayerPushing,
    ::testing::Values(CrateCase{"LooseAhead", false, {0, 0.5f, 2}, {1, 1, 1}, {0, 0.05f, 0}, {0, 1}, true},
                      CrateCase{"LooseOnTheLeft", false, {-2, 0.5f, 0}, {1, 1, 1}, {0, 0.05f, 0}, {-1, 0}, true},
                      CrateCase{"KinematicAhead", true, {0, 0.5f, 2}, {1, 1, 1}, {0, 0.05f, 0}, {0, 1}, false},
                      CrateCase{"LooseUnderfoot", false, {0, 0.2f, 0}, {4, 0.4f, 4}, {0, 0.45f, 0}, {0, 0.3f}, false}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- swimming ----

TEST(PlayerSwimming, WaterUnderfootTurnsSwimmingOnTheGroundTurnsItOffOtherThingsLeaveIt) {
    // Along the player's way north: a pond, then an untagged mat, then the ground again.
    const auto floor = [](const char* name, const char* tag, float z) {
        // The pond covers z -4 to 0 and the mat 0 to 4, edge to edge. The layer follows from the
        // tag, compared as a std::string because two char pointers would compare addresses.
        return Json{{"name", name},
                    {"tag", tag},
                    {"layer", tag == std::string("Water") ? "Water" : "Ground"},
                    {"position", At({0, 0.05f, z})},
                    {"components", {{{"type", "BoxCollider"}, {"size", Json::array({4, 0.1, 4})}}}}};
    };
    auto w = InPlay(In(GameMode::HIDER, {floor("Pond", "Water", -2), floor("Mat", "Untagged", 2)}, {0, 0.05f, -6}));
    const auto swims = [&] { return w->anim().GetBool("IsSwim"); };
    w->Hold({0, 1});
    struct Stretch {
        float untilZ;  // walk on until here
        bool swimming;
    };
    // Each stretch ends clear of an edge: -4.5 is before the pond, -1 in it, 3 on the mat and 5.5
    // past it. On the mat the swimming is carried over from the pond, and the ground's own tag
    // ends it.
    for (Stretch s : {Stretch{-4.5f, false}, Stretch{-1, true}, Stretch{3, true}, Stretch{5.5f, false}}) {
        for (int i = 0; i < 600 && w->Position().z < s.untilZ; ++i) w->t.Step();
        ASSERT_GE(w->Position().z, s.untilZ);
        EXPECT_EQ(swims(), s.swimming) << "at z " << w->Position().z;
    }
}

TEST(PlayerSwimming, AHiderPushingIntoTheBankFromTheWaterKeepsSwimming) {
    // A pond that ends at a bank too high to step onto: each push touches both.
    const Json pond = {{"name", "Pond"},
                       {"tag", "Water"},
                       {"layer", "Water"},
                       {"position", At({0, 0.05f, -2})},
                       {"components", {{{"type", "BoxCollider"}, {"size", Json::array({4, 0.1, 4})}}}}};
    // The bank's top is at 0.6 and the pond's at 0.1, a step of 0.5. Its front face is at z 0,
    // where the pond ends.
    const Json bank = {{"name", "Bank"},
                       {"tag", "Plane"},
                       {"layer", "Ground"},
                       {"position", At({0, 0.3f, 1})},
                       {"components", {{{"type", "BoxCollider"}, {"size", Json::array({4, 0.6, 2})}}}}};
    auto w = InPlay(In(GameMode::HIDER, {pond, bank}, {0, 0.05f, -6}));
    w->Hold({0, 1});
    for (int i = 0; i < 600 && w->Position().z < -1; ++i) w->t.Step();
    ASSERT_GE(w->Position().z, -1);
    // Checked in each frame, as the flag could flicker between the two floors touched and still be
    // right at the end.
    for (int i = 0; i < 60; ++i) {
        w->t.Step();
        ASSERT_TRUE(w->anim().GetBool("IsSwim")) << "at z " << w->Position().z << ", frame " << i;
    }
    EXPECT_LT(w->Position().z, 0);  // held back by the bank, in the water
}

// ---- running into AI characters ----

struct BumpCase {
    const char* name;
    GameMode mode;
    bool targetCaught;  // caught before the player gets there
    NPCStatus after;
    int caughtAfter;
};

class PlayerBumps : public ::testing::TestWithParam<BumpCase> {};

// The player's role decides what a touch does: a seeker catches a free hider, a hider frees a
// caught one and leaves a free one alone.
TEST_P(PlayerBumps, RunningIntoAnAIHiderCatchesOrFreesItByThePlayersRole) {
    const BumpCase c = GetParam();
    auto w = InPlay(In(c.mode));
    if (c.mode == GameMode::SEEKER) {
        // By touch only: no cone, and no seeker's volume, which keeps the hiders'
        // surface, and so a standing AI hider, out of arm's reach.
        w->player().Vision()->Object().SetActive(false);
        w->player().GetComponent<engine::NavModifierVolume>()->SetEnabled(false);
    }
    EnemyController* target = nullptr;
    for (auto* ai : w->t.AI())
        if (ai->NpcMode() == NPCMode::HIDER) target = ai;
    ASSERT_NE(target, nullptr);
    // Straight ahead of the player, so the push along +z leads right into it.
    w->t.Place(*target, w->Position() + Vec3(0, -0.05f, 2.5f));
    w->t.Step(2);
    // A direct call that marks the target caught before the player gets there, even though the
    // player is a hider in that case. The count is then 1, and the free must bring it back to 0.
    if (c.targetCaught) w->player().KillNPC(target);
    const NPCStatus before = target->Npcstatus();
    const int caughtBefore = w->t.gm().CountNPCIsDie();

    w->Hold({0, 1});
    float closest = 1e9f;
    // Other status changes, such as from idle to moving, don't end the wait; just a new DIE or
    // REVIVAL does. In the case where nothing should happen, the loop runs its full 180 frames.
    const auto settled = [&] {
        const NPCStatus s = target->Npcstatus();
        return s != before && (s == NPCStatus::DIE || s == NPCStatus::REVIVAL);
    };
    for (int i = 0; i < 180 && !settled(); ++i) {
        w->t.Step();
        closest = std::min(closest, engine::Distance(Flat(w->Position()), Flat(target->GetTransform().Position())));
    }
    // Needed most by the case that expects no effect, which would also pass if the player had been
    // stopped on the way.
    EXPECT_LT(closest, 0.75f) << "never got there";
    // In this table NONE stands for neither caught nor being freed, so the target's exact status
    // is left open.
    if (c.after == NPCStatus::NONE) {
        EXPECT_NE(target->Npcstatus(), NPCStatus::DIE);
        EXPECT_NE(target->Npcstatus(), NPCStatus::REVIVAL);
    } else {
        EXPECT_EQ(target->Npcstatus(), c.after);
    }
    EXPECT_EQ(w->t.gm().CountNPCIsDie(), c.caughtAfter) << "was " << caughtBefore;
}

INSTANTIATE_TEST_SUITE_P(
    Roles, PlayerBumps,
    ::testing::Values(BumpCase{"SeekerCatchesAFreeHider", GameMode::SEEKER, false, NPCStatus::DIE, 1},
                      BumpCase{"HiderFreesACaughtHider", GameMode::HIDER, true, NPCStatus::REVIVAL, 0},
                      BumpCase{"HiderLeavesAFreeHiderAlone", GameMode::HIDER, false, NPCStatus::NONE, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- the first frame ----

class PlayerBody : public ::testing::TestWithParam<int> {};

TEST_P(PlayerBody, ThePlayerWearsTheEquippedBodyFromTheFirstFrame) {
    const int equipped = GetParam();
    MatchWorld t;
    ShopSaveData shop;
    shop.EquipedID = equipped;
    // Saved before the first step, because the player picks its body from the shop data in its
    // first frame.
    PlayerPrefManager::SetShopData(t.world(), shop);
    t.Step();
    EXPECT_EQ(t.player().IndexBody(), equipped);
    engine::SceneObject& bodies = t.Find("Player/Bodies");
    // The last child is left out, as it isn't one of the bodies that can be worn. Of the others,
    // exactly the equipped one may be on.
    for (int i = 0; i < bodies.ChildCount() - 1; ++i)
        EXPECT_EQ(bodies.Child(i).ActiveSelf(), i == equipped) << "body " << i;
}

INSTANTIATE_TEST_SUITE_P(Shop, PlayerBody, ::testing::Values(0, 3, 7));

TEST(PlayerFirstFrame, APlayerComingIntoPlayPutsTheJoystickAwayAndWearsTheEquippedBody) {
    auto w = InPlay(In(GameMode::HIDER));
    ShopSaveData shop;
    shop.EquipedID = 5;
    // Changed after the match's own player has had its first frame, so body 5 on the copy shows
    // that the copy read the data in a first frame of its own.
    PlayerPrefManager::SetShopData(w->t.world(), shop);
    std::string error;
    const auto data = w->t.loader().GetTemplate("templates/player.json", error);
    ASSERT_TRUE(data) << error;
    engine::Ref<engine::SceneObject> copy =
        engine::CopyTemplate(w->t.world(), engine::TemplateRef(data), nullptr, {6, 0.05f, 6}, engine::QuatFromYaw(0));
    ASSERT_TRUE(copy);
    // The joystick is still up after the copy is made, so it must be the copy's first frame that
    // puts it away.
    ASSERT_TRUE(w->t.Find(kStick).ActiveSelf());
    w->t.Step();
    EXPECT_FALSE(w->t.Find(kStick).ActiveSelf());
    EXPECT_EQ(copy->GetComponent<PlayerController>()->IndexBody(), 5);
}

}  // namespace
