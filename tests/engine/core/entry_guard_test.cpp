// The engine's public calls refuse values they cannot use: one warning that
// names the call, the object and the value, and the object keeps what it had.
// One row a call; each checks the old value is still there.

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_player.h"
#include "engine/core/entry_guard.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_graphic.h"
#include "tests/support/test_world.h"

namespace {

using engine::Quat;
using engine::Vec3;

// Makes one bad call per table row and checks that it changes nothing and warns once. A row's
// function gets a fresh Bench, makes the call, looks at the old value itself and returns an empty
// string or a description of what changed. RefusedCall then searches the captured log for the
// row's warning text. The two wait rows differ: a sequence has no old value to keep, so they check
// that it goes on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The wall's layer and the ray masks both use this number; if they differed, the rays would miss
// the wall for the wrong reason.
constexpr int kWallLayer = 2;  // content/project.json

// The flag turns true only when the sequence is resumed after its wait, so it tells a wait that
// ended from one that hangs.
struct Waiter : engine::Component {
    bool resumed = false;
    engine::Sequence Wait(double seconds) {
        co_await engine::WaitSeconds{seconds};
        resumed = true;
    }
};

// A wall 5 m ahead on +z, and one object of each kind the rows call on.
struct Bench {
    // Must stay the first member: the two references below are initialised from it, in order of
    // declaration.
    test::TestWorld t;
    engine::SceneObject& wall = t.world().CreateObject("Wall");
    engine::SceneObject& thing = t.world().CreateObject("Thing");
    Bench() {
        wall.SetLayer(kWallLayer);
        wall.GetTransform().SetPosition({0, 0, 5});
        wall.AddComponent<engine::BoxCollider>().SetSize({4, 4, 1});
        t.Step();
    }
    // The object is compared only after RayCast returned true, so an unfilled hit is never read.
    // Another object on the wall's layer would not count.
    bool RayHitsTheWall() {
        engine::RayHit hit;
        return engine::PhysicsWorld::Of(t.world())
                   ->RayCast({0, 0, 0}, {0, 0, 1}, 20, engine::LayerMask::Of(kWallLayer), &hit) &&
               hit.object == &wall;
    }
};

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct GuardCase {
    const char* name;
    // Makes the bad call; returns "" when everything kept its old value, else what changed.
    std::function<std::string(Bench&)> call;
    const char* warning;  // part of the one warning line
};

std::string Unless(bool kept, const std::string& what) { return kept ? "" : what; }

// Rows that set nothing first lean on the defaults of a new object or component: scale 1, agent
// speed 3.5, sphere radius 0.5, slider value 0, fill 1. Changing such a default means changing its
// row.
const GuardCase kCases[] = {
    {"NaNWallPosition",
     [](Bench& b) {
         b.wall.GetTransform().SetPosition({kNaN, 0, 5});
         // The step gives a wrongly accepted position the chance to reach physics, where the ray
         // would then miss the wall.
         b.t.Step();
         return Unless(b.RayHitsTheWall() && b.wall.GetTransform().Position().z == 5, "the wall stopped blocking the ray");
     },
     "Transform on 'Wall': SetPosition((nan, 0, 5)) refused: it takes a finite position"},
    {"InfiniteLocalPosition",
     [](Bench& b) {
         b.thing.GetTransform().SetLocalPosition({0, kInf, 0});
         return Unless(b.thing.GetTransform().LocalPosition() == Vec3(0, 0, 0), "moved");
     },
     "SetLocalPosition((0, inf, 0)) refused"},
    {"RotationOfNoLength",
     [](Bench& b) {
         b.thing.GetTransform().SetRotation(Quat(0, 0, 0, 0));
         // The real part comes first, so (1, 0, 0, 0) is no rotation, the state of a new object.
         return Unless(b.thing.GetTransform().Rotation() == Quat(1, 0, 0, 0), "turned");
     },
     "SetRotation((0, 0, 0, 0)) refused: it takes a finite rotation of some length"},
    {"NaNScale",
     [](Bench& b) {
         b.thing.GetTransform().SetLocalScale({1, kNaN, 1});
         return Unless(b.thing.GetTransform().LocalScale() == Vec3(1, 1, 1), "scaled");
     },
     "SetLocalScale((1, nan, 1)) refused"},
    {"NaNWait",
     [](Bench& b) {
         auto& w = b.thing.AddComponent<Waiter>();
         // The wait begins inside this call, since a sequence runs its first step at once. No time
         // compares as reached against NaN, so an unguarded wait could hang for ever; the two
         // steps below are enough for a one-frame wait.
         w.StartSequence(w.Wait(kNaN));
         b.t.Step(2);
         return Unless(w.resumed, "the wait never ended");
     },
     "WaitSeconds(nan) refused: it takes 0 seconds or more; the timed sequence waits for the next frame instead"},
    {"NegativeWait",
     [](Bench& b) {
         auto& w = b.thing.AddComponent<Waiter>();
         w.StartSequence(w.Wait(-3));
         b.t.Step(2);
         return Unless(w.resumed, "the wait never ended");
     },
     "WaitSeconds(-3) refused"},
    {"NaNAgentSpeed",
     [](Bench& b) {
         auto& a = b.thing.AddComponent<engine::NavAgent>();
         // Sets a value other than the default 3.5, so the row shows that the last good speed is
         // kept, not that the default comes back.
         a.SetSpeed(2);
         a.SetSpeed(kNaN);
         return Unless(a.Speed() == 2, "the speed became " + std::to_string(a.Speed()));
     },
     "NavAgent on 'Thing': SetSpeed(nan) refused: it takes 0 metres a second or more; the speed stays 2"},
    {"NegativeAgentSpeed",
     [](Bench& b) {
         auto& a = b.thing.AddComponent<engine::NavAgent>();
         a.SetSpeed(-1);
         return Unless(a.Speed() == 3.5f, "the speed became " + std::to_string(a.Speed()));
     },
     "SetSpeed(-1) refused"},
    {"NaNDestination",
     [](Bench& b) {
         auto& a = b.thing.AddComponent<engine::NavAgent>();
         // Checks both the answer and the state: the call returns false, and no path request is
         // left pending.
         return Unless(!a.SetDestination({kNaN, 0, 0}) && !a.PathPending(), "the destination was taken");
     },
     "NavAgent on 'Thing': SetDestination((nan, 0, 0)) refused"},
    {"InfiniteWarp",
     [](Bench& b) {
         auto& a = b.thing.AddComponent<engine::NavAgent>();
         return Unless(!a.Warp({0, 0, -kInf}) && b.thing.GetTransform().Position() == Vec3(0, 0, 0), "warped");
     },
     "Warp((0, 0, -inf)) refused"},
    {"NegativeBoxSize",
     [](Bench& b) {
         // Only the middle size is negative, so a guard that looked at the first one alone would
         // let it through.
         b.wall.GetComponent<engine::BoxCollider>()->SetSize({4, -4, 1});
         b.t.Step();
         return Unless(b.RayHitsTheWall() && b.wall.GetComponent<engine::BoxCollider>()->Size() == Vec3(4, 4, 1), "resized");
     },
     "BoxCollider on 'Wall': SetSize((4, -4, 1)) refused: it takes finite sizes of 0 or more; the box stays (4, 4, 1)"},
    {"NaNSphereRadius",
     [](Bench& b) {
         auto& s = b.thing.AddComponent<engine::SphereCollider>();
         s.SetRadius(kNaN);
         return Unless(s.Radius() == 0.5f, "the radius became " + std::to_string(s.Radius()));
     },
     "SphereCollider on 'Thing': SetRadius(nan) refused"},
    {"NaNMove",
     [](Bench& b) {
         b.thing.AddComponent<engine::CharacterMover>();
         b.t.Step();
         // Read after the step, so that whatever the step did to the position is not blamed on the
         // refused move.
         const Vec3 before = b.thing.GetTransform().Position();
         b.thing.GetComponent<engine::CharacterMover>()->Move({kNaN, 0, 0});
         return Unless(b.thing.GetTransform().Position() == before, "moved");
     },
     "CharacterMover on 'Thing': Move((nan, 0, 0)) refused"},
    {"NaNBodyVelocity",
     [](Bench& b) {
         auto& body = b.wall.AddComponent<engine::PhysicsBody>();
         b.t.Step();
         body.SetVelocity({0, kNaN, 0});
         // Asks only for a finite velocity, because the step above may already have given the body
         // one that is not zero.
         return Unless(engine::IsFinite(body.Velocity()), "the velocity became NaN");
     },
     "PhysicsBody on 'Wall': SetVelocity((0, nan, 0)) refused"},
    {"NaNRayDirection",
     [](Bench& b) {
         engine::RayHit hit;
         // Apart from the NaN this is the ray of RayHitsTheWall, which does hit, so a miss here
         // comes from the bad direction.
         const bool hitSomething = engine::PhysicsWorld::Of(b.t.world())
                                       ->RayCast({0, 0, 0}, {kNaN, 0, 1}, 20, engine::LayerMask::Of(kWallLayer), &hit);
         return Unless(!hitSomething, "the ray hit");
     },
     "PhysicsWorld: RayCast((0, 0, 0), (nan, 0, 1), 20) refused"},
    {"NegativeOverlapRadius",
     [](Bench& b) {
         // The centre lies inside the wall and the mask takes all layers, so a search that dropped
         // the sign of the radius would find the wall.
         const auto found = engine::PhysicsWorld::Of(b.t.world())->OverlapSphere({0, 0, 5}, -1, engine::LayerMask::All());
         return Unless(found.empty(), "found something");
     },
     "OverlapSphere((0, 0, 5), -1) refused"},
    {"NaNVolume",
     [](Bench& b) {
         auto& p = b.thing.AddComponent<engine::AudioPlayer>();
         p.SetVolume(0.25f);
         p.SetVolume(kNaN);
         // 0.25 is exact in binary, so the comparison needs no tolerance and the warning can print
         // it in full.
         return Unless(p.Volume() == 0.25f, "the volume became " + std::to_string(p.Volume()));
     },
     "AudioPlayer on 'Thing': SetVolume(nan) refused: it takes a volume from 0 to 1; the volume stays 0.25"},
    {"NaNSliderValue",
     [](Bench& b) {
         auto& s = b.thing.AddComponent<engine::UISlider>();
         s.SetValue(kNaN);
         return Unless(s.Value() == 0, "the value became " + std::to_string(s.Value()));
     },
     "UISlider on 'Thing': SetValue(nan) refused"},
    {"NaNFill",
     [](Bench& b) {
         auto& i = b.thing.AddComponent<engine::UIImage>();
         i.SetFillAmount(kNaN);
         return Unless(i.FillAmount() == 1, "the fill became " + std::to_string(i.FillAmount()));
     },
     "UIImage on 'Thing': SetFillAmount(nan) refused"},
};

class RefusedCall : public ::testing::TestWithParam<GuardCase> {};

TEST_P(RefusedCall, WarnsOnceAndKeepsTheOldValue) {
    const GuardCase& c = GetParam();
    Bench b;
    // Starts after the Bench is built, so lines logged while setting up the scene are not counted.
    engine::LogCapture logs;
    // A changed value does not end the test, so a row that fails here still reports on its
    // warning.
    EXPECT_EQ(c.call(b), "");
    int warnings = 0;
    std::string all;
    for (const auto& line : logs.Lines()) {
        all += line.text + "\n";
        // Only warnings with the row's text count. None means the call was taken silently, two
        // that it was reported twice; other lines appear just in the failure message.
        if (line.level == engine::LogLevel::Warning && line.text.find(c.warning) != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1) << "wanted one warning with: " << c.warning << "\ngot:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(EntryGuards, RefusedCall, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GuardCase>& p) { return std::string(p.param.name); });

}  // namespace
