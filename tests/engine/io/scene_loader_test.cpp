// Scene and template files: every kind of field, references, template copies,
// scene loads, and the errors a designer meets.

#include <gtest/gtest.h>

#include "engine/io/template.h"
#include "engine/ui/text_label.h"
#include "tests/support/probe.h"
#include "tests/support/test_world.h"
#include "tests/support/expected_errors.h"

namespace {

using test::Probe;
// The null pointer is never an object; it only tells the constructor which type to register. Being
// at namespace scope, this runs before the tests, so the scene files can name "Probe" by then.
const test::RegisterTestComponent kProbe(static_cast<Probe*>(nullptr), "Probe");

// The fixture sets one field of each kind to a value unlike its default where it can, so a field
// that was skipped would show.
TEST(SceneLoaderTest, FieldsOfEveryKindAreRead) {
    test::TestWorld t;
    t.LoadFixture("basic.json");
    engine::SceneObject& main = t.Find("Main");
    EXPECT_EQ(main.Tag(), "Player");
    EXPECT_EQ(main.Layer(), 3);
    EXPECT_FLOAT_EQ(main.GetTransform().Position().z, 3);
    // The yaw is worked out from a stored rotation, so it gets a tolerance, unlike the whole
    // numbers around it.
    EXPECT_NEAR(main.GetTransform().Yaw(), 90, 1e-3);

    const Probe& p = *main.GetComponent<Probe>();
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, 7);
    EXPECT_FLOAT_EQ(p.speed, 2.25f);
    EXPECT_EQ(p.label, "main");
    EXPECT_EQ(p.mood, test::Mood::ANGRY);
    EXPECT_EQ(p.offset, engine::Vec3(1, 0, -1));
    EXPECT_EQ(p.tint, engine::Color::FromBytes(255, 128, 0));
    EXPECT_EQ(p.weights, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(p.nested.a, 9);
    EXPECT_EQ(p.nested.b, "nine");
    // The numbers come from a separate asset file, reached through the field as through a pointer.
    EXPECT_EQ(p.numbers->values, (std::vector<int>{3, 1, 4, 1, 5}));
    // A template field holds the path; no copy is made until CopyTemplate is called with it.
    EXPECT_EQ(p.spawn.Path(), "templates/crate.json");
    // Fields are in place before the creation step.
    EXPECT_EQ(p.countAtCreation, 7);
    // Recorded by the probe at its creation step: references are resolved by then too, not only
    // plain values.
    EXPECT_TRUE(p.targetSetAtCreation);
}

// The checks compare addresses, so a reference must lead to the very object in the world and not
// to an equal copy.
TEST(SceneLoaderTest, ReferencesReachObjectsTransformsComponentsAndTemplateInsides) {
    test::TestWorld t;
    t.LoadFixture("basic.json");
    const Probe& p = *t.Find("Main").GetComponent<Probe>();
    EXPECT_EQ(p.target.Get(), &t.Find("Second"));
    // The type of the field decides what a reference yields: the object itself for target, its
    // transform for anchor and its Probe for buddy.
    EXPECT_EQ(p.anchor.Get(), &t.Find("Main/Child").GetTransform());
    EXPECT_EQ(p.buddy.Get(), t.Find("Second").GetComponent<Probe>());
    ASSERT_EQ(p.points.size(), 2u);
    // The lid exists only inside the template copy, so references are resolved after the templates
    // have been expanded.
    EXPECT_EQ(p.points[1].Get(), &t.Find("BigCrate/Lid"));
    // Both files name the same data asset: it was read once.
    EXPECT_EQ(p.numbers.Get(), t.Find("Second").GetComponent<Probe>()->numbers.Get());
    // Unset fields keep the constructor's defaults.
    EXPECT_EQ(t.Find("Second").GetComponent<Probe>()->label, "x");
}

// A copy placed in a scene file starts from the template's values, and the changes given there
// replace only what they name.
TEST(SceneLoaderTest, TemplateCopiesInTheSceneTakeTheirChanges) {
    test::TestWorld t;
    t.LoadFixture("basic.json");
    engine::SceneObject& crate = t.Find("BigCrate");
    const Probe& p = *crate.GetComponent<Probe>();
    EXPECT_EQ(p.count, 11);         // changed by the copy
    EXPECT_EQ(p.label, "crate");    // kept from the template
    EXPECT_EQ(crate.Layer(), 6);
    EXPECT_FLOAT_EQ(crate.GetTransform().LocalScale().x, 2);
    // The object's own flag is read, since an inactive parent would make the hierarchy check false
    // as well.
    EXPECT_FALSE(t.Find("BigCrate/Label").ActiveSelf());
    // The template's inner reference leads to this copy's lid.
    EXPECT_EQ(p.target.Get(), &t.Find("BigCrate/Lid"));
}

// Two copies of one template under one parent show that placement and inner references are worked
// out for each copy.
TEST(SceneLoaderTest, CopiesAtRunTimeArePlacedAndReferToTheirOwnParts) {
    test::TestWorld t;
    t.LoadFixture("basic.json");
    const engine::TemplateRef& spawn = t.Find("Main").GetComponent<Probe>()->spawn;
    engine::SceneObject& parent = t.Find("Second");
    // Moving the parent away from the origin tells world placement from local placement; at the
    // origin both would give the same numbers.
    parent.GetTransform().SetPosition({100, 0, 0});

    // The given position is in world space: x must be 1 afterwards, where a local reading would
    // give 101.
    auto a = engine::CopyTemplate(t.world(), spawn, &parent, {1, 0, 2}, engine::QuatFromYaw(180));
    auto b = engine::CopyTemplate(t.world(), spawn, &parent);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Parent(), &parent);
    EXPECT_NEAR(a->GetTransform().Position().x, 1, 1e-4);
    EXPECT_NEAR(a->GetTransform().Yaw(), 180, 1e-3);
    EXPECT_NEAR(b->GetTransform().Position().x, 100, 1e-4);  // the template's own local placement
    // With no placement given, the template's local position of 0.5 in y is kept and the parent's
    // 100 in x is added on top.
    EXPECT_NEAR(b->GetTransform().LocalPosition().y, 0.5, 1e-4);
    EXPECT_EQ(a->GetComponent<Probe>()->target.Get(), &a->Child(0));
    // Had the reference been copied as it was, both copies would point to the same child.
    EXPECT_EQ(b->GetComponent<Probe>()->target.Get(), &b->Child(0));
    // The template's own count, already set when the creation step ran. The 11 in the scene's
    // crate belongs to that copy alone.
    EXPECT_EQ(a->GetComponent<Probe>()->countAtCreation, 3);
}

TEST(SceneLoaderTest, SceneLoadReplacesTheSceneAtTheEndOfTheFrameButKeepsPersistentObjects) {
    test::TestWorld t;
    std::string error;
    // Loading by index needs the build list first, since the indexes count its scenes.
    ASSERT_TRUE(t.loader().LoadBuildList(error)) << error;
    ASSERT_TRUE(t.world().LoadSceneNow(0, &error)) << error;
    EXPECT_EQ(t.world().ActiveSceneName(), "Basic");
    EXPECT_EQ(t.world().SceneCount(), 2);

    // These references turn false once their object is destroyed, so they can be tested after the
    // load, where a plain pointer would dangle.
    engine::Ref<engine::SceneObject> main(&t.Find("Main"));
    engine::Ref<engine::SceneObject> kept(&t.Find("Second"));
    // The mark has to be set before the frame ends, because that is when the old scene's objects
    // are destroyed.
    kept->KeepAcrossLoads();
    // This only asks for the load; the step below carries it out, so code still running in this
    // frame keeps its objects.
    t.world().LoadScene(1);
    EXPECT_TRUE(main);  // not before the end of the frame
    t.Step();
    EXPECT_FALSE(main);
    EXPECT_TRUE(kept);
    // This is the scene's name. The kept object is also called "Second", but it came from the
    // first scene.
    EXPECT_EQ(t.world().ActiveSceneName(), "Second");
    EXPECT_EQ(t.world().ActiveSceneIndex(), 1);
    // The new scene's own object shows that its contents arrived, not just its name and index.
    EXPECT_NE(t.world().Find("OnlyHere"), nullptr);
}

// The old scene may be cleared only once the new one is known to load, so a bad index costs
// nothing but a logged error.
TEST(SceneLoaderTest, AFailedLoadLeavesTheCurrentSceneInPlace) {
    test::TestWorld t;
    t.LoadFixture("basic.json");
    const size_t before = t.world().ObjectCount();
    // The capture and the expected error are in place before the load is asked for, so the message
    // can't slip past them.
    engine::LogCapture logs;
    const test::ExpectErrors expected({"scene 5 not loaded"});
    t.world().LoadScene(5);
    t.Step();
    // An equal count means that nothing was removed and nothing half-loaded was added.
    EXPECT_EQ(t.world().ObjectCount(), before);
    EXPECT_TRUE(logs.ContainsPart("scene 5 not loaded"));
}

// Each broken scene text and the words its message must hold.
struct BadScene {
    // Printed only when the case fails, to tell the cases apart.
    const char* what;
    std::string json;
    // Matched as a part of the error, so a case can give just the words that matter to it.
    std::string message;
};

// Wraps the objects in the smallest valid scene, so that the fault lies in the objects alone.
// Several objects are passed as one text with commas between them.
std::string Scene(const std::string& objects) {
    return R"({"format": "hideseek-scene", "name": "T", "objects": [)" + objects + "]}";
}

// Places count from 1: in the first case the stray brace after the opening bracket is the 55th
// character, hence column 55. Values are checked as well as types: Mood has only 0 and 2, so 1 is
// refused although it is a whole number. The path "assets/../basic.json" stays within the content
// folder, so that case gets as far as reading the file and fails on its first unknown field.
TEST(SceneLoaderTest, BrokenFilesLoadNothingAndSayWhereAndWhy) {
    const BadScene cases[] = {
        {"not JSON", R"({"format": "hideseek-scene", "name": "T", "objects": [}})", "test.json: line 1, column 55: syntax error"},
        {"not a scene", R"({"name": "T", "objects": []})", "not a scene file"},
        {"unknown object key", Scene(R"({"name": "A", "postion": [0, 0, 0]})"),
         "object 'A': unknown key 'postion'"},
        {"unknown component", Scene(R"({"name": "A", "components": [{"type": "Nope"}]})"),
         "test.json: object 'A': unknown component type 'Nope'"},
        {"unknown field", Scene(R"({"name": "A", "components": [{"type": "Probe", "cuont": 1}]})"),
         "object 'A': component Probe: unknown field 'cuont' (fields: flag, count,"},
        {"wrong type", Scene(R"({"name": "A", "components": [{"type": "Probe", "count": "three"}]})"),
         "object 'A': component Probe: field count: expected a whole number, found a string"},
        {"fraction for a whole number", Scene(R"({"name": "A", "components": [{"type": "Probe", "count": 2.5}]})"),
         "field count: expected a whole number"},
        {"list element", Scene(R"({"name": "A", "components": [{"type": "Probe", "weights": [1, "x"]}]})"),
         "field weights[1]: expected a number, found a string"},
        {"nested record", Scene(R"({"name": "A", "components": [{"type": "Probe", "nested": {"a": true}}]})"),
         "field nested.a: expected a whole number, found a bool"},
        {"bad enum", Scene(R"({"name": "A", "components": [{"type": "Probe", "mood": "SAD"}]})"),
         "field mood: 'SAD' is not a member of Mood (CALM 0, ANGRY 2)"},
        {"enum value", Scene(R"({"name": "A", "components": [{"type": "Probe", "mood": 1}]})"),
         "field mood: 1 is not a value of Mood"},
        {"dangling reference", Scene(R"({"name": "A", "components": [{"type": "Probe", "target": {"ref": "ghost"}}]})"),
         "object 'A': component Probe: field target: reference 'ghost' names no object in test.json"},
        {"reference without the component",
         Scene(R"({"name": "A", "components": [{"type": "Probe", "buddy": {"ref": "b"}}]}, {"id": "b", "name": "B"})"),
         "field buddy: object 'B' has no test::Probe component"},
        {"unknown tag", Scene(R"({"name": "A", "tag": "enemy"})"), "object 'A': tag 'enemy' is not one of the project's tags"},
        {"unknown layer", Scene(R"({"name": "A", "layer": "Walls"})"), "layer 'Walls' is not one of the project's layers"},
        {"id twice", Scene(R"({"id": "x", "name": "A"}, {"id": "x", "name": "B"})"), "id 'x' is used twice"},
        {"path out of the content folder",
         Scene(R"({"name": "A", "components": [{"type": "Probe", "spawn": {"template": "../../etc/passwd"}}]})"),
         "'../../etc/passwd' leaves the content folder"},
        {"absolute path", Scene(R"({"template": "/etc/passwd"})"), "must be relative to the content folder"},
        {"missing template", Scene(R"({"template": "templates/nope.json"})"), "templates/nope.json: no such file"},
        {"broken template named by a field",
         Scene(R"({"name": "A", "components": [{"type": "Probe", "spawn": {"template": "templates/broken.json"}}]})"),
         "field spawn: template templates/broken.json: object 'Broken': unknown component type 'NoSuchThing'"},
        {"override of an unknown part", Scene(R"({"template": "templates/crate.json", "overrides": {"nope": {}}})"),
         "overrides: 'nope' names no object of template templates/crate.json"},
        {"asset with a wrong field",
         Scene(R"({"name": "A", "components": [{"type": "Probe", "numbers": {"asset": "assets/../basic.json"}}]})"),
         "unknown field 'format'"},
    };
    for (const BadScene& c : cases) {
        // A fresh world for each case, so objects left by one can't spoil the count of the next.
        test::TestWorld t;
        const std::string error = t.LoadError(c.json);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << "\n  got: " << error;
        // This holds for late faults too: a dangling reference is found in an otherwise good
        // object, and even that object must not stay behind.
        EXPECT_EQ(t.world().ObjectCount(), 0u) << c.what;
    }
}

}  // namespace
