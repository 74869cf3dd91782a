// The vision cone: what it sees, and the fan it draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/look.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/render_system.h"
#include "game/characters/field_of_view.h"
#include "game/ui/player_pref_manager.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;

class FieldOfViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A renderer that is never started: the catch zone is built, as in a window.
        t.world().AddSystem<engine::RenderSystem>(t.world());
        t.LoadFixture("vision.json");
        cone = t.Find("Seeker/Cone").GetComponent<FieldOfView>();
        target = &t.Find("Target");
        t.Step();  // first frame: the mesh is made, the search sequence starts
    }
    void Wall(Vec3 center, Vec3 size) {
        engine::SceneObject& w = t.world().CreateObject("Wall");
        w.SetLayer(2);
        w.GetTransform().SetPosition(center);
        w.AddComponent<engine::BoxCollider>().SetSize(size);
    }
    bool Sees() {
        cone->FindVisibleTargets();
        return !cone->VisibleTargets.empty() && cone->VisibleTargets[0].Get() == &target->GetTransform();
    }
    int ArcPoints() {
        int n = 0;
        for (const Vec3& v : cone->ViewMesh()->Vertices())
            if (std::abs(glm::length(Vec3(v.x, 0, v.z)) - 10) < 1e-3f) ++n;
        return n;
    }

    test::TestWorld t;
    FieldOfView* cone = nullptr;
    engine::SceneObject* target = nullptr;
};

TEST_F(FieldOfViewTest, TheSearchRunsEveryFifthOfASecondAfterTheFirstFrame) {
    EXPECT_TRUE(cone->VisibleTargets.empty());
    t.StepSeconds(0.2);
    ASSERT_EQ(cone->VisibleTargets.size(), 1u);
    // An obstacle in between takes the target off the list at the next search.
    Wall({0, 0.5f, 2.5f}, {3, 2, 0.2f});
    t.Step();
    EXPECT_EQ(cone->VisibleTargets.size(), 1u);
    t.StepSeconds(0.2);
    EXPECT_TRUE(cone->VisibleTargets.empty());
}

TEST_F(FieldOfViewTest, ATargetExactlyAtHalfTheOpeningIsNotSeen) {
    target->GetTransform().SetPosition({4, 0, 4});
    const Vec3 apex = cone->GetTransform().Position();
    const float angle = engine::AngleBetween(cone->GetTransform().Forward(),
                                             engine::Normalized(target->GetTransform().Position() - apex));
    cone->viewAngle = 2 * angle;
    EXPECT_FALSE(Sees());
    cone->viewAngle = 2 * angle + 0.01f;
    EXPECT_TRUE(Sees());
}

TEST_F(FieldOfViewTest, TheSearchReachesShortOfTheDrawnRadius) {
    struct Case {
        float distance;
        bool seen;
    };
    // viewRadius 10 and margin 2: targets are sought within 8 m (the capsule's own
    // radius lets it reach in from a little farther).
    for (Case c : {Case{7, true}, Case{8.6f, false}, Case{9.5f, false}}) {
        target->GetTransform().SetPosition({0, 0, c.distance});
        t.Step(2);
        EXPECT_EQ(Sees(), c.seen) << c.distance;
    }
    t.Step();
    EXPECT_EQ(ArcPoints(), 91);  // but the drawn cone reaches 10 m
}

TEST_F(FieldOfViewTest, WithNothingInRangeTheFanHasEveryRayOnTheArc) {
    target->Destroy();
    t.Step();
    const auto& mesh = *cone->ViewMesh();
    EXPECT_EQ(mesh.Name(), "View Mesh");
    EXPECT_EQ(mesh.Vertices().size(), 92u);  // apex + 91 rays
    EXPECT_EQ(mesh.Triangles().size(), 90u * 3);
    EXPECT_EQ(ArcPoints(), 91);
    EXPECT_EQ(mesh.Vertices()[0], Vec3(0, 0, 0));
    EXPECT_EQ(mesh.Triangles()[3], 0);
    EXPECT_EQ(mesh.Triangles()[4], 2);
    EXPECT_EQ(mesh.Triangles()[5], 3);
    EXPECT_EQ(mesh.Normals().size(), 92u);
}

TEST_F(FieldOfViewTest, EdgesAreRefinedByBisection) {
    target->Destroy();
    // A wall across the right of the cone whose left end is seen between the rays at 4 and 5 degrees.
    Wall({3.15f, 0.5f, 4}, {5.7f, 2, 0.2f});
    struct Case {
        int iterations;
        size_t extraPoints;
    };
    for (Case c : {Case{0, 0}, Case{4, 2}}) {
        cone->edgeResolveIterations = c.iterations;
        t.Step();
        EXPECT_EQ(cone->ViewMesh()->Vertices().size(), 92u + c.extraPoints) << c.iterations;
    }
    // Bisection leaves one point on each side of the edge, a sixteenth of a step apart.
    std::vector<Vec3> between;
    for (const Vec3& v : cone->ViewMesh()->Vertices()) {
        const float angle = std::atan2(v.x, v.z) * engine::kRadToDeg;
        if (v != Vec3(0, 0, 0) && angle > 4.001f && angle < 4.999f) between.push_back(v);
    }
    ASSERT_EQ(between.size(), 2u);
    EXPECT_NEAR(glm::length(between[0]), 10, 1e-3f);  // the ray that still misses
    EXPECT_LT(glm::length(between[1]), 5);            // the ray that already hits
    const float apart = (std::atan2(between[1].x, between[1].z) - std::atan2(between[0].x, between[0].z)) * engine::kRadToDeg;
    EXPECT_NEAR(apart, 1.0f / 16, 1e-3f);
}

TEST_F(FieldOfViewTest, AConeTooNarrowToDrawIsLeftEmpty) {
    cone->meshResolution = 0;
    t.Step();
    EXPECT_TRUE(cone->ViewMesh()->Vertices().empty());
    EXPECT_TRUE(cone->CatchZoneMesh()->Vertices().empty());
}

// The rim of the catch zone's fan, ray by ray: how far each ray reaches, by angle.
std::vector<float> Reaches(const engine::Mesh& mesh) {
    std::vector<float> out;
    for (size_t k = 1; k < mesh.Vertices().size(); ++k) out.push_back(glm::length(mesh.Vertices()[k]));
    return out;
}

TEST_F(FieldOfViewTest, TheCatchZoneIsTheFanCutAtTheReachOfTheSearch) {
    target->Destroy();
    t.Step();
    const engine::Mesh& zone = *cone->CatchZoneMesh();
    EXPECT_EQ(zone.Name(), "Catch Zone Mesh");
    EXPECT_EQ(t.Find("Seeker/Cone/CatchZone").GetComponent<engine::MeshHolder>()->GetMesh().get(), &zone);
    EXPECT_EQ(cone->CatchRadius(), 8);
    ASSERT_EQ(zone.Vertices().size(), cone->ViewMesh()->Vertices().size());
    EXPECT_EQ(zone.Triangles(), cone->ViewMesh()->Triangles());
    EXPECT_EQ(zone.Vertices()[0], Vec3(0, 0, 0));
    for (float r : Reaches(zone)) EXPECT_NEAR(r, 8, 1e-3f);

    // A wall at 5 m across the right half cuts both fans there; the rest of the zone still reaches 8 m.
    Wall({2.5f, 0.5f, 5}, {5, 2, 0.2f});
    t.Step();
    int cut = 0, full = 0;
    for (float r : Reaches(*cone->CatchZoneMesh())) {
        EXPECT_LE(r, 8 + 1e-3f);
        cut += r < 7.9f;
        full += r > 7.999f;
    }
    EXPECT_GT(cut, 20);
    EXPECT_GT(full, 20);

    // The end game's wider sight moves the zone's rim with it.
    cone->viewRadius = 7.5f;
    t.Step();
    EXPECT_NEAR(Reaches(*cone->CatchZoneMesh()).front(), 5.5f, 1e-3f);
}

// Distance in the ground plane from p to the segment a-b.
float ToSegment(Vec3 p, Vec3 a, Vec3 b) {
    const engine::Vec2 q(p.x, p.z), u(a.x, a.z), v(b.x, b.z);
    const engine::Vec2 d = v - u;
    const float t = glm::dot(d, d) > 0 ? std::clamp(glm::dot(q - u, d) / glm::dot(d, d), 0.0f, 1.0f) : 0;
    return glm::length(q - (u + d * t));
}

// The colour-safe palette: both fans take their "_clear" materials and an
// outline is drawn along the cone's edge and the catch zone's arc, so that where
// the cone ends and where it catches do not rest on colour alone.
TEST_F(FieldOfViewTest, TheColourSafePaletteSwapsTheFansMaterialsAndOutlinesTheirEdges) {
    target->Destroy();
    const engine::Look& fan = *t.Find("Seeker/Cone").GetComponent<engine::Look>();
    const engine::Look& zone = *t.Find("Seeker/Cone/CatchZone").GetComponent<engine::Look>();
    const engine::Look& outline = *t.Find("Seeker/Cone/Outline").GetComponent<engine::Look>();
    t.Step();
    EXPECT_FALSE(cone->ClearPalette()) << "no saved setting: the game's own colours";
    EXPECT_EQ(fan.Material(), "vision");
    EXPECT_FALSE(outline.Visible());
    EXPECT_TRUE(cone->OutlineMesh()->Vertices().empty());

    FieldOfView::UseClearPaletteEverywhere(t.world(), true);
    t.Step();
    EXPECT_EQ(fan.Material(), "vision_clear");
    EXPECT_EQ(zone.Material(), "vision_catch_clear");
    EXPECT_TRUE(outline.Visible());
    // Every strip of the outline hugs the fan's edge (apex to the rim and back) or the catch arc at 8 m.
    const std::vector<Vec3>& v = cone->OutlineMesh()->Vertices();
    ASSERT_GT(v.size(), 100u);
    const std::vector<Vec3>& rim = cone->ViewMesh()->Vertices();
    int onArc = 0;
    for (const Vec3& p : v) {
        float nearest = std::min(ToSegment(p, rim[0], rim[1]), ToSegment(p, rim[0], rim.back()));
        for (size_t k = 1; k + 1 < rim.size(); ++k) nearest = std::min(nearest, ToSegment(p, rim[k], rim[k + 1]));
        const float arc = std::abs(glm::length(engine::Vec2(p.x, p.z)) - 8);
        onArc += arc < 0.1f;
        EXPECT_LT(std::min(nearest, arc), 0.1f) << p.x << " " << p.z;
    }
    EXPECT_GT(onArc, 20) << "the catch zone's arc has its own line";

    FieldOfView::UseClearPaletteEverywhere(t.world(), false);
    t.Step();
    EXPECT_EQ(fan.Material(), "vision");
    EXPECT_EQ(zone.Material(), "vision_catch");
    EXPECT_FALSE(outline.Visible());
    EXPECT_TRUE(cone->OutlineMesh()->Vertices().empty());
}

// A cone first shown takes the saved palette.
TEST(FieldOfViewPalette, AConeShownForTheFirstTimeTakesTheSavedPalette) {
    test::TestWorld t;
    t.world().AddSystem<engine::RenderSystem>(t.world());
    PlayerPrefManager::ConePalette(t.world(), 1);
    t.LoadFixture("vision.json");
    t.Step();
    EXPECT_TRUE(t.Find("Seeker/Cone").GetComponent<FieldOfView>()->ClearPalette());
    EXPECT_EQ(t.Find("Seeker/Cone").GetComponent<engine::Look>()->Material(), "vision_clear");
}

TEST(FieldOfViewHeadless, WithoutARendererTheCatchZoneIsNotBuilt) {
    test::TestWorld t;
    t.LoadFixture("vision.json");
    t.Step(2);
    const FieldOfView& cone = *t.Find("Seeker/Cone").GetComponent<FieldOfView>();
    EXPECT_FALSE(cone.ViewMesh()->Vertices().empty());
    EXPECT_TRUE(cone.CatchZoneMesh()->Vertices().empty());
}

TEST_F(FieldOfViewTest, AMarginAsLongAsTheRadiusDrawsNoCatchZone) {
    cone->viewRadius = 2;  // the margin is 2 as well
    t.Step();
    EXPECT_FALSE(cone->ViewMesh()->Vertices().empty());
    EXPECT_TRUE(cone->CatchZoneMesh()->Vertices().empty());
}

}  // namespace
