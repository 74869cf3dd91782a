// The living pose of a character: breathing, walking, running, swimming, lying
// down when caught, hopping for the win and spinning back to life, all on the
// Bodies object, smoothly, and only in a world that is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/look.h"
#include "engine/render/render_system.h"
#include "game/characters/character_pose.h"
#include "tests/support/match_world.h"
#include "tests/support/test_world.h"

namespace {

using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

// A character as the templates build one: an animation controller on the root,
// the Bodies object with the pose, one body and the shadow.
constexpr const char* kCharacter = R"({"format": "hideseek-scene", "name": "Pose", "objects": [
    {"name": "Hero", "position": [3, 0, 2], "components": [
        {"type": "Animator", "parameters": ["IsMove", "IsRun", "IsSwim"], "states": ["Idle", "Death", "Win", "Revival"]}],
     "children": [
        {"name": "Bodies", "components": [{"type": "CharacterPose", "_transfShadow": {"ref": "shadow"}}],
         "children": [
            {"name": "Bear", "components": [{"type": "BodyModel", "_body": {"asset": "assets/bodies/bear.json"}}]},
            {"id": "shadow", "name": "Shadow", "components": [{"type": "Look", "shape": "Plane", "tint": [1, 1, 1, 0],
                                                               "shadowRadius": 0.4}]}]}]}]})";

class CharacterPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.world().AddSystem<engine::RenderSystem>(t.world());  // never started: draws nothing, but the world is drawn
        t.LoadText(kCharacter);
        t.Step();
    }
    engine::Animator& Ani() { return *t.Find("Hero").GetComponent<engine::Animator>(); }
    Transform& Bodies() { return t.Find("Hero/Bodies").GetTransform(); }
    // Samples of the Bodies object's local placement, one per frame.
    struct Sample {
        Vec3 position, up, forward;
    };
    std::vector<Sample> Record(double seconds) {
        std::vector<Sample> out;
        const double end = t.world().GetTime().gameTime + seconds - 1e-9;
        while (t.world().GetTime().gameTime < end) {
            t.Step();
            const engine::Quat q = Bodies().LocalRotation();
            out.push_back({Bodies().LocalPosition(), q * engine::kUp, q * engine::kForward});
        }
        return out;
    }
    static float Spread(const std::vector<Sample>& s, float Vec3::*axis) {
        float lo = 1e9f, hi = -1e9f;
        for (const Sample& x : s) {
            lo = std::min(lo, x.position.*axis);
            hi = std::max(hi, x.position.*axis);
        }
        return hi - lo;
    }
    test::TestWorld t{test::ShippedContentRoot()};
};

TEST_F(CharacterPoseTest, WalkingBobsAndWaddlesRunningBobsHarderAndLeansForward) {
    const auto idle = Record(2);
    Ani().SetBool("IsMove", true);
    Record(0.5);
    const auto walk = Record(2);
    Ani().SetBool("IsRun", true);
    Record(0.5);
    const auto run = Record(2);

    EXPECT_LT(Spread(idle, &Vec3::y), 0.01f) << "standing still only breathes";
    EXPECT_GT(Spread(walk, &Vec3::y), 0.04f);
    EXPECT_GT(Spread(run, &Vec3::y), Spread(walk, &Vec3::y) * 1.3f);
    // The waddle tips the body left and right in turn.
    float left = 0, right = 0, lean = 0;
    for (const Sample& s : walk) left = std::min(left, s.up.x), right = std::max(right, s.up.x);
    EXPECT_LT(left, -0.08f);
    EXPECT_GT(right, 0.08f);
    for (const Sample& s : run) lean += s.up.z / static_cast<float>(run.size());
    EXPECT_GT(lean, std::sin(10 * engine::kDegToRad)) << "runs leaning into its way";
}

TEST_F(CharacterPoseTest, StandingStillBreathes) {
    float lo = 2, hi = 0;
    for (int i = 0; i < 180; ++i) {
        t.Step();
        lo = std::min(lo, Bodies().LocalScale().y);
        hi = std::max(hi, Bodies().LocalScale().y);
    }
    EXPECT_GT(hi - lo, 0.02f);
    EXPECT_LT(hi - lo, 0.1f);
}

TEST_F(CharacterPoseTest, SwimmingSinksTheBodyToItsShoulders) {
    Ani().SetBool("IsSwim", true);
    const auto swim = Record(2);
    const Vec3 last = swim.back().position;
    EXPECT_LT(last.y, -0.6f);
    // What stays above the feet's level is the head and the top of the shoulders.
    const float head = t.Find("Hero/Bodies/Bear/Head").GetTransform().Position().y;
    EXPECT_GT(head, 0.3f);
    EXPECT_LT(t.Find("Hero/Bodies/Bear/Belly").GetTransform().Position().y, 0);
    Ani().SetBool("IsSwim", false);
    Record(1);
    EXPECT_NEAR(Bodies().LocalPosition().y, 0, 0.01f) << "out of the water it stands up again";
}

TEST_F(CharacterPoseTest, DeathLiesDownOnItsBackWithinHalfASecond) {
    Ani().Play("Death");
    const auto fall = Record(0.5);
    EXPECT_LT(fall[5].forward.y, 0.9f) << "it falls, it does not snap";
    EXPECT_GT(fall.back().forward.y, 0.98f) << "face up";
    EXPECT_LT(fall.back().up.z, -0.98f);
    // Its middle rests just above the ground where the character is, not sunk into it.
    const Transform& torso = t.Find("Hero/Bodies/Bear/Torso").GetTransform();
    EXPECT_NEAR(torso.Position().x, 3, 0.25f);
    EXPECT_NEAR(torso.Position().z, 2, 0.25f);
    EXPECT_GT(torso.Position().y, 0.25f);
    EXPECT_LT(torso.Position().y, 0.5f);
    EXPECT_GT(t.Find("Hero/Bodies/Bear/EyeRight").GetTransform().Position().y,
              torso.Position().y) << "the eyes look at the sky";
    // The shadow stays flat on the ground under the body.
    const Transform& shadow = t.Find("Hero/Bodies/Shadow").GetTransform();
    EXPECT_NEAR(shadow.Position().y, 0, 0.01f);
    EXPECT_NEAR(shadow.Position().x, 3, 0.05f);
    EXPECT_NEAR(shadow.Position().z, 2, 0.05f);
    EXPECT_GT(shadow.Up().y, 0.999f);
}

TEST_F(CharacterPoseTest, RevivalSpinsOnceAndGoesBackToIdle) {
    // Freed from lying down: up on its feet, facing the way it did.
    Ani().Play("Death");
    Record(1);
    Ani().Play("Revival");
    Record(0.7);
    EXPECT_GT((Bodies().LocalRotation() * engine::kUp).y, 0.99f) << "standing";
    EXPECT_GT((Bodies().LocalRotation() * engine::kForward).z, 0.99f);
    Ani().Play("Idle");
    Record(0.5);

    // One full turn, one way, over about 0.6 s; the same state played again spins again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Ani().Play("Revival");
        const auto spin = Record(0.7);
        float turned = 0, atHalf = 0;
        for (size_t i = 1; i < spin.size(); ++i) {
            float d = std::atan2(spin[i].forward.x, spin[i].forward.z) - std::atan2(spin[i - 1].forward.x, spin[i - 1].forward.z);
            if (d > 3.1416f) d -= 6.2832f;
            if (d < -3.1416f) d += 6.2832f;
            EXPECT_GE(d, -0.001f) << "turns one way only, frame " << i;
            turned += d;
            if (i == 18) atHalf = turned;  // 0.3 s in
        }
        EXPECT_NEAR(turned * engine::kRadToDeg, 360, 5);
        EXPECT_NEAR(atHalf * engine::kRadToDeg, 180, 30);
        EXPECT_GT((Bodies().LocalRotation() * engine::kForward).z, 0.999f);
    }
}

TEST_F(CharacterPoseTest, WinningHopsAgainAndAgain) {
    Ani().Play("Win");
    const auto cheer = Record(2);
    int hops = 0;
    bool up = false;
    for (const Sample& s : cheer) {
        if (!up && s.position.y > 0.2f) ++hops, up = true;
        if (up && s.position.y < 0.05f) up = false;
    }
    EXPECT_GE(hops, 3);
}

TEST_F(CharacterPoseTest, ChangesOfPoseNeverJump) {
    // Through every state in turn, the body moves a little each frame (the spin
    // apart: that one is meant to be quick).
    std::vector<Sample> all;
    const auto run = [&](double seconds) {
        const auto s = Record(seconds);
        all.insert(all.end(), s.begin(), s.end());
    };
    run(0.3);
    Ani().SetBool("IsMove", true), run(0.4);
    Ani().SetBool("IsRun", true), run(0.4);
    Ani().SetBool("IsSwim", true), run(0.6);
    Ani().SetBool("IsSwim", false), Ani().SetBool("IsMove", false), Ani().SetBool("IsRun", false), run(0.4);
    Ani().Play("Death"), run(0.6);
    Ani().Play("Idle"), run(0.6);
    Ani().Play("Win"), run(0.6);
    Ani().Play("Idle"), run(0.6);
    for (size_t i = 1; i < all.size(); ++i) {
        EXPECT_LT(engine::Distance(all[i].position, all[i - 1].position), 0.1f) << "frame " << i;
        EXPECT_LT(engine::AngleBetween(all[i].up, all[i - 1].up), 9.0f) << "frame " << i;
    }
}

TEST_F(CharacterPoseTest, AHiddenBodyCastsNoShadow) {
    t.Step();
    const auto* shadow = t.Find("Hero/Bodies/Shadow").GetComponent<engine::Look>();
    EXPECT_TRUE(shadow->Visible());
    t.Find("Hero/Bodies/Bear").SetActive(false);
    t.Step();
    EXPECT_FALSE(shadow->Visible());
    t.Find("Hero/Bodies/Bear").SetActive(true);
    t.Step();
    EXPECT_TRUE(shadow->Visible());
}

TEST(CharacterPoseHeadless, AWorldNobodyDrawsIsNeverPosed) {
    test::TestWorld t(test::ShippedContentRoot());
    t.LoadText(kCharacter);
    auto& ani = *t.Find("Hero").GetComponent<engine::Animator>();
    ani.SetBool("IsMove", true);
    ani.Play("Death");
    t.StepSeconds(1);
    const Transform& bodies = t.Find("Hero/Bodies").GetTransform();
    EXPECT_EQ(bodies.LocalPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(bodies.LocalRotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(bodies.LocalScale(), Vec3(1, 1, 1));
    EXPECT_EQ(t.Find("Hero/Bodies/Bear").ChildCount(), 0) << "nor are its parts built";
}

TEST(CharacterPoseInAMatch, ACaughtHiderLiesDownAndItsMarkerShows) {
    test::MatchSetup s;
    s.hideSpeed = 0;
    s.seekSpeed = 0;
    s.drawn = true;
    test::MatchWorld t(s);
    t.ToRelease(GameMode::SEEKER);
    EnemyController* hider = nullptr;
    for (EnemyController* ai : t.AI())
        if (ai->NpcMode() == NPCMode::HIDER) hider = ai;
    ASSERT_TRUE(hider);
    t.player().KillNPC(hider);
    t.StepSeconds(0.5);
    const Transform& bodies = hider->Object().FindChild("Bodies")->GetTransform();
    EXPECT_GT((bodies.LocalRotation() * engine::kForward).y, 0.98f);
    SceneObject* marker = hider->Object().FindChild("CaughtMarker");
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->ActiveSelf());
    EXPECT_TRUE(marker->FindChild("Mark")) << "the marker wears its look";
    // Every copy of the template keeps its own shadow under itself.
    for (EnemyController* ai : t.AI()) {
        const Vec3 at = ai->GetTransform().Position();
        const Vec3 shadow = ai->Object().FindChild("Bodies")->FindChild("Shadow")->GetTransform().Position();
        EXPECT_NEAR(shadow.x, at.x, 0.3f) << ai->Object().Name();  // under its middle, which leans as it runs
        EXPECT_NEAR(shadow.z, at.z, 0.3f) << ai->Object().Name();
    }
}

}  // namespace
