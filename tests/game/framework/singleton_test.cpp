// Scene singletons and the log facade.

#include <gtest/gtest.h>

#include "game/framework/log_manager.h"
#include "game/framework/singleton.h"
#include "game/ui/canvas_manager.h"
#include "tests/support/test_world.h"
#include "tests/support/expected_errors.h"

namespace {

// An empty component: the tests below need only its identity and the lifetime that
// ServiceSingleton gives it.
struct TestService : Vela::Base::ServiceSingleton<TestService> {};
// The null pointer only carries the type to the constructor. As a namespace-scope constant it
// registers the name before any test runs, so scenes can already refer to "TestService" when they
// load.
const test::RegisterTestComponent kService(static_cast<TestService*>(nullptr), "TestService");

TEST(SingletonTest, InstanceIsEmptyBeforeAnyManagerAndAfterItIsDestroyed) {
    test::TestWorld t;
    // Asking an empty world gives an empty result; the lookup does not create a manager.
    EXPECT_FALSE(CanvasManager::Instance(t.world()));
    t.LoadFixture("singletons.json");
    ASSERT_TRUE(CanvasManager::Instance(t.world()));
    CanvasManager::Instance(t.world())->Object().Destroy();
    EXPECT_TRUE(CanvasManager::Instance(t.world()));  // destroyed only at the end of the frame
    t.Step();
    EXPECT_FALSE(CanvasManager::Instance(t.world()));
}

TEST(SingletonTest, ASecondManagerRemovesItsWholeObjectByTheEndOfTheFirstFrame) {
    test::TestWorld t;
    t.LoadFixture("singletons.json");
    // Both are looked up before the step, while they still exist. A Ref turns false once its
    // object is destroyed, so it can be tested afterwards where a plain reference would dangle.
    engine::Ref<engine::SceneObject> second(&t.Find("ScreensB"));
    engine::Ref<engine::SceneObject> secondChild(&t.Find("ScreensB/Coin"));
    t.Step();
    EXPECT_FALSE(second);
    EXPECT_FALSE(secondChild);
    // Comparing addresses shows which object won: ScreensA stays and ScreensB goes, child
    // included.
    EXPECT_EQ(&CanvasManager::Instance(t.world())->Object(), &t.Find("ScreensA"));
}

TEST(SingletonTest, AfterASceneReloadInstanceIsTheNewScenesManager) {
    test::TestWorld t;
    t.LoadFixture("singletons.json");
    t.Step();
    // Kept only to compare addresses; it must not be dereferenced after the reload.
    const CanvasManager* old = CanvasManager::Instance(t.world()).Get();
    t.world().LoadScene(0);
    t.Step();
    ASSERT_TRUE(CanvasManager::Instance(t.world()));
    EXPECT_NE(CanvasManager::Instance(t.world()).Get(), old);
    EXPECT_EQ(&CanvasManager::Instance(t.world())->Object(), &t.Find("ScreensA"));
}

TEST(SingletonTest, AServiceSurvivesSceneLoadsAndItsNextCopyRemovesItself) {
    test::TestWorld t;
    t.LoadFixture("singletons.json");
    t.Step();
    // Held across the load, so a service that was destroyed and replaced would show up as an empty
    // Ref.
    engine::Ref<TestService> service = TestService::Instance(t.world());
    ASSERT_TRUE(service);
    t.world().LoadScene(0);  // the reloaded scene brings another TestService
    t.Step();
    t.Step();
    EXPECT_TRUE(service);
    EXPECT_EQ(TestService::Instance(t.world()).Get(), service.Get());
    int services = 0;
    // Each root holding the service adds 1, so a total of 1 means the reloaded copy is gone. Only
    // roots are looked at, not their children.
    for (int i = 0; i < t.world().RootCount(); ++i) services += t.world().Root(i).GetComponent<TestService>() != nullptr;
    EXPECT_EQ(services, 1);
}

// Each world has its managers: a world beside another (a replay, a match of a
// balancing run) neither takes nor removes the other's.
TEST(SingletonTest, TwoWorldsEachKeepTheirOwnManager) {
    test::TestWorld a, b;
    a.LoadFixture("singletons.json");
    b.LoadFixture("singletons.json");
    a.Step();
    b.Step();
    ASSERT_TRUE(CanvasManager::Instance(a.world()));
    ASSERT_TRUE(CanvasManager::Instance(b.world()));
    // Both worlds load the same fixture, so the names match and only the addresses tell the two
    // managers apart.
    EXPECT_EQ(&CanvasManager::Instance(a.world())->Object(), &a.Find("ScreensA"));
    EXPECT_EQ(&CanvasManager::Instance(b.world())->Object(), &b.Find("ScreensA"));
    b.Find("ScreensA").Destroy();
    b.Step();
    EXPECT_FALSE(CanvasManager::Instance(b.world()));
    EXPECT_TRUE(CanvasManager::Instance(a.world()));
}

TEST(LogManagerTest, WritesTheMessageUnchangedAtEachLevel) {
    engine::LogCapture logs;
    const test::ExpectErrors expected({"broken"});
    Vela::Base::LogManager::PrintLog("");
    Vela::Base::LogManager::PrintWarning("careful");
    Vela::Base::LogManager::PrintError("broken");
    // The empty message must produce a line too, so three calls give three lines.
    ASSERT_EQ(logs.Lines().size(), 3u);
    EXPECT_TRUE(logs.Contains("", engine::LogLevel::Info));
    EXPECT_TRUE(logs.Contains("careful", engine::LogLevel::Warning));
    EXPECT_TRUE(logs.Contains("broken", engine::LogLevel::Error));
}

}  // namespace
