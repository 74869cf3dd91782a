// The JSON record serializer: field order, exact texts, and what it refuses.

#include <gtest/gtest.h>

#include "engine/io/record_json.h"
#include "tests/support/probe.h"

namespace {

// Writes small records to JSON, reads them back, and checks that bad text is refused. Each record
// lists its fields in DescribeFields, and both WriteRecordJson and ReadRecordJson work from that
// list. Inner is the element type of Sample's list, so the tests also cover records nested in a
// list and the paths, such as list[0].x, that errors give for them.
struct Inner {
    int x = 0;
    static void DescribeFields(engine::RecordFields<Inner>& f) { f.Add("x", &Inner::x); }
};

// The expected texts hold the keys in the order of these Add calls, so a field renamed or moved
// here must change there too.
struct Sample {
    float f = 0;
    bool b = false;
    std::string s;
    test::Mood mood = test::Mood::CALM;
    std::optional<std::vector<Inner>> list;
    static void DescribeFields(engine::RecordFields<Sample>& fields) {
        fields.Add("f", &Sample::f);
        fields.Add("b", &Sample::b);
        fields.Add("s", &Sample::s);
        fields.Add("mood", &Sample::mood);
        fields.Add("list", &Sample::list);
    }
};

TEST(RecordJsonTest, WritesFieldsInDeclarationOrderAndReadsThemBack) {
    Sample s;
    s.f = 0.1f;
    s.b = true;
    s.s = "quote \" and \\ and \n";
    s.mood = test::Mood::ANGRY;
    s.list = std::vector<Inner>{{1}, {2}};
    const std::string text = engine::WriteRecordJson(s);
    // The enum is written as its number, and 0.1f in its short form, which still reads back as the
    // same float below.
    EXPECT_EQ(text, R"({"f":0.1,"b":true,"s":"quote \" and \\ and \n","mood":2,"list":[{"x":1},{"x":2}]})");

    Sample back;
    std::string error;
    ASSERT_TRUE(engine::ReadRecordJson(text, back, error)) << error;
    EXPECT_EQ(back.f, 0.1f);
    EXPECT_EQ(back.s, s.s);
    EXPECT_EQ(back.mood, test::Mood::ANGRY);
    ASSERT_TRUE(back.list);
    EXPECT_EQ((*back.list)[1].x, 2);
}

TEST(RecordJsonTest, AbsentListIsNullAndAbsentMembersKeepTheirValues) {
    Sample s;
    EXPECT_EQ(engine::WriteRecordJson(s), R"({"f":0,"b":false,"s":"","mood":0,"list":null})");
    Sample back;
    back.s = "kept";
    std::string error;
    // "later" is no field of Sample: an unknown member is passed over, not refused.
    ASSERT_TRUE(engine::ReadRecordJson(R"({"b": true, "later": 1})", back, error)) << error;
    EXPECT_TRUE(back.b);
    EXPECT_EQ(back.s, "kept");
    EXPECT_FALSE(back.list);
}

TEST(RecordJsonTest, RefusesTextThatDoesNotFitAndLeavesTheRecordAlone) {
    // The range cases lie just past what the field can hold: 1e39 is above the largest float,
    // about 3.4e38, and 99999999999 is above the largest 32-bit int, 2147483647.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"f\": ", "line 1"},
        {"[]", "expected an object, found an array"},
        {"null", "expected an object, found null"},
        {R"({"b": 1})", "b: expected true or false"},
        {R"({"f": 1e39})", "f: number is out of range"},
        {R"({"mood": 7})", "mood: 7 is not a value of Mood"},
        {R"({"list": [{"x": 99999999999}]})", "list[0].x: number 99999999999 is out of range"},
        {R"({"list": {"x": 1}})", "list: expected an array"},
    };
    for (auto [text, message] : cases) {
        Sample s;
        s.s = "untouched";
        std::string error;
        EXPECT_FALSE(engine::ReadRecordJson(text, s, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
        EXPECT_EQ(s.s, "untouched");
    }
}

}  // namespace
