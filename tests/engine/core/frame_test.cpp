// The frame: which component steps run, in which order, and when they stop.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/support/test_world.h"
#include "tests/support/expected_errors.h"

namespace {

// Records each step the world calls on a component and compares the whole list with the order
// expected. Recorder writes "tag:step" lines into this one list, so the order between several
// components shows as well as the order within one. A test sets up objects, drives them with
// RunFrame and empties the list with Take, so each check covers only what happened since the last
// one. Physics runs at a fixed 0.02 s, so with frames of 1/60 s the first frame has no physics
// tick. The last test, on system lookups, stands apart and uses no list.
std::vector<std::string> gSteps;

struct Recorder : engine::Component {
    explicit Recorder(std::string name = "r") : tag(std::move(name)) {}
    std::string tag;
    bool startSequenceOnFirstFrame = false;

    void OnCreate() override { gSteps.push_back(tag + ":create"); }
    void OnShow() override { gSteps.push_back(tag + ":show"); }
    void OnHide() override { gSteps.push_back(tag + ":hide"); }
    void OnFirstFrame() override {
        gSteps.push_back(tag + ":first");
        // Comes after the line above is recorded, because the sequence's first step runs inside
        // this call and adds its own line at once.
        if (startSequenceOnFirstFrame) StartSequence(Routine());
    }
    void OnPhysicsTick() override { gSteps.push_back(tag + ":physics"); }
    void OnTick() override { gSteps.push_back(tag + ":tick"); }
    void OnLateTick() override { gSteps.push_back(tag + ":late"); }
    void OnDestroyed() override { gSteps.push_back(tag + ":destroyed"); }

    // Has no end of its own: it adds one line each time it is resumed, until it is stopped.
    engine::Sequence Routine() {
        for (;;) {
            gSteps.push_back(tag + ":sequence");
            co_await engine::NextFrame{};
        }
    }
};

// Counts calls of a component that overrides nothing.
struct Quiet : engine::Component {};

class FrameTest : public ::testing::Test {
protected:
    // The list is global and outlives each test, and a world torn down after a test's body can
    // still add lines to it.
    void SetUp() override { gSteps.clear(); }
    std::vector<std::string> Take() { return std::exchange(gSteps, {}); }
    engine::World world;
};

TEST_F(FrameTest, StepsRunInFrameOrder) {
    auto& r = world.CreateObject("A").AddComponent<Recorder>();
    r.startSequenceOnFirstFrame = true;
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:create", "r:show"}));

    world.RunFrame(1.0f / 60);  // 0.0167 s: too early for the first physics tick
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:first", "r:sequence", "r:tick", "r:late"}));

    world.RunFrame(1.0f / 60);  // 0.0333 s: one physics tick, then the sequence's next step
    // The sequence now comes after the tick. In the first frame it came before, because the
    // first-frame step had started it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:physics", "r:tick", "r:sequence", "r:late"}));
}

TEST_F(FrameTest, PhysicsTicksFollowElapsedTimeAtFixedStep) {
    int ticks = 0;
    struct Counter : engine::Component {
        // Must be set before the first frame, since the physics step writes through it unchecked.
        int* n = nullptr;
        void OnPhysicsTick() override { ++*n; }
    };
    world.CreateObject("A").AddComponent<Counter>().n = &ticks;
    world.RunFrame(0.1f);
    world.RunFrame(0.1f);
    world.RunFrame(0.25f);
    // 0.45 s of game time is 22 ticks of 0.02 s; the first frame's 5 came before the
    // component's first-frame step, and a component does not tick before that.
    EXPECT_EQ(ticks, 17);
    EXPECT_NEAR(world.GetTime().gameTime, 0.45, 1e-6);
}

TEST_F(FrameTest, CreationWaitsForTheFirstShowAndFirstFrameForTheNextFrame) {
    engine::SceneObject& hidden = world.CreateObject("Hidden");
    // Hidden before the component is added; on a shown object, create and show would run inside
    // AddComponent.
    hidden.SetActive(false);
    auto& r = hidden.AddComponent<Recorder>();
    world.RunFrame(1.0f / 60);
    EXPECT_TRUE(Take().empty());

    hidden.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:create", "r:show"}));
    world.RunFrame(1.0f / 60);
    // No physics line, although the clock passes 0.02 s in this frame: that tick comes before the
    // component's first-frame step.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:first", "r:tick", "r:late"}));
    (void)r;
}

TEST_F(FrameTest, HidingAParentStopsTicksOfChildrenAndShowingRestartsThem) {
    engine::SceneObject& parent = world.CreateObject("Parent");
    engine::SceneObject& child = world.CreateObject("Child", &parent);
    child.AddComponent<Recorder>("child");
    world.RunFrame(1.0f / 60);
    Take();

    parent.SetActive(false);
    // The child's own flag stays set while its parent hides it, which is why showing the parent is
    // enough to bring it back.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    world.RunFrame(1.0f / 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"child:hide"}));

    parent.SetActive(true);
    world.RunFrame(1.0f / 60);
    // Create and first are missing because they run once in a component's life; only show is
    // repeated.
    EXPECT_EQ(Take(), (std::vector<std::string>{"child:show", "child:physics", "child:tick", "child:late"}));
}

TEST_F(FrameTest, DisabledComponentGetsNoStepsButItsObjectStaysShown) {
    auto& r = world.CreateObject("A").AddComponent<Recorder>();
    world.RunFrame(1.0f / 60);
    Take();
    r.SetEnabled(false);
    world.RunFrame(1.0f / 60);
    // Disabling gives the same hide step as hiding the object, so a component cannot tell the two
    // apart from this call alone.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:hide"}));
    EXPECT_TRUE(r.Object().ActiveInHierarchy());
    EXPECT_FALSE(r.IsActiveAndEnabled());
}

TEST_F(FrameTest, ComponentsTickInSceneOrder) {
    for (const char* name : {"one", "two", "three"}) world.CreateObject(name).AddComponent<Recorder>(name);
    world.RunFrame(1.0f / 60);
    Take();
    world.RunFrame(1.0f / 60);
    // Grouped by step, not by object: all components finish their physics step before the first
    // one ticks.
    EXPECT_EQ(Take(), (std::vector<std::string>{"one:physics", "two:physics", "three:physics", "one:tick",
                                                "two:tick", "three:tick", "one:late", "two:late", "three:late"}));
}

TEST_F(FrameTest, ObjectCreatedDuringATickStartsNextFrame) {
    struct Spawner : engine::Component {
        bool done = false;
        void OnTick() override {
            if (done) return;
            // Without this flag each later frame would spawn another object and add its lines to
            // the second check.
            done = true;
            GetWorld().CreateObject("Spawned").AddComponent<Recorder>("new");
        }
    };
    world.CreateObject("S").AddComponent<Spawner>();
    world.RunFrame(1.0f / 60);
    // Created and shown at once, inside the tick, but with no late step in the same frame, since
    // its first-frame step has not run yet.
    EXPECT_EQ(Take(), (std::vector<std::string>{"new:create", "new:show"}));
    world.RunFrame(1.0f / 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"new:first", "new:tick", "new:late"}));
}

TEST_F(FrameTest, AFailingStepIsLoggedAndTheFrameGoesOn) {
    struct Broken : engine::Component {
        engine::Ref<engine::SceneObject> missing;
        void OnTick() override { missing->SetActive(false); }
    };
    engine::LogCapture logs;
    // Needed because an error line that a test did not announce fails it.
    const test::ExpectErrors expected({"failed in its tick: empty reference"});
    world.CreateObject("Bad").AddComponent<Broken>();
    world.CreateObject("Good").AddComponent<Recorder>();
    world.RunFrame(1.0f / 60);
    EXPECT_TRUE(logs.ContainsPart("Bad' failed in its tick: empty reference to SceneObject"));
    // The failing object was created first, so these lines show that the ones after it still get
    // their whole frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:create", "r:show", "r:first", "r:tick", "r:late"}));
}

}  // namespace

namespace {

struct FirstSystem : engine::WorldSystem {};
struct SecondSystem : engine::WorldSystem {};
struct DerivedSystem : SecondSystem {};

// System lookups are kept per type: a miss must not hide a system added later,
// and a lookup by a base type finds a derived system.
TEST(WorldSystems, LookupsFindSystemsAddedAfterAnEarlierMiss) {
    engine::World world;
    EXPECT_EQ(world.GetSystem<FirstSystem>(), nullptr);
    auto& first = world.AddSystem<FirstSystem>();
    EXPECT_EQ(world.GetSystem<FirstSystem>(), &first);
    // This miss comes before the derived system is added, so the lookup by base type below has to
    // get past it.
    EXPECT_EQ(world.GetSystem<SecondSystem>(), nullptr);
    auto& derived = world.AddSystem<DerivedSystem>();
    EXPECT_EQ(world.GetSystem<SecondSystem>(), &derived);
    EXPECT_EQ(world.GetSystem<FirstSystem>(), &first);
}

}  // namespace
