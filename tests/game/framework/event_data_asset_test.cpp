// The analytic event catalogue's name cleaning and duplicate renaming.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/framework/event_data_asset.h"

namespace {

using namespace Vela::SDK::Analytic;

EventDataAsset Catalogue(std::vector<std::string> names) {
    EventDataAsset a;
    for (auto& n : names) a.ListEvents.push_back({n, {}});
    return a;
}

std::vector<std::string> Names(const EventDataAsset& a) {
    std::vector<std::string> out;
    for (const auto& e : a.ListEvents) out.push_back(e.EventName);
    return out;
}

TEST(EventDataAssetTest, EventNamesAreCleanedAndRepeatsNumbered) {
    struct Case {
        std::vector<std::string> before, after;
    };
    const Case cases[] = {
        {{"score", "score", "score"}, {"score", "score0", "score1"}},
        {{"level-start", "levelstart"}, {"levelstart", "levelstart0"}},
        {{" ,.!? -"}, {""}},
        {{"_under_score_", "snake case 2"}, {"_under_score_", "snakecase2"}},
        {{"A0", "A", "A"}, {"A0", "A", "A0"}},
        // Letters of any script, combining marks and digits stay; symbols go.
        {{"h\u00e9llo w\u00f6rld", "e\u0301t\u00e9", "\u0661\u0662 emoji\U0001F600", "\u216B"},
         {"h\u00e9llow\u00f6rld", "e\u0301t\u00e9", "\u0661\u0662emoji", ""}},
    };
    for (const Case& c : cases) {
        EventDataAsset a = Catalogue(c.before);
        a.OnEdited();
        EXPECT_EQ(Names(a), c.after) << c.before[0];
    }
}

TEST(EventDataAssetTest, TheNextEditGoesOnRenaming) {
    EventDataAsset a = Catalogue({"A0", "A", "A"});
    a.OnEdited();
    a.OnEdited();
    EXPECT_EQ(Names(a), (std::vector<std::string>{"A0", "A", "A00"}));
}

// A long catalogue of one name (an input the data asset fuzzer timed out on: each
// name was compared with every later one) is numbered as a short one is.
TEST(EventDataAssetTest, ALongCatalogueOfRepeatsIsNumberedInOrder) {
    EventDataAsset a = Catalogue(std::vector<std::string>(20000, "score"));
    a.ListEvents.push_back({"score0", {}});
    a.OnEdited();
    const std::vector<std::string> names = Names(a);
    EXPECT_EQ(names[0], "score");
    EXPECT_EQ(names[1], "score0");
    EXPECT_EQ(names[19999], "score19998");
    // The last was "score0" already, as the second became: it is numbered on from there.
    EXPECT_EQ(names[20000], "score00");
}

TEST(EventDataAssetTest, ParameterNamesAreComparedWithinOneEventOnly) {
    EventDataAsset a;
    a.ListEvents.push_back({"buy", {{"value", EventParamType::LONG}, {"va lue", EventParamType::DOUBLE}}});
    a.ListEvents.push_back({"sell", {{"value", EventParamType::STRING}}});
    a.OnEdited();
    EXPECT_EQ(a.ListEvents[0].ListParams[0].ParamName, "value");
    EXPECT_EQ(a.ListEvents[0].ListParams[1].ParamName, "value0");
    EXPECT_EQ(a.ListEvents[0].ListParams[1].ParamType, EventParamType::DOUBLE);
    EXPECT_EQ(a.ListEvents[1].ListParams[0].ParamName, "value");
}

TEST(EventDataAssetTest, CreateWithDataOnlyWritesItsLine) {
    engine::LogCapture logs;
    EventDataAsset a = Catalogue({"x y"});
    CreateClassEventWithData::CreateWithData(&a);
    CreateClassEventWithData::CreateWithData(nullptr);
    EXPECT_EQ(logs.Count("Creating Class With Data"), 2);
    EXPECT_EQ(logs.Lines().size(), 2u);
    EXPECT_EQ(a.ListEvents[0].EventName, "x y");
}

}  // namespace
