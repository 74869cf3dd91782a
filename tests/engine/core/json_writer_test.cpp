// The JSON the engine writes: members in the order written, strings quoted by
// the library, and numbers by their shortest text (floats as floats), the text
// that traces, sim results and saved records have always had, so that hashes
// over them stay the same.

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/json_writer.h"

namespace {

TEST(JsonWriterTest, NumbersKeepTheirShortestText) {
    const struct {
        double value;
        bool asFloat;
        const char* text;
    } cases[] = {
        {35.0 / 127, false, "0.2755905511811024"},  // the library alone writes 0.27559055118110237
        {1.4159775f, true, "1.4159775"},            // ... and 1.4159774999999999
        {1.0f / 60, true, "0.016666668"},
        {5, false, "5"},                            // not 5.0
        {24.9167, false, "24.9167"},
        {100000, false, "1e+05"},
        {1e-4, false, "1e-04"},
        {-0.0, false, "0"},
        {std::numeric_limits<double>::quiet_NaN(), false, "null"},
        {std::numeric_limits<double>::infinity(), true, "null"},
    };
    for (const auto& c : cases) {
        engine::JsonWriter w;
        if (c.asFloat)
            w.Float(static_cast<float>(c.value));
        else
            w.Double(c.value);
        EXPECT_EQ(w.Text(), c.text) << c.value;
    }
}

TEST(JsonWriterTest, WholeNumbersOfEveryRangeAndStringsOfEveryByte) {
    engine::JsonWriter w;
    w.BeginObject()
        .Member("seed", std::numeric_limits<uint64_t>::max())  // once written as -1, and refused when given back
        .Member("low", std::numeric_limits<int64_t>::min())
        .Member("text", std::string("quote \" back \\ line\n tab\t bell\x07 end"))
        .Member("broken", std::string("\xff\xfe"))
        .Key("list")
        .BeginArray()
        .Int(1)
        .BeginObject()
        .Member("z", true)
        .Member("a", false)
        .EndObject()
        .Null()
        .EndArray()
        .EndObject();
    EXPECT_EQ(w.Text(),
              "{\"seed\":18446744073709551615,\"low\":-9223372036854775808,"
              "\"text\":\"quote \\\" back \\\\ line\\n tab\\t bell\\u0007 end\",\"broken\":\"\xef\xbf\xbd\xef\xbf\xbd\","
              "\"list\":[1,{\"z\":true,\"a\":false},null]}");
}

}  // namespace
