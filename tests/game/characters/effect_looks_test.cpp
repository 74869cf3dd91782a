// The effects round a character: the caught marker, the smoke a hider vanishes
// in and the light of a revival. They dress the objects the game shows and
// hides, and move only while the world is drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/look.h"
#include "engine/render/render_system.h"
#include "tests/support/test_world.h"

namespace {

using engine::Look;
using engine::SceneObject;
using engine::Vec3;

// One row per effect. The count is a lower bound, since the tests compare with EXPECT_GE, so an
// effect may gain shapes without a change here but not drop below it.
struct Effect {
    const char* component;
    int looks;  // shapes it is made of, at least
};
const Effect kEffects[] = {{"CaughtMarkerLook", 3}, {"SmokePuffs", 4}, {"RevivalSparkles", 6}};

// The effect hangs under Hider and starts inactive, so each test has to find it by the path
// Hider/Effect and switch it on itself, as the game would.
std::string Scene(const char* component) {
    return std::string(R"({"format": "hideseek-scene", "name": "Fx", "objects": [
        {"name": "Hider", "children": [{"name": "Effect", "active": false, "components": [{"type": ")") +
           component + R"("}]}]}]})";
}

// Walks depth first, taking the object's own look before its children's. It does not ask whether a
// child is active, and it appends without clearing, so callers pass a fresh vector. The fixed
// order lets two snapshots be compared item by item.
void CollectLooks(const SceneObject& o, std::vector<const Look*>& out) {
    if (const Look* look = o.GetComponent<Look>()) out.push_back(look);
    for (int i = 0; i < o.ChildCount(); ++i) CollectLooks(o.Child(i), out);
}

// Where every shape of the effect is, how big and how clear, in one list.
std::vector<float> Snapshot(const SceneObject& effect) {
    std::vector<const Look*> looks;
    CollectLooks(effect, looks);
    std::vector<float> out;
    for (const Look* look : looks) {
        // The world matrix is used, so a shape that moves only because its parent moved still
        // counts as changed. Each look adds 13 numbers: three rows of four columns, then the
        // alpha. The fourth row is left out because it stays the same for position, turn and
        // scale.
        const engine::Mat4& m = look->Object().GetTransform().LocalToWorld();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r) out.push_back(m[c][r]);
        out.push_back(look->Tint().a);
    }
    return out;
}

TEST(EffectLooks, ShownTheyMoveWhileDrawnAndLeaveShowingToTheGame) {
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.component);
        test::TestWorld t;
        // This system is what makes the world count as drawn. The next test leaves it out and
        // expects the effects to stand still.
        t.world().AddSystem<engine::RenderSystem>(t.world());
        t.LoadText(Scene(e.component));
        SceneObject& effect = t.Find("Hider/Effect");
        t.Step();
        EXPECT_EQ(effect.ChildCount(), 0) << "nothing is built before the game first shows it";

        effect.SetActive(true);
        t.Step();
        std::vector<const Look*> looks;
        CollectLooks(effect, looks);
        EXPECT_GE(static_cast<int>(looks.size()), e.looks);
        const auto before = Snapshot(effect);
        t.StepSeconds(0.3);
        EXPECT_NE(Snapshot(effect), before) << "it moves";
        EXPECT_TRUE(effect.ActiveSelf());
        // Hidden and shown again by the game: the same shapes, none added.
        effect.SetActive(false);
        // The wait while hidden gives the effect time to switch itself back on, which must not
        // happen because showing belongs to the game.
        t.StepSeconds(0.5);
        EXPECT_FALSE(effect.ActiveSelf()) << "it never shows itself";
        effect.SetActive(true);
        t.Step();
        std::vector<const Look*> again;
        CollectLooks(effect, again);
        // Equal counts mean the second showing reused the shapes; building them again would give a
        // larger number.
        EXPECT_EQ(again.size(), looks.size());
    }
}

// The effect is shown just as above but with no render system, and the two snapshots must match
// exactly, with no tolerance.
TEST(EffectLooks, NobodyDrawingMeansNothingMoves) {
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.component);
        test::TestWorld t;
        t.LoadText(Scene(e.component));
        t.Find("Hider/Effect").SetActive(true);
        t.Step();
        const auto before = Snapshot(t.Find("Hider/Effect"));
        t.StepSeconds(0.5);
        EXPECT_EQ(Snapshot(t.Find("Hider/Effect")), before);
    }
}

TEST(EffectLooks, SmokePuffsSwellAndFadeAsTheyRise) {
    test::TestWorld t;
    t.world().AddSystem<engine::RenderSystem>(t.world());
    t.LoadText(Scene("SmokePuffs"));
    SceneObject& smoke = t.Find("Hider/Effect");
    smoke.SetActive(true);
    t.StepSeconds(1);
    // Over one life of a puff, a puff high up is bigger and fainter than one low down.
    std::vector<const Look*> puffs;
    CollectLooks(smoke, puffs);
    // An assertion rather than an expectation, because puffs[0] is read straight after.
    ASSERT_GE(puffs.size(), 3u);
    // Both searches start from the same puff. Were all puffs at one height, low and high would
    // stay the same object and the strict size check below would fail.
    const Look* low = puffs[0];
    const Look* high = puffs[0];
    for (const Look* p : puffs) {
        if (p->GetTransform().LocalPosition().y < low->GetTransform().LocalPosition().y) low = p;
        if (p->GetTransform().LocalPosition().y > high->GetTransform().LocalPosition().y) high = p;
    }
    EXPECT_GT(high->GetTransform().LocalScale().x, low->GetTransform().LocalScale().x);
    for (const Look* p : puffs) {
        EXPECT_GE(p->Tint().a, 0);
        EXPECT_LE(p->Tint().a, 0.9f + 1e-4f) << "never more solid than its colour";
        EXPECT_LT(p->Tint().r, 0.95f) << "grey, not white";
    }
    // Half of the 0.9 ceiling checked above, so the top puff must have lost at least half of its
    // greatest opacity.
    EXPECT_LT(high->Tint().a, 0.45f);
}

TEST(EffectLooks, RevivalSparksRiseRoundTheBody) {
    test::TestWorld t;
    t.world().AddSystem<engine::RenderSystem>(t.world());
    t.LoadText(Scene("RevivalSparkles"));
    SceneObject& light = t.Find("Hider/Effect");
    light.SetActive(true);
    float highest = 0;
    for (int i = 0; i < 55; ++i) {
        t.Step();
        // Looked up after the step, because the shapes are built only once the effect is shown and
        // the world has stepped.
        const SceneObject* spark = light.FindChild("Spark1");
        ASSERT_TRUE(spark);
        EXPECT_GE(spark->GetTransform().LocalPosition().y, highest - 1e-4f) << "it only climbs, frame " << i;
        highest = std::max(highest, spark->GetTransform().LocalPosition().y);
    }
    EXPECT_GT(highest, 1.2f) << "up past the shoulders within its second";
}

TEST(EffectLooks, TheCaughtMarkBobsOverTheHead) {
    test::TestWorld t;
    t.world().AddSystem<engine::RenderSystem>(t.world());
    t.LoadText(Scene("CaughtMarkerLook"));
    SceneObject& marker = t.Find("Hider/Effect");
    marker.SetActive(true);
    // The starting values work for heights between -1 and 1. A mark resting at 1.5 would leave lo
    // at 1 and make the travel look larger than it is.
    float lo = 1, hi = -1;
    for (int i = 0; i < 60; ++i) {
        t.Step();
        const float y = marker.FindChild("Mark")->GetTransform().LocalPosition().y;
        lo = std::min(lo, y), hi = std::max(hi, y);
    }
    // Full travel from lowest to highest point, so a swing of 0.1 either way gives 0.2 and passes.
    EXPECT_GT(hi - lo, 0.1f);
    EXPECT_LT(hi - lo, 0.3f);
    const Look* bar = marker.FindChild("Mark")->FindChild("Bar")->GetComponent<Look>();
    EXPECT_GT(bar->Tint().r, 0.8f);
    EXPECT_LT(bar->Tint().g, 0.3f) << "red";
}

}  // namespace
