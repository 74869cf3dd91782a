// content/materials.json: what is read, what a broken file says, and the
// materials the shipped content needs.

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/io/content.h"
#include "engine/render/look.h"
#include "engine/render/materials.h"
#include "engine/render/render_system.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

// A content folder of its own, removed afterwards.
class ScratchContent {
public:
    // The process id separates test programs running at once, and the counter separates folders
    // within one program.
    ScratchContent()
        : root_(fs::temp_directory_path() /
                ("hideseek-materials-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        fs::create_directories(root_);
    }
    // The error_code overload reports failure without throwing, which matters because an exception
    // leaving a destructor would end the program.
    ~ScratchContent() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Opening the stream truncates the file, so a second Write replaces the first text, and it is
    // closed again before a load can follow.
    void Write(const std::string& text) { std::ofstream(root_ / "materials.json") << text; }
    engine::Content Content() const { return engine::Content(root_.string()); }

private:
    static inline int counter_ = 0;
    fs::path root_;
};

// Wraps material entries in a valid header, so that a test spells out only what stands between the
// inner braces. The closing "}}" ends the materials object and then the file's outer object.
std::string File(const std::string& materials) {
    return R"({"format": "hideseek-materials", "materials": {)" + materials + "}}";
}

TEST(Materials, ReadsEveryFieldAndKeepsTheDefaultsOfAbsentOnes) {
    ScratchContent content;
    content.Write(File(R"("water": {"color": "#3db8ee80", "shininess": 0.9, "wave": true},
                          "glow": {"color": [1, 0.5, 0.25], "unlit": true},
                          "plain": {})"));
    engine::MaterialTable table;
    std::string error;
    ASSERT_TRUE(engine::LoadMaterials(content.Content(), table, error)) << error;
    ASSERT_EQ(table.All().size(), 3u);
    const engine::Material& water = table.Find("water");
    // The eight digits are read in pairs as red, green, blue and alpha, so the trailing 80 is the
    // alpha byte 0x80.
    EXPECT_EQ(water.color, engine::Color::FromBytes(0x3d, 0xb8, 0xee, 0x80));
    EXPECT_FLOAT_EQ(water.shininess, 0.9f);
    EXPECT_TRUE(water.wave);
    EXPECT_FALSE(water.unlit);
    const engine::Material& glow = table.Find("glow");
    // Three numbers leave alpha at 1. The extra parentheses keep the macro from splitting the
    // braced list at its commas.
    EXPECT_EQ(glow.color, (engine::Color{1, 0.5f, 0.25f, 1}));
    EXPECT_TRUE(glow.unlit);
    const engine::Material plain = table.Find("plain");
    // Comparing with a default-built Material, not with literal numbers, keeps this check true
    // when the defaults change.
    const engine::Material defaults;
    EXPECT_EQ(plain.color, defaults.color);
    EXPECT_EQ(plain.shininess, defaults.shininess);
}

TEST(Materials, UnknownNamesFindTheFilesDefaultOrTheBuiltInOne) {
    ScratchContent content;
    content.Write(File(R"("grass": {"color": "#00ff00"})"));
    engine::MaterialTable table;
    std::string error;
    ASSERT_TRUE(engine::LoadMaterials(content.Content(), table, error)) << error;
    // With no "default" entry in the file, Find falls back to the built-in material.
    EXPECT_EQ(table.Find("nonesuch").color, engine::Material{}.color);
    // Loading again into the same table must take up the new "default" entry, which then answers
    // for unknown names: ff00ff becomes 1, 0, 1 with alpha 1.
    content.Write(File(R"("grass": {"color": "#00ff00"}, "default": {"color": "#ff00ff"})"));
    ASSERT_TRUE(engine::LoadMaterials(content.Content(), table, error)) << error;
    EXPECT_EQ(table.Find("nonesuch").color, (engine::Color{1, 0, 1, 1}));
    // Find answers for a missing name without adding it, so Has is the way to tell a real entry
    // from a fallback.
    EXPECT_FALSE(table.Has("nonesuch"));
}

TEST(Materials, AFolderWithoutTheFileGivesAnEmptyTable) {
    ScratchContent content;
    engine::MaterialTable table;
    // The entry put in beforehand shows that a load clears the table even when there is no file to
    // read; a missing file counts as success.
    table.Set("left over", {});
    std::string error;
    ASSERT_TRUE(engine::LoadMaterials(content.Content(), table, error)) << error;
    EXPECT_TRUE(table.All().empty());
}

// One faulty file: what names the test, text is the complete file, and message has to occur
// somewhere in the error, so the wording around it is free to change.
struct BrokenFile {
    const char* what;
    std::string text;
    std::string message;  // a part of the error
};

// GoogleTest finds this overload through the argument's type and prints the short name instead of
// the whole struct.
void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.what; }

class BrokenMaterials : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenMaterials, AreRefusedWithWhereAndWhy) {
    const BrokenFile& c = GetParam();
    ScratchContent content;
    content.Write(c.text);
    engine::MaterialTable table;
    // Put in before the failing load, this entry must be gone afterwards: a refused file empties
    // the table and does not keep the old contents.
    table.Set("kept", {});
    std::string error;
    EXPECT_FALSE(engine::LoadMaterials(content.Content(), table, error));
    EXPECT_NE(error.find("materials.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_TRUE(table.All().empty()) << "a broken file leaves no half-read table";
}

// The rows go from the outside in: JSON syntax, top-level fields, a single material, then its
// values. Rows about a material use File() so that the header is valid and the error must come
// from the entry itself. For example, "#00ff0" has five digits, and [0, 2, 0] has a green above 1.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenMaterials,
    ::testing::Values(
        BrokenFile{"not json", R"({"format": )", "line 1"},
        BrokenFile{"not an object", "[1, 2]", "expected an object, found an array"},
        BrokenFile{"wrong format", R"({"format": "hideseek-scene", "materials": {}})", "field format: must be \"hideseek-materials\""},
        BrokenFile{"unknown key", R"({"format": "hideseek-materials", "materials": {}, "colours": {}})", "unknown field 'colours' (fields: format, materials)"},
        BrokenFile{"materials not an object", R"({"format": "hideseek-materials", "materials": []})", "field materials: expected an object, found an array"},
        BrokenFile{"material not an object", File(R"("grass": "#00ff00")"), "field materials.grass: expected an object, found a string"},
        BrokenFile{"unknown field", File(R"("grass": {"colour": "#00ff00"})"), "field materials.grass: unknown field 'colour' (fields: color, shininess"},
        BrokenFile{"bad colour text", File(R"("grass": {"color": "#00ff0"})"), "field materials.grass.color: colour '#00ff0'"},
        BrokenFile{"colour out of range", File(R"("grass": {"color": [0, 2, 0]})"), "field materials.grass.color: components must be from 0 to 1"},
        BrokenFile{"shininess not a number", File(R"("wood": {"shininess": "high"})"), "field materials.wood.shininess: expected a number, found a string"},
        BrokenFile{"shininess out of range", File(R"("wood": {"shininess": 1.5})"), "field materials.wood.shininess: must be from 0 (matte) to 1 (glossy)"},
        BrokenFile{"unlit not a bool", File(R"("glow": {"unlit": 1})"), "field materials.glow.unlit: expected true or false, found a number"},
        BrokenFile{"wave not a bool", File(R"("water": {"wave": "yes"})"), "field materials.water.wave: expected true or false, found a string"}),
    [](const auto& row) {
        std::string name = row.param.what;
        // Test names may not contain spaces or punctuation, so "not json" becomes "not_json". The
        // results must also stay unique, so two rows may not differ in punctuation alone.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// ---- the shipped content ----

TEST(ShippedMaterials, LoadAndHaveWhatTheLevelsNeed) {
    engine::MaterialTable table;
    std::string error;
    ASSERT_TRUE(engine::LoadMaterials(engine::Content(test::ShippedContentRoot()), table, error)) << error;
    for (const char* name : {"default", "grass", "water", "vision", "shadow", "pad_slow", "pad_fast", "pad_stun",
                             "pad_jump", "pad_teleport"})
        EXPECT_TRUE(table.Has(name)) << name;
    EXPECT_LT(table.Find("water").color.a, 1) << "water is see-through";
    EXPECT_TRUE(table.Find("water").wave);
    EXPECT_LT(table.Find("vision").color.a, 1);
    EXPECT_TRUE(table.Find("vision").unlit);
}

// Every look of the first level, its templates and the looks its components
// build at run time, shown or hidden, names a material the file has.
TEST(ShippedMaterials, EveryLookOfTheFirstLevelNamesOne) {
    engine::MaterialTable table;
    std::string error;
    ASSERT_TRUE(engine::LoadMaterials(engine::Content(test::ShippedContentRoot()), table, error)) << error;
    test::TestWorld t(test::ShippedContentRoot());
    t.world().AddSystem<engine::RenderSystem>(t.world());  // a drawn world: the characters get their looks
    t.LoadLevel(0);
    // A few steps let the components build their run-time looks before the tree is walked.
    t.Step(5);
    int looks = 0, meshLooks = 0;
    // A std::function is used because the lambda calls itself to go down through the children; it
    // captures by reference so that the counts add up across all roots.
    std::function<void(const engine::SceneObject&)> visit = [&](const engine::SceneObject& o) {
        for (const engine::Look* look : o.GetComponents<engine::Look>()) {
            ++looks;
            if (look->Shape() == engine::LookShape::Mesh) ++meshLooks;
            // A missing name does not stop the walk, so one run lists every offending object with
            // its path.
            EXPECT_TRUE(table.Has(look->Material())) << o.Path() << ": '" << look->Material() << "'";
        }
        for (int i = 0; i < o.ChildCount(); ++i) visit(o.Child(i));
    };
    for (int i = 0; i < t.world().RootCount(); ++i) visit(t.world().Root(i));
    // The minimum counts keep the test from passing on an empty or half-built level, where the
    // walk would have nothing to check.
    EXPECT_GT(looks, 200) << "the yard's and the characters' looks";
    EXPECT_GE(meshLooks, 1) << "the player's vision cone";
}

}  // namespace
