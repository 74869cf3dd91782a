// Scene objects: hierarchy, placement, deferred destroy and references.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

// Checks how scene objects are linked, placed, destroyed and looked up, on a bare World without a
// scene file. Components of this type serve as something to find and as a count of ticks received.
// Destroying is a request that RunFrame completes, so those tests hold Ref objects, which become
// empty when their target goes, where a plain C++ reference would dangle.
struct Marker : engine::Component {
    int ticks = 0;
    void OnTick() override { ++ticks; }
};

void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(SceneObjectTest, ChildrenKeepTheirOrderAndCanBeReached) {
    engine::World world;
    engine::SceneObject& parent = world.CreateObject("Parent");
    for (const char* n : {"a", "b", "c"}) world.CreateObject(n, &parent);
    ASSERT_EQ(parent.ChildCount(), 3);
    EXPECT_EQ(parent.Child(1).Name(), "b");
    EXPECT_EQ(parent.GetTransform().GetChild(2).Object().Name(), "c");
    EXPECT_EQ(world.Find("Parent/c"), &parent.Child(2));
    EXPECT_EQ(parent.Child(2).Path(), "Parent/c");
    // Valid indices are 0 to 2; one past the end throws.
    EXPECT_THROW(parent.Child(3), std::out_of_range);
    // Both children are looked up before the move, so index 2 still means "c". Afterwards "a" has
    // left the list and "b" and "c" move up.
    parent.Child(0).SetParent(&parent.Child(2));
    EXPECT_EQ(parent.ChildCount(), 2);
    EXPECT_EQ(world.Find("Parent/c/a")->Name(), "a");
}

TEST(SceneObjectTest, WorldAndLocalPlacementFollowTheParent) {
    engine::World world;
    engine::SceneObject& parent = world.CreateObject("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(engine::QuatFromYaw(90));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    engine::SceneObject& child = world.CreateObject("Child", &parent);
    child.GetTransform().SetLocalPosition({0, 0, 1});

    // Yaw 90 turns +z into +x; scale 2 doubles the offset.
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
    EXPECT_NEAR(child.GetTransform().Yaw(), 90, 1e-3);
    // The way back: 12 - 10 leaves 2 along x, undoing the yaw turns it to z, and dividing by the
    // scale gives 1.
    ExpectNear(parent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectNear(parent.GetTransform().TransformPoint({0, 0, 1}), {12, 0, 0});

    // Moving the parent moves the child; setting the child's world position keeps it there.
    parent.GetTransform().SetPosition({0, 0, 0});
    ExpectNear(child.GetTransform().Position(), {2, 0, 0});
    child.GetTransform().SetPosition({0, 5, 0});
    ExpectNear(child.GetTransform().Position(), {0, 5, 0});
    // The parent is at the origin by now. Its yaw does not affect y, so only the scale counts: 5 /
    // 2 = 2.5.
    ExpectNear(child.GetTransform().LocalPosition(), {0, 2.5f, 0});
}

TEST(SceneObjectTest, ReparentingKeepsWorldPlacementWhenAsked) {
    engine::World world;
    engine::SceneObject& a = world.CreateObject("A");
    a.GetTransform().SetPosition({5, 0, 0});
    engine::SceneObject& b = world.CreateObject("B");
    b.GetTransform().SetPosition({1, 1, 1});
    // With true the world position is kept, so the local one becomes (1, 1, 1) - (5, 0, 0) = (-4,
    // 1, 1).
    b.SetParent(&a, true);
    ExpectNear(b.GetTransform().Position(), {1, 1, 1});
    // With false the local position is kept instead, and without a parent it becomes the world
    // position.
    b.SetParent(nullptr, false);
    ExpectNear(b.GetTransform().Position(), {-4, 1, 1});
    EXPECT_THROW(a.SetParent(&a), std::invalid_argument);
}

TEST(SceneObjectTest, EulerAnglesRoundTrip) {
    for (engine::Vec3 e : {engine::Vec3{0, 0, 0}, engine::Vec3{0, 270, 0}, engine::Vec3{30, 45, 10},
                           engine::Vec3{-20, 190, -5}}) {
        const engine::Vec3 back = engine::EulerFromQuat(engine::QuatFromEuler(e));
        const engine::Quat q1 = engine::QuatFromEuler(e), q2 = engine::QuatFromEuler(back);
        // Compares rotations rather than angles, because different angles can describe the same
        // turn, such as 270 and -90. A quaternion and its negative are also the same rotation,
        // hence the absolute value of the dot product.
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(SceneObjectTest, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    engine::World world;
    engine::SceneObject& parent = world.CreateObject("Parent");
    engine::SceneObject& child = world.CreateObject("Child", &parent);
    auto& marker = child.AddComponent<Marker>();
    engine::Ref<engine::SceneObject> parentRef(&parent);
    engine::Ref<Marker> markerRef(&marker);
    engine::Ref<engine::Transform> childTransform(&child.GetTransform());
    world.RunFrame(1.0f / 60);
    EXPECT_EQ(marker.ticks, 1);

    parent.Destroy();
    // Still readable, but no more steps.
    EXPECT_TRUE(parentRef);
    // The request reaches the children at once, although nothing has been removed yet.
    EXPECT_TRUE(child.IsDestroyRequested());
    // The objects are removed during this frame, so `parent`, `child` and `marker` must not be
    // used after it.
    world.RunFrame(1.0f / 60);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(markerRef.Get(), nullptr);
    EXPECT_TRUE(markerRef == nullptr);
    EXPECT_EQ(world.ObjectCount(), 0u);
    // Going through an emptied Ref throws instead of touching the freed component.
    EXPECT_THROW(markerRef->ticks++, engine::EmptyReferenceError);
}

TEST(SceneObjectTest, ADestroyedObjectGetsNoTickInItsLastFrame) {
    engine::World world;
    struct Killer : engine::Component {
        engine::Ref<engine::SceneObject> victim;
        void OnTick() override {
            if (victim) victim->Destroy();
        }
    };
    // Created before the victim, so it ticks first and its request comes before the victim's turn.
    auto& killer = world.CreateObject("Killer").AddComponent<Killer>();
    auto& victim = world.CreateObject("Victim").AddComponent<Marker>();
    killer.victim = &victim.Object();
    engine::Ref<Marker> watch(&victim);
    // Stays at -1 if the observer is not called or finds the reference already empty, so 0 proves
    // that the count was really read.
    int ticksAtFrameEnd = -1;
    struct Watcher : engine::WorldObserver {
        engine::Ref<Marker>* watched;
        int* ticks;
        void OnObjectDestroyed(const engine::SceneObject&) override {
            // The marker can still be reached while observers are told of the destruction, which
            // is the last chance to read its count.
            if (*watched) *ticks = (*watched)->ticks;
        }
    } watcher;
    watcher.watched = &watch;
    watcher.ticks = &ticksAtFrameEnd;
    world.AddObserver(watcher);
    world.RunFrame(1.0f / 60);
    // The watcher is a local that dies before the world does, so it has to be taken off the
    // world's list first.
    world.RemoveObserver(watcher);
    EXPECT_FALSE(watch);
    EXPECT_EQ(ticksAtFrameEnd, 0);  // killed before its turn in the same frame
}

TEST(SceneObjectTest, RefsCompareByTargetAndEmptyRefsAreEqual) {
    engine::World world;
    engine::SceneObject& a = world.CreateObject("A");
    engine::Ref<engine::SceneObject> r1(&a), r2(&a), empty;
    EXPECT_TRUE(r1 == r2);
    EXPECT_FALSE(r1 == empty);
    EXPECT_TRUE(empty == engine::Ref<engine::SceneObject>());
    auto& m = a.AddComponent<Marker>();
    // A reference to the base type can be turned back into one of the real type with As.
    engine::Ref<engine::Component> asComponent(&m);
    EXPECT_EQ(asComponent.As<Marker>().Get(), &m);
}

TEST(SceneObjectTest, ComponentsAreFoundOnTheObjectItsChildrenAndParents) {
    engine::World world;
    engine::SceneObject& root = world.CreateObject("Root");
    engine::SceneObject& child = world.CreateObject("Child", &root);
    auto& m = child.AddComponent<Marker>();
    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m);
    // The search upwards begins with the object itself, which is where the marker sits.
    EXPECT_EQ(child.GetComponentInParent<Marker>(), &m);
    child.SetActive(false);
    // A hidden child is passed over unless the caller passes true.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &m);
}

}  // namespace
