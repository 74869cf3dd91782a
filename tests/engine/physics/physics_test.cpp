// Physics: queries by layer, contact and trigger callbacks between the kinds of
// characters, and the character mover against walls, steps, slopes and crates.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_local.h"
#include "engine/physics/physics_world.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;

// Layers of content/project.json.
constexpr int kGround = 1, kWall = 2, kCharacter = 3, kItem = 4, kCrate = 6;

// Collision events are logged with the other object's tag, trigger events with its name, so a test
// expects "begin Enemy" but "enter Hider". Events stay in the order they were raised and pile up
// until a test clears them.
struct ContactLog : engine::Component {
    std::vector<std::string> events;
    void OnCollisionBegin(const engine::Collision& c) override { events.push_back("begin " + c.object->Tag()); }
    void OnCollisionEnd(const engine::Collision& c) override { events.push_back("end " + c.object->Tag()); }
    void OnTriggerEnter(engine::Collider& other) override { events.push_back("enter " + other.Object().Name()); }
    void OnTriggerExit(engine::Collider& other) override { events.push_back("exit " + other.Object().Name()); }
};

// Reads the collisions of some tags only, as a character's rules do.
struct TaggedContactLog : ContactLog {
    std::vector<std::string> tags;
    std::vector<std::string> CollisionTagsRead() const override { return tags; }
};

// Hits gather over the whole run, ground contacts included, so tests either take the last one or
// pick out those on a named object.
struct HitLog : engine::Component {
    std::vector<engine::MoverHit> hits;
    void OnMoverHit(const engine::MoverHit& hit) override { hits.push_back(hit); }
};

// Drives a mover from inside the frame, as a character would.
struct Walker : engine::Component {
    // Applied again on every tick until changed. Walk does not reset it, so a player still walks
    // in steps taken after Walk returns.
    Vec3 velocity{0, 0, 0};
    // The mover is fetched and used without a null check, so a Walker belongs only on an object
    // that has a CharacterMover, as Player builds it.
    void OnTick() override { Object().GetComponent<engine::CharacterMover>()->SimpleMove(velocity); }
};

// Googletest builds a fresh fixture for each TEST_F, so each test starts with its own world. The
// helpers fill that world; nothing happens in it until a test steps it, directly or through Walk.
class PhysicsTest : public ::testing::Test {
protected:
    // The position is the box's centre and the size its full edge lengths: a wall at z = 5 that is
    // 0.5 thick has its near face at 4.75. No PhysicsBody is added; tests that need one add it to
    // the returned object.
    engine::SceneObject& Box(const std::string& name, Vec3 position, Vec3 size, int layer, const char* tag = "Untagged") {
        engine::SceneObject& o = t.world().CreateObject(name);
        o.SetLayer(layer);
        o.SetTag(tag);
        o.GetTransform().SetPosition(position);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }
    // Centred half a metre down and one metre thick, so its top lies at y = 0, the height the
    // other helpers count feet from. Its tag is what contact logs show for standing on it.
    engine::SceneObject& Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}, kGround, "Plane"); }
    // An AI-like character: a capsule on a kinematic body, feet at the origin.
    engine::SceneObject& Character(const std::string& name, Vec3 feet, const char* tag) {
        engine::SceneObject& o = t.world().CreateObject(name);
        o.SetLayer(kCharacter);
        o.SetTag(tag);
        o.GetTransform().SetPosition(feet);
        auto& body = o.AddComponent<engine::PhysicsBody>();
        // Tests place these characters with SetPosition. The capsule's radius is 0.4, so two of
        // them touch once their centres are less than 0.8 apart.
        body.SetKinematic(true);
        auto& capsule = o.AddComponent<engine::CapsuleCollider>();
        capsule.SetSize(0.4f, 1.8f);
        o.AddComponent<ContactLog>();
        return o;
    }
    // Unlike Character, this has no PhysicsBody and no collider of its own beside the mover. Most
    // tests start it at y = 0.05, just above the ground, and let it settle.
    engine::SceneObject& Player(Vec3 feet) {
        engine::SceneObject& o = t.world().CreateObject("Player");
        o.SetLayer(kCharacter);
        o.SetTag("Player");
        o.GetTransform().SetPosition(feet);
        o.AddComponent<engine::CharacterMover>();
        o.AddComponent<HitLog>();
        o.AddComponent<ContactLog>();
        o.AddComponent<Walker>();
        return o;
    }
    engine::PhysicsWorld& physics() { return *engine::PhysicsWorld::Of(t.world()); }
    // Sets the velocity before stepping, so the first tick already uses it. The distance to expect
    // without obstacles is velocity times seconds: 3 m/s for 2 s is 6 m.
    void Walk(engine::SceneObject& player, Vec3 velocity, double seconds) {
        player.GetComponent<Walker>()->velocity = velocity;
        t.StepSeconds(seconds);
    }

    test::TestWorld t;
};

// Contacts between things that physics does not move are worked out only for a
// component that reads them: one that reads some tags hears of those, and of
// everything when something on the other side reads everything. Whether a
// component reads collisions at all is known once it has been told of a first
// begin and end: after that, contacts that no one reads are no longer raised.
TEST_F(PhysicsTest, ContactsThatNoComponentReadsAreNotRaised) {
    engine::SceneObject& character = t.world().CreateObject("Character");
    character.SetLayer(kCharacter);
    character.SetTag("Enemy");
    auto& body = character.AddComponent<engine::PhysicsBody>();
    body.SetKinematic(true);
    character.AddComponent<engine::CapsuleCollider>().SetSize(0.4f, 1.8f);
    auto& log = character.AddComponent<TaggedContactLog>();
    log.tags = {"Water"};
    engine::SceneObject& wall = Box("Wall", {0.5f, 1, 0}, {0.4f, 2, 2}, kWall);  // read by no one
    Box("Pond", {0, -0.5f, 0}, {4, 1, 4}, kWall, "Water");                       // read by the character
    engine::SceneObject& listening = Box("Listening", {-0.5f, 1, 0}, {0.4f, 2, 2}, kWall, "Player");
    listening.AddComponent<ContactLog>();  // reads every tag
    t.Step(3);
    std::sort(log.events.begin(), log.events.end());
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin Player", "begin Untagged", "begin Water"}));
    EXPECT_EQ(listening.GetComponent<ContactLog>()->events, (std::vector<std::string>{"begin Enemy"}));

    wall.GetTransform().SetPosition({5, 1, 0});
    t.Step(3);
    EXPECT_EQ(log.events.back(), "end Untagged");  // the wall's own components learnt they read nothing

    // The wall comes back and leaves again: no one reads it, so nothing is raised.
    log.events.clear();
    wall.GetTransform().SetPosition({0.5f, 1, 0});
    t.Step(3);
    wall.GetTransform().SetPosition({5, 1, 0});
    t.Step(3);
    EXPECT_TRUE(log.events.empty()) << log.events.front();
    listening.GetTransform().SetPosition({-5, 1, 0});  // what is read still ends
    t.Step(3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"end Player"}));
}

TEST_F(PhysicsTest, RayCastsFindTheClosestHitOnTheLayersAsked) {
    Box("Wall", {0, 1, 5}, {4, 2, 0.5f}, kWall);
    Box("Crate", {0, 1, 8}, {1, 1, 1}, kCrate);
    engine::SceneObject& pad = Box("Pad", {0, 1, 2}, {1, 1, 1}, kItem);
    // The pad spans z = 1.5 to 2.5, nearer than the wall. As a trigger it must stay out of the
    // first cast, which does not ask for triggers.
    pad.GetComponent<engine::BoxCollider>()->SetTrigger(true);

    engine::RayHit hit;
    ASSERT_TRUE(physics().RayCast({0, 1, 0}, {0, 0, 1}, 20, engine::LayerMask::All(), &hit));
    EXPECT_EQ(hit.object->Name(), "Wall");  // the trigger in front is not seen
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.75f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

    // The wall still stands in front at 4.75, but its layer is not in the mask, so the ray goes on
    // to the crate.
    ASSERT_TRUE(physics().RayCast({0, 1, 0}, {0, 0, 1}, 20, engine::LayerMask::Of(kCrate), &hit));
    EXPECT_EQ(hit.object->Name(), "Crate");
    ASSERT_TRUE(physics().RayCast({0, 1, 0}, {0, 0, 1}, 20, engine::LayerMask::Of(kItem), &hit, true));
    EXPECT_EQ(hit.object->Name(), "Pad");
    // The wall's face is 4.75 away, beyond the length of 4.
    EXPECT_FALSE(physics().RayCast({0, 1, 0}, {0, 0, 1}, 4, engine::LayerMask::Of(kWall), &hit));  // too short
    EXPECT_FALSE(physics().RayCast({0, 1, 0}, {0, 0, 0}, 20, engine::LayerMask::All(), &hit));   // no direction
}

// Ray casts take their candidates from a grid of cells; a cell walk that skipped a
// cell would miss a wall. Every shape whose bounds a segment crosses must be among
// the candidates: checked against Bullet's own segment-box test over a field of
// boxes, turned ones among them, with segments along cell lines, through corners,
// straight down, from outside the field; then after walls have moved.
TEST_F(PhysicsTest, RayCandidatesHoldEveryShapeTheSegmentCrosses) {
    Ground();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-20, 20), length(0.3f, 6), turn(0, 90);
    std::vector<engine::SceneObject*> walls;
    for (int i = 0; i < 60; ++i) {
        engine::SceneObject& wall = Box("Wall" + std::to_string(i), {place(random), 1, place(random)},
                                        {length(random), 2, 0.4f}, kWall);
        if (i % 3 == 0) wall.GetTransform().SetRotation(engine::QuatFromYaw(turn(random)));
        walls.push_back(&wall);
    }
    t.Step(1);
    auto& impl = engine::PhysicsInternals::Of(physics());
    std::vector<const btCollisionObject*> candidates;
    int crossings = 0;
    auto compare = [&](Vec3 from, Vec3 to) {
        impl.rayGrid.Candidates(engine::ToBt(from), engine::ToBt(to), engine::LayerMask::All().bits, true, candidates);
        const btCollisionObjectArray& all = impl.dynamics.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            const btBroadphaseProxy* proxy = all[i]->getBroadphaseHandle();
            btScalar param = 1;
            btVector3 normal;
            if (!btRayAabb(engine::ToBt(from), engine::ToBt(to), proxy->m_aabbMin, proxy->m_aabbMax, param, normal)) continue;
            ++crossings;
            EXPECT_NE(std::find(candidates.begin(), candidates.end(), all[i]), candidates.end())
                << impl.EntryOf(all[i])->collider->Object().Name() << " missed by the segment from " << from.x << ","
                << from.y << "," << from.z << " to " << to.x << "," << to.y << "," << to.z;
        }
    };
    auto checkMany = [&] {
        for (int i = 0; i < 3000; ++i) {
            const Vec3 from{place(random) * 1.3f, 1, place(random) * 1.3f};
            const float angle = i % 10 == 0 ? 90.0f * static_cast<float>(i % 4) : turn(random) * 4;
            const Vec3 dir{std::sin(glm::radians(angle)), 0, std::cos(glm::radians(angle))};
            compare(from, from + dir * length(random) * 3.0f);
        }
        for (float x = -20; x <= 20; x += 2) {  // along cell lines and through their corners
            compare({x, 1, -30}, {x, 1, 30});
            compare({-30, 1, x}, {30, 1, x});
            compare({x, 1, -20}, {x + 40, 1, 20});
            compare({x, 3, x}, {x, -1, x});  // straight down onto a wall or the ground
        }
    };
    checkMany();
    walls[4]->GetTransform().SetPosition({0, 1, 0});  // walls that move join the moving ones
    walls[5]->GetTransform().SetRotation(engine::QuatFromYaw(45));
    t.Step(1);
    checkMany();
    EXPECT_GT(crossings, 3000);  // the segments did meet walls and ground

    // A fan of rays cast among the shapes gathered around its apex, all round or
    // within the fan's angles, hits what the same rays cast on their own hit.
    engine::RayScope scope;
    int hits = 0;
    size_t allRound = 0, inFan = 0;
    for (int fan = 0; fan < 80; ++fan) {
        const Vec3 apex{place(random), 1, place(random)};
        const float yaw = turn(random) * 4 - 180, half = fan % 2 ? 180.0f : 37.5f;
        physics().GatherRayScope(apex, 6, engine::LayerMask::Of(kWall), scope, false, {yaw, half});
        (half < 90 ? inFan : allRound) += scope.shapes.size();
        for (int i = 0; i < 50; ++i) {
            const float angle = half < 90 ? yaw - half + 2 * half * static_cast<float>(i) / 49 : turn(random) * 4;
            const Vec3 dir{std::sin(glm::radians(angle)), 0, std::cos(glm::radians(angle))};
            engine::RayHit alone, among;
            const bool a = physics().RayCast(apex, dir, 6, engine::LayerMask::Of(kWall), &alone);
            ASSERT_EQ(physics().RayCast(scope, dir, 9, &among), a);  // cut to the scope's reach of 6
            if (!a) continue;
            ++hits;
            EXPECT_FLOAT_EQ(among.distance, alone.distance);
        }
    }
    EXPECT_GT(hits, 200);
    EXPECT_LT(inFan, allRound * 2 / 3);  // a narrow fan leaves out what lies behind and beside it
}

// Near's face is 1.5 from the centre and Far's 5.5, against a radius of 3. OtherLayer is as close
// as Near and is left out by its layer alone.
TEST_F(PhysicsTest, SphereOverlapsListEveryColliderReachingIn) {
    Box("Near", {2, 0, 0}, {1, 1, 1}, kWall);
    Box("Edge", {0, 0, 3.4f}, {1, 1, 1}, kWall);  // its face is 2.9 away
    Box("Far", {6, 0, 0}, {1, 1, 1}, kWall);
    Box("OtherLayer", {-2, 0, 0}, {1, 1, 1}, kCrate);
    engine::SceneObject& pad = Box("Pad", {0, 0, -2}, {1, 1, 1}, kWall);
    pad.GetComponent<engine::BoxCollider>()->SetTrigger(true);

    auto names = [&](bool triggers) {
        std::vector<std::string> out;
        for (auto* c : physics().OverlapSphere({0, 0, 0}, 3, engine::LayerMask::Of(kWall), triggers))
            out.push_back(c->Object().Name());
        return out;
    };
    // Vectors compare element by element, so the order of the results counts as well as their
    // content.
    EXPECT_EQ(names(false), (std::vector<std::string>{"Near", "Edge"}));
    EXPECT_EQ(names(true), (std::vector<std::string>{"Near", "Edge", "Pad"}));
}

TEST_F(PhysicsTest, CharactersRaiseCollisionBeginAndEndWithEachOtherAndTriggerEnter) {
    Ground();
    engine::SceneObject& seeker = Character("Seeker", {0, 0, 0}, "Enemy");
    engine::SceneObject& hider = Character("Hider", {3, 0, 0}, "Enemy");
    engine::SceneObject& player = Player({-3, 0.05f, 0});
    engine::SceneObject& item = Box("FastPad", {0, 0.25f, 3}, {1, 0.5f, 1}, kItem);
    item.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    item.AddComponent<ContactLog>();
    t.Step(3);
    auto& seekerLog = seeker.GetComponent<ContactLog>()->events;
    EXPECT_EQ(seekerLog, (std::vector<std::string>{"begin Plane"}));  // standing on the ground
    // This is a reference to the component's own list, so clearing it lets the next phase see only
    // its own events.
    seekerLog.clear();

    // Two AI characters that touch.
    hider.GetTransform().SetPosition({0.6f, 0, 0});
    t.Step(3);
    EXPECT_EQ(seekerLog, (std::vector<std::string>{"begin Enemy"}));
    hider.GetTransform().SetPosition({3, 0, 0});
    t.Step(3);
    EXPECT_EQ(seekerLog.back(), "end Enemy");
    seekerLog.clear();

    // An AI seeker walks into the player.
    seeker.GetTransform().SetPosition({-2.5f, 0, 0});
    t.Step(3);
    EXPECT_EQ(seekerLog, (std::vector<std::string>{"begin Player"}));
    // The player's log is searched, not compared whole, as it may hold other contacts such as the
    // ground.
    EXPECT_NE(std::find(player.GetComponent<ContactLog>()->events.begin(), player.GetComponent<ContactLog>()->events.end(),
                        "begin Enemy"),
              player.GetComponent<ContactLog>()->events.end());

    // A character walks into a trigger: both sides hear of it, once.
    hider.GetTransform().SetPosition({0, 0, 3});
    t.Step(5);
    // Comparing the whole list after five steps shows that staying inside does not raise the event
    // again.
    EXPECT_EQ(item.GetComponent<ContactLog>()->events, (std::vector<std::string>{"enter Hider"}));
    EXPECT_EQ(hider.GetComponent<ContactLog>()->events.back(), "enter FastPad");
}

TEST_F(PhysicsTest, TheMoverFallsToTheGroundAndStandsOnIt) {
    Ground();
    engine::SceneObject& player = Player({0, 2, 0});
    // With no velocity asked for, the fall comes from SimpleMove itself.
    Walk(player, {0, 0, 0}, 1.5);
    // Allows a small gap between the feet and the ground, from 0.01 below to 0.05 above.
    EXPECT_NEAR(player.GetTransform().Position().y, 0.02f, 0.03f);
    EXPECT_TRUE(player.GetComponent<engine::CharacterMover>()->IsGrounded());
    const auto& hits = player.GetComponent<HitLog>()->hits;
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back().object->Tag(), "Plane");
    EXPECT_NEAR(hits.back().normal.y, 1, 1e-3f);
    EXPECT_NEAR(hits.back().moveDirection.y, -1, 1e-3f);
}

TEST_F(PhysicsTest, TheMoverSlidesAlongAWall) {
    Ground();
    Box("Wall", {0, 1, 3}, {20, 2, 1}, kWall);
    engine::SceneObject& player = Player({0, 0.05f, 0});
    // Sideways the walk covers 3 m/s for 2 s, so x should near 6 if the wall takes away only the z
    // part. The wall reaches to x = 10, so the player cannot slip past its end.
    Walk(player, {3, 0, 3}, 2);  // diagonally into the wall
    const Vec3 p = player.GetTransform().Position();
    EXPECT_NEAR(p.z, 2.5f - 0.4f, 0.05f);  // against the wall's face
    EXPECT_GT(p.x, 5.0f);                  // and still going sideways
    bool hitWall = false;
    for (const auto& h : player.GetComponent<HitLog>()->hits)
        if (h.object && h.object->Name() == "Wall") {
            hitWall = true;
            EXPECT_NEAR(h.normal.z, -1, 1e-2f);
            EXPECT_NEAR(h.point.z, 2.5f, 1e-2f);
        }
    // Without this the loop would pass even if no hit on the wall had been reported.
    EXPECT_TRUE(hitWall);
}

TEST_F(PhysicsTest, TheMoverClimbsLowStepsButNotHighOnes) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    for (Case c : {Case{0.2f, true}, Case{0.6f, false}}) {
        // Also destroys the ground and the player, so both are built again and no reference from
        // the previous case may be used.
        t.world().DestroyAll();  // a clean world per case
        Ground();
        Box("Step", {0, c.stepHeight / 2, 5}, {4, c.stepHeight, 6}, kGround);  // from z = 2 to 8
        engine::SceneObject& player = Player({0, 0.05f, 0});
        // Unhindered this is 6 m, which ends on top of the step, before its far edge at z = 8.
        Walk(player, {0, 0, 3}, 2);
        const Vec3 p = player.GetTransform().Position();
        if (c.climbs) {
            EXPECT_GT(p.z, 2.5f) << c.stepHeight;
            EXPECT_NEAR(p.y, c.stepHeight, 0.05f) << c.stepHeight;
        } else {
            EXPECT_LT(p.z, 2.0f) << c.stepHeight;
            EXPECT_LT(p.y, 0.1f) << c.stepHeight;
        }
    }
}

TEST_F(PhysicsTest, TheMoverWalksUpGentleSlopesButNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{20, true}, Case{60, false}}) {
        t.world().DestroyAll();
        Ground();
        // A ramp rising along +z from z = 2.
        const float length = 6, rise = length * std::tan(c.degrees * engine::kDegToRad);
        engine::SceneObject& ramp = t.world().CreateObject("Ramp");
        ramp.SetLayer(kGround);
        // The corners of both triangles are ordered so that their normals point up and back
        // towards the player, who comes from z = 0.
        ramp.AddComponent<engine::MeshCollider>().SetMesh(
            {{-3, 0, 2}, {3, 0, 2}, {-3, rise, 2 + length}, {3, rise, 2 + length}}, {0, 2, 1, 1, 2, 3});
        engine::SceneObject& player = Player({0, 0.05f, 0});
        // At 20 degrees the ramp gains about 0.36 m per metre, so passing y = 1 takes getting
        // beyond z = 4.75. At 60 degrees, 0.6 m of height is reached only 0.35 m in.
        Walk(player, {0, 0, 3}, 2.5);
        const float y = player.GetTransform().Position().y;
        if (c.climbs)
            EXPECT_GT(y, 1.0f) << c.degrees;
        else
            EXPECT_LT(y, 0.6f) << c.degrees;
    }
}

TEST_F(PhysicsTest, TheMoverDoesNotPassAWallAtHighSpeed) {
    Ground();
    Box("ThinWall", {0, 1, 3}, {4, 2, 0.1f}, kWall);
    engine::SceneObject& player = Player({0, 0.05f, 0});
    t.Step(2);
    // The wall is 0.1 thick, so a mover that tested only its end position, near z = 10, would
    // never notice it.
    player.GetComponent<Walker>()->velocity = {0, 0, 600};  // 10 m in one frame
    t.Step(1);
    EXPECT_LT(player.GetTransform().Position().z, 3.0f);
}

TEST_F(PhysicsTest, HitsPushDynamicCratesButNotKinematicOnes) {
    // What the player character does with a hit: push the body it met.
    struct Pusher : engine::Component {
        void OnMoverHit(const engine::MoverHit& hit) override {
            auto* body = hit.object->GetComponent<engine::PhysicsBody>();
            // The vertical part is dropped so that a push neither lifts the crate nor presses it
            // down. Ground hits end at the null check, as the ground has no body.
            if (body && !body->IsKinematic()) body->SetVelocity(Vec3(hit.moveDirection.x, 0, hit.moveDirection.z) * 2.0f);
        }
    };
    Ground();
    engine::SceneObject& loose = Box("Loose", {0, 0.5f, 2}, {1, 1, 1}, kCrate);
    loose.AddComponent<engine::PhysicsBody>();
    engine::SceneObject& fixed = Box("Fixed", {4, 0.5f, 2}, {1, 1, 1}, kCrate);
    fixed.AddComponent<engine::PhysicsBody>().SetKinematic(true);
    engine::SceneObject& a = Player({0, 0.05f, 0});
    a.AddComponent<Pusher>();
    t.Step(30);  // let the crates settle
    // Taken after settling, so that only the push counts as movement.
    const float looseStart = loose.GetTransform().Position().z;
    Walk(a, {0, 0, 2}, 2);
    // The player meets the crate's face at z = 1.5 after about 1.1 m of a 4 m walk, which leaves
    // ample way to push it a metre.
    EXPECT_GT(loose.GetTransform().Position().z, looseStart + 1.0f);

    a.GetTransform().SetPosition({4, 0.05f, 0});
    Walk(a, {0, 0, 2}, 2);
    EXPECT_NEAR(fixed.GetTransform().Position().z, 2, 1e-4f);
    // The crate's face is at z = 1.5; an unblocked walk would end near z = 4.
    EXPECT_LT(a.GetTransform().Position().z, 1.6f);  // it blocked the mover
}

TEST_F(PhysicsTest, ADisabledMoverNeitherMovesNorBlocks) {
    Ground();
    engine::SceneObject& player = Player({0, 0.05f, 0});
    t.Step(2);
    auto* mover = player.GetComponent<engine::CharacterMover>();
    mover->SetEnabled(false);
    EXPECT_EQ(mover->Move({1, 0, 0}), engine::CharacterMover::kNone);
    EXPECT_NEAR(player.GetTransform().Position().x, 0, 1e-5f);
    engine::RayHit hit;
    // The ray runs from x = -2 to 2, straight through where the player stands, so a miss means the
    // disabled mover has no shape in the world.
    EXPECT_FALSE(physics().RayCast({-2, 1, 0}, {1, 0, 0}, 4, engine::LayerMask::Of(kCharacter), &hit));
    player.GetTransform().SetPosition({5, 0.05f, 0});  // placed directly
    // No step follows before the next cast, so enabling must itself put the shape back, at the new
    // position and not where it was disabled.
    mover->SetEnabled(true);
    EXPECT_TRUE(physics().RayCast({3, 1, 0}, {1, 0, 0}, 4, engine::LayerMask::Of(kCharacter), &hit));
}

}  // namespace
