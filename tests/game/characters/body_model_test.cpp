// Character bodies built from their body files: each body its own shape, colours
// and accessory, eyes on the front, feet on the ground, built once when first worn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/render/look.h"
#include "engine/render/render_system.h"
#include "game/characters/body_model.h"
#include "game/ui/shop_data.h"
#include "engine/io/scene_loader.h"
#include "tests/support/match_world.h"
#include "tests/support/test_world.h"
#include "tests/support/expected_errors.h"

namespace {

using engine::Look;
using engine::LookShape;
using engine::SceneObject;
using engine::Vec3;

// The name is taken by value and lowered in place, so "Bunny" gives assets/bodies/bunny.json and
// the caller's string stays as it was. The unsigned char matters because tolower is undefined for
// negative values.
std::string BodyFile(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "assets/bodies/" + name + ".json";
}

// One object per body, side by side, each a BodyModel reading the shipped file.
std::string Lineup(const std::vector<std::string>& names) {
    std::string objects;
    for (size_t i = 0; i < names.size(); ++i) {
        // JSON allows no trailing comma, so the separator goes before every object but the first.
        if (i) objects += ",";
        // Bodies stand two units apart along x, the third one at x = 4, so tests must measure
        // parts relative to their own body.
        objects += R"({"name": ")" + names[i] + R"(", "position": [)" + std::to_string(2 * i) +
                   R"(, 0, 0], "components": [{"type": "BodyModel", "_body": {"asset": ")" + BodyFile(names[i]) + R"("}}]})";
    }
    return R"({"format": "hideseek-scene", "name": "Lineup", "objects": [)" + objects + "]}";
}

// Each name serves three times: as the object's name for Find, as the Name expected inside the
// body file and, in lower case, as the file's name.
const std::vector<std::string> kAllBodies = {"Bunny", "Bear", "Robot", "Cat", "Penguin", "Dino", "Ghost", "Astronaut"};

// Null stands for a missing part as well as for a part without a Look, so one check on the result
// covers both.
const Look* PartLook(const SceneObject& body, const std::string& name) {
    const SceneObject* part = body.FindChild(name);
    return part ? part->GetComponent<Look>() : nullptr;
}

// Every look in the body's tree, with its object.
void ForEachLook(const SceneObject& o, const std::function<void(const SceneObject&, const Look&)>& visit) {
    // The object itself is visited before its children, and the walk goes down through all levels,
    // so nested parts are measured too.
    if (const Look* look = o.GetComponent<Look>()) visit(o, *look);
    for (int i = 0; i < o.ChildCount(); ++i) ForEachLook(o.Child(i), visit);
}

// Every test of this fixture gets a new world with all eight bodies already loaded and stepped
// once, so nothing one test does to a body reaches the next.
class BodyModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The system has to be in the world before the scene is loaded and stepped, since bodies
        // in a world that nobody draws stay without parts and each lookup below would come back
        // empty.
        t.world().AddSystem<engine::RenderSystem>(t.world());  // never started: the bodies are built for a window
        t.LoadText(Lineup(kAllBodies));
        t.Step();
    }
    SceneObject& Body(const std::string& name) { return t.Find(name); }
    test::TestWorld t{test::ShippedContentRoot()};
};

TEST_F(BodyModelTest, EachBodyHasItsShapeColourAndAccessory) {
    struct Case {
        const char* body;
        LookShape torso;
        std::vector<const char*> accessory;  // parts only this kind of body has
    };
    const Case cases[] = {
        {"Bunny", LookShape::Sphere, {"EarRight", "EarLeft"}},
        {"Bear", LookShape::Sphere, {"EarRight", "EarLeft"}},
        {"Robot", LookShape::Box, {"AntennaStalk", "AntennaBall"}},
        {"Cat", LookShape::Sphere, {"EarRight", "EarLeft"}},
        {"Penguin", LookShape::Capsule, {"Beak"}},
        {"Dino", LookShape::Capsule, {"HornRight", "HornLeft", "Spike1"}},
        {"Ghost", LookShape::Capsule, {"HatBrim", "HatCrown"}},
        {"Astronaut", LookShape::Sphere, {"Helmet", "Backpack"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const SceneObject& body = Body(c.body);
        const BodyModel* model = body.GetComponent<BodyModel>();
        // The checks that follow dereference the model and its body, so a null has to end the test
        // here. ASSERT leaves the whole test, so the bodies later in the table go unchecked.
        ASSERT_TRUE(model && model->Body());
        EXPECT_EQ(model->Body()->Name, c.body);
        const Look* torso = PartLook(body, "Torso");
        ASSERT_TRUE(torso);
        EXPECT_EQ(torso->Shape(), c.torso);
        EXPECT_EQ(PartLook(body, "Head")->Tint(), torso->Tint()) << "head and body in the body's colour";
        for (const char* part : c.accessory) EXPECT_TRUE(PartLook(body, part)) << part;
    }
    // Ears tell the round bodies apart: long, round and pointed ones.
    EXPECT_GT(PartLook(Body("Bunny"), "EarRight")->Size().y, 0.45f);
    EXPECT_LT(PartLook(Body("Bear"), "EarRight")->Size().y, 0.3f);
    EXPECT_EQ(PartLook(Body("Cat"), "EarRight")->Shape(), LookShape::Cone);
    // The helmet is glass one sees through.
    EXPECT_EQ(PartLook(Body("Astronaut"), "Helmet")->Material(), "glass");
}

TEST_F(BodyModelTest, NoTwoBodiesLookAlikeEvenWithoutTheirColours) {
    // What one sees at a glance: the body's outline and what it wears on its head.
    std::set<std::string> seen;
    for (const std::string& name : kAllBodies) {
        const SceneObject& body = Body(name);
        // The key starts with the torso's shape and then takes name, shape and height for each
        // part that passes the filter. Tints are left out, so two bodies that differ in colour
        // alone produce the same key.
        std::string glance = std::to_string(static_cast<int>(PartLook(body, "Torso")->Shape())) + ":";
        for (int i = 0; i < body.ChildCount(); ++i) {
            const SceneObject& part = body.Child(i);
            const Vec3 at = part.GetTransform().LocalPosition();
            const Look* look = part.GetComponent<Look>();
            // The height tested is that of the part's centre above the body's origin, so a large
            // part that merely reaches past 1.3 is still skipped.
            if (at.y < 1.3f && part.Name() != "Beak") continue;  // the head's top and up, or a beak
            // Heights are rounded to tenths: 0.48 becomes 4.8 + 0.5 and is cut to 5. Parts that
            // differ by less than a rounding step therefore count as the same size.
            glance += part.Name() + std::to_string(static_cast<int>(look->Shape())) + "/" +
                      std::to_string(static_cast<int>(look->Size().y * 10 + 0.5f)) + " ";
        }
        // The insert reports false when the key is already in the set, which means an earlier body
        // had the same glance.
        EXPECT_TRUE(seen.insert(glance).second) << name << " looks like another body: " << glance;
    }
}

TEST_F(BodyModelTest, EyesLookForwardFromTheFrontOfTheHead) {
    for (const std::string& name : kAllBodies) {
        SCOPED_TRACE(name);
        const SceneObject& body = Body(name);
        const Vec3 head = body.FindChild("Head")->GetTransform().LocalPosition();
        const Vec3 headSize = PartLook(body, "Head")->Size();
        for (const char* side : {"Right", "Left"}) {
            const SceneObject* eye = body.FindChild(std::string("Eye") + side);
            const SceneObject* pupil = body.FindChild(std::string("Pupil") + side);
            ASSERT_TRUE(eye && pupil);
            // Both positions are local to the body, as the head's is, so they compare directly
            // wherever the body stands in the lineup.
            const Vec3 e = eye->GetTransform().LocalPosition(), p = pupil->GetTransform().LocalPosition();
            // On the front half of the head, near its surface, at about its height.
            EXPECT_GT(e.z - head.z, headSize.z * 0.3f);
            // For a head 0.6 high, the eye's centre may lie up to 0.18 above or below the head's
            // centre.
            EXPECT_NEAR(e.y, head.y, headSize.y * 0.3f);
            EXPECT_GT(p.z, e.z) << "the pupil sits in front of the white";
            EXPECT_EQ(eye->GetComponent<Look>()->Tint(), (engine::Color{1, 1, 1, 1}));
            const engine::Color ink = pupil->GetComponent<Look>()->Tint();
            // The sum over the three channels allows a tinted ink: 0.1, 0.1 and 0.3 make 0.5 and
            // pass, while a mid grey of 0.5 each makes 1.5 and fails.
            EXPECT_LT(ink.r + ink.g + ink.b, 0.6f) << "dark pupils";
        }
        // Right is towards +x for a body that faces +z. The margin of 0.05 on either side catches
        // swapped names as well as eyes that meet in the middle.
        EXPECT_GT(body.FindChild("EyeRight")->GetTransform().LocalPosition().x, 0.05f);
        EXPECT_LT(body.FindChild("EyeLeft")->GetTransform().LocalPosition().x, -0.05f);
    }
}

TEST_F(BodyModelTest, FeetOnTheGroundAndAboutOnePointSixMetresTall) {
    for (const std::string& name : kAllBodies) {
        SCOPED_TRACE(name);
        const SceneObject& body = Body(name);
        // Part heights are read in world space because looks may sit deeper than one level;
        // subtracting the body's own height makes them relative to its origin.
        const float base = body.GetTransform().Position().y;
        // Both start beyond any sensible value, so the first look replaces bottom, and a body
        // without a "Head" leaves headTop at -10 and fails the check below.
        float bottom = 10, headTop = -10;
        ForEachLook(body, [&](const SceneObject& o, const Look& look) {
            const float y = o.GetTransform().Position().y - base;
            // A position is a part's centre, so half its height reaches the lower edge: a foot
            // centred at 0.1 and 0.2 high ends at 0.
            bottom = std::min(bottom, y - look.Size().y / 2);
            if (o.Name() == "Head") headTop = y + look.Size().y / 2;
        });
        // The tolerance works both ways, so a body that sinks into the ground fails just as one
        // that hovers does.
        EXPECT_NEAR(bottom, 0, 0.02f);
        EXPECT_GT(headTop, 1.35f);
        EXPECT_LT(headTop, 1.7f);
        // Inside the character's capsule of 0.35 m radius, give or take the arms.
        const Look* torso = PartLook(body, "Torso");
        // Half the torso's width may exceed the capsule's radius by 0.07 at most.
        EXPECT_LE(torso->Size().x / 2, 0.42f);
    }
}

TEST(BodyModelBadInput, NoBodyFileSaysWhereAndStaysBareAndAMissingOneStopsTheScene) {
    test::TestWorld t(test::ShippedContentRoot());
    // The capture and the expected error are set up before the scene loads, so that the message is
    // caught whether it comes from the loading or from the first step.
    engine::LogCapture log;
    const test::ExpectErrors expected({"names no body file (_body)"});
    t.LoadText(R"({"format": "hideseek-scene", "name": "Bad", "objects": [
        {"name": "Holder", "children": [{"name": "Bare", "components": [{"type": "BodyModel"}]}]}]})");
    t.Step();
    // The message must give the full path from the root, because "Bare" alone would not tell which
    // holder it belongs to.
    EXPECT_TRUE(log.ContainsPart("body model on 'Holder/Bare' names no body file (_body)"));
    EXPECT_EQ(t.Find("Holder/Bare").ChildCount(), 0);

    // A missing file is a harder failure than an unnamed one: staging returns false with an error,
    // where the first world loaded and merely logged. A second world keeps the two cases apart.
    test::TestWorld missing(test::ShippedContentRoot());
    engine::StagedScene staged;
    std::string error;
    ASSERT_FALSE(missing.loader().StageSceneText(missing.world(), Lineup({"Unicorn"}), "unicorn.json", staged, error));
    // The error must lead from the object through the component and field to the path, which
    // BodyFile made from "Unicorn".
    EXPECT_NE(error.find("object 'Unicorn': component BodyModel: field _body: assets/bodies/unicorn.json: no such file"),
              std::string::npos)
        << error;
}

// One body file, read once: the catalogue's entry and the body the player wears.
TEST(BodyModelFiles, TheCatalogueAndThePlayersBodiesShareEachFile) {
    test::MatchWorld t;
    t.ToReady();
    // The cast does no checking of its own, so the type asked for in typeid and the type cast to
    // must stay the same.
    const auto shop = std::static_pointer_cast<const ShopDataAsset>(t.loader().CachedAsset("assets/shop.json", typeid(ShopDataAsset)));
    ASSERT_TRUE(shop) << "read with the screens";
    const engine::SceneObject& bodies = t.Find("Player/Bodies");
    const auto& catalogue = shop->ListItemData;
    // The loop below uses catalogue positions as child positions, so a wrong count has to stop the
    // test before it indexes past the end.
    ASSERT_EQ(bodies.ChildCount(), static_cast<int>(catalogue.size()) + 1) << "a body an entry, and the shadow last";
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const BodyModel* model = bodies.Child(static_cast<int>(i)).GetComponent<BodyModel>();
        ASSERT_TRUE(model) << i;
        // This compares pointers, not contents: a second reading of the same file would yield an
        // equal body at another address and fail.
        EXPECT_EQ(model->Body(), catalogue[i].Body.Get()) << catalogue[i].ItemName;
        // Only the first body is switched on at the start, so exactly one of them shows.
        EXPECT_EQ(bodies.Child(static_cast<int>(i)).ActiveSelf(), i == 0);
    }
    EXPECT_EQ(bodies.Child(bodies.ChildCount() - 1).Name(), "Shadow");
}

TEST(BodyModelInTemplates, AWornBodyIsBuiltWhenFirstShownAndOnlyOnce) {
    test::MatchSetup drawn;
    // The setup is passed to the world's constructor, so the flag has to be set before the world
    // is made.
    drawn.drawn = true;
    test::MatchWorld t(drawn);
    t.ToReady();
    PlayerController& player = t.player();
    SceneObject& bodies = t.Find("Player/Bodies");
    ASSERT_EQ(bodies.Child(player.IndexBody()).Name(), "Bunny");
    EXPECT_GT(bodies.Child(0).ChildCount(), 10);
    EXPECT_EQ(bodies.FindChild("Dino")->ChildCount(), 0) << "a body nobody wore yet costs nothing";

    // Index 5 is the Dino's place in the list, which is why its part count is read straight
    // afterwards.
    player.SetNPCBody(5);
    const int parts = bodies.FindChild("Dino")->ChildCount();
    EXPECT_GT(parts, 10);
    // Going back to the Bunny and then to the Dino shows the same body a second time. Building
    // again on each showing would add another set of parts and raise the count.
    player.SetNPCBody(0);
    player.SetNPCBody(5);
    EXPECT_EQ(bodies.FindChild("Dino")->ChildCount(), parts);
    // The AI characters wear theirs too, and every body list still ends with its shadow.
    for (EnemyController* ai : t.AI()) {
        // Some characters may hold the bodies directly instead of under a "Bodies" child, so the
        // character's own object serves as the list then.
        SceneObject& list = ai->Object().FindChild("Bodies") ? *ai->Object().FindChild("Bodies") : ai->Object();
        EXPECT_EQ(list.Child(list.ChildCount() - 1).Name(), "Shadow");
        EXPECT_GT(list.Child(ai->IndexBody()).ChildCount(), 10) << ai->Object().Name();
    }
}

TEST(BodyModelInTemplates, AWorldNobodyDrawsBuildsNoParts) {
    test::MatchWorld t;
    t.ToReady();
    // The worn body is the one that would have been built first, so zero parts here means that
    // wearing alone does not build; the test above finds more than ten on it in a drawn world.
    EXPECT_EQ(t.Find("Player/Bodies").Child(t.player().IndexBody()).ChildCount(), 0);
    // The caught marker follows the same rule and stays without children when nothing is drawn.
    EXPECT_EQ(t.Find("Player/CaughtMarker").ChildCount(), 0);
}

}  // namespace
