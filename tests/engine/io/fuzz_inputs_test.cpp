// Inputs the fuzzers (fuzz/) found faults with, kept as plain cases: each is
// refused with the message a designer needs, or, where the input is fine, read as
// it means. docs/testing.md says how a found input gets here.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/json_node.h"
#include "engine/render/look.h"
#include "tests/support/test_world.h"

namespace {

std::string Scene(const std::string& objects) {
    return R"({"format": "hideseek-scene", "name": "fuzzed", "objects": [)" + objects + "]}";
}

struct FoundInput {
    const char* what;
    std::string json;
    const char* message;  // "" when the scene loads
};

TEST(FuzzInputsTest, FoundScenesGetTheirMessage) {
    const std::vector<FoundInput> cases = {
        // A quaternion part beyond the float range became an infinite length and a
        // NaN rotation, which reached the transform unchecked.
        {"quaternion part too large", Scene(R"({"name": "A", "rotation": {"x": 1e300, "y": 0, "z": 0, "w": 1}})"),
         "test.json: object 'A': rotation: rotation's x is out of range"},
        {"quaternion part too large, negative",
         Scene(R"({"name": "A", "rotation": {"x": 0, "y": 0, "z": 0, "w": -3.5e38}})"), "rotation's w is out of range"},
        // sscanf's %x took signs and spaces, so these read as colours (some negative).
        {"colour with signs", Scene(R"({"name": "A", "components": [{"type": "Look", "tint": "#-1-1-1"}]})"),
         "component Look: field tint: colour '#-1-1-1' is not #rrggbb or #rrggbbaa"},
        {"colour with spaces", Scene(R"({"name": "A", "components": [{"type": "Look", "tint": "# 1 2 3"}]})"),
         "colour '# 1 2 3' is not #rrggbb or #rrggbbaa"},
        {"colour with plus signs and alpha",
         Scene(R"({"name": "A", "components": [{"type": "Look", "tint": "#+f+f+f+f"}]})"),
         "colour '#+f+f+f+f' is not #rrggbb or #rrggbbaa"},
        {"colour with a hex prefix", Scene(R"({"name": "A", "components": [{"type": "Look", "tint": "#0x1234"}]})"),
         "colour '#0x1234' is not #rrggbb or #rrggbbaa"},
    };
    for (const FoundInput& c : cases) {
        test::TestWorld t;
        const std::string error = t.LoadError(c.json);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << "\n  got: " << error;
        EXPECT_EQ(t.world().ObjectCount(), 0u) << c.what;
    }
}

// The same readers still take what designers write, up to their limits.
TEST(FuzzInputsTest, ValuesAtTheLimitsStillRead) {
    test::TestWorld t;
    t.LoadText(Scene(R"({"name": "Big", "rotation": {"x": 3e38, "y": 3e38, "z": 0, "w": 0}},
                        {"name": "Hex", "components": [{"type": "Look", "tint": "#FFa0c8"}]},
                        {"name": "HexAlpha", "components": [{"type": "Look", "tint": "#00ff0080"}]})"));
    // Parts near the float limit: a unit rotation (the float length used to overflow to a zero quaternion).
    const engine::Quat q = t.Find("Big").GetTransform().LocalRotation();
    EXPECT_NEAR(q.x, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(q.w, 0, 1e-6);
    EXPECT_EQ(t.Find("Hex").GetComponent<engine::Look>()->Tint(), engine::Color::FromBytes(255, 160, 200));
    EXPECT_EQ(t.Find("HexAlpha").GetComponent<engine::Look>()->Tint(), engine::Color::FromBytes(0, 255, 0, 128));
}

// A long list of objects: the parse that checks for repeated keys rescanned the
// list at the end of each object, so a data file of a few thousand entries took
// seconds and the fuzzers' inputs timed out. It must read whole, and a repeated key
// in its last object must still be found.
TEST(FuzzInputsTest, LongListsOfObjectsReadAndStillRefuseARepeatedKey) {
    const size_t kCount = 20000;
    std::string list = "[";
    for (size_t i = 0; i < kCount; ++i) list += i ? ",{\"ID\":1}" : "{\"ID\":1}";
    engine::JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(list + "]", error)) << error;
    EXPECT_EQ(doc.Root().Size(), kCount);
    EXPECT_EQ(doc.Root().At(kCount - 1).Member("ID").AsInt(), 1);

    EXPECT_FALSE(doc.Parse(list + ",{\"ID\":1,\"ID\":2}]", error));
    EXPECT_NE(error.find("key 'ID' appears twice in one object"), std::string::npos) << error;
    EXPECT_TRUE(doc.Root().IsNull());
}

// An object of some ten thousand members took the fuzzers' record reads past their
// time limit (each member is found by walking the members before it). Objects are
// refused past 1024 members, with the place where the text stopped.
TEST(FuzzInputsTest, ObjectsOfTooManyMembersAreRefused) {
    const auto object = [](size_t members) {
        std::string text = "{";
        for (size_t i = 0; i < members; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
        return text + "}";
    };
    engine::JsonDocument doc;
    std::string error;
    EXPECT_TRUE(doc.Parse(object(1024), error)) << error;
    EXPECT_EQ(doc.Root().Size(), 1024u);
    EXPECT_FALSE(doc.Parse("{\"list\": [1, 2],\n \"big\": " + object(1025) + "}", error));
    EXPECT_NE(error.find("line 2, column "), std::string::npos) << error;
    EXPECT_NE(error.find("an object holds more than 1024 members"), std::string::npos) << error;
}

}  // namespace
