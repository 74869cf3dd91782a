// content/ads.json and the behaviours that override it: what is read, and what
// a bad file or an unknown behaviour says.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/ads/ad_settings.h"
#include "engine/host/headless_host.h"
#include "engine/io/content.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

// A content folder of its own, removed afterwards.
class ScratchContent {
public:
    // The process id keeps test programs running at the same time apart, and the counter keeps
    // apart the folders of one program, so no two live objects share a root.
    ScratchContent() : root_(fs::temp_directory_path() / ("hideseek-ads-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(counter_++))) {
        fs::create_directories(root_);
    }
    ~ScratchContent() {
        // The overload with an error code is used because a destructor must not throw; a folder
        // that can't be removed is left behind without failing the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The stream is a temporary, so it is closed and flushed by the end of the statement and a
    // load right after sees the whole text. An existing file is replaced, not added to.
    void Write(const std::string& file, const std::string& text) { std::ofstream(root_ / file) << text; }
    std::string Root() const { return root_.string(); }

private:
    static inline int counter_ = 0;
    fs::path root_;
};

TEST(AdSettings, ReadsEveryKeyAndKeepsTheDefaultsOfAbsentOnes) {
    ScratchContent content;
    // Two things are absent here, adSeconds and the android id of the interstitial; the checks
    // below expect the default for the first and an empty id for the second.
    content.Write("ads.json", R"({"fill": false, "loadSeconds": 0, "rewardWhenWatched": false,
                                  "adUnits": {"rewarded": {"android": "ra", "ios": "ri"}, "interstitial": {"ios": "ii"}}})");
    engine::AdSettings s;
    std::string error;
    ASSERT_TRUE(engine::LoadAdSettings(engine::Content(content.Root()), s, error)) << error;
    EXPECT_FALSE(s.fill);
    EXPECT_EQ(s.loadSeconds, 0);
    // Compared with a fresh AdSettings instead of a number, so a changed default does not break
    // this test.
    EXPECT_EQ(s.adSeconds, engine::AdSettings{}.adSeconds);
    EXPECT_FALSE(s.rewardWhenWatched);
    EXPECT_EQ(s.rewarded.For(engine::AdPlatform::Android), "ra");
    EXPECT_EQ(s.rewarded.For(engine::AdPlatform::Ios), "ri");
    EXPECT_EQ(s.interstitial.android, "");
    EXPECT_EQ(s.interstitial.For(engine::AdPlatform::Ios), "ii");
}

TEST(AdSettings, AFolderWithoutTheFileGetsTheDefaults) {
    ScratchContent content;
    engine::AdSettings s;
    // Set away from the default first: a load that succeeded without touching the settings would
    // leave false here and fail the check below.
    s.fill = false;
    std::string error;
    ASSERT_TRUE(engine::LoadAdSettings(engine::Content(content.Root()), s, error)) << error;
    EXPECT_TRUE(s.fill);
}

TEST(AdSettings, TheShippedFileNamesFourDifferentAdUnits) {
    engine::AdSettings s;
    std::string error;
    ASSERT_TRUE(engine::LoadAdSettings(engine::Content(test::ShippedContentRoot()), s, error)) << error;
    // A set drops duplicates, so a size of 4 means that no two ids are equal. One empty id would
    // still count towards the 4, so it is looked for separately.
    const std::set<std::string> ids = {s.rewarded.android, s.rewarded.ios, s.interstitial.android, s.interstitial.ios};
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_FALSE(ids.count(""));
    EXPECT_GT(s.adSeconds, 0);
}

// One row of the table: the name becomes the end of the test's name, so it must be unique and made
// of letters, digits or underscores, and error is how the message must begin.
struct BadFile {
    const char* name;
    const char* text;
    const char* error;
};
// GoogleTest finds this by argument lookup and prints the row's name for a parameter, not the
// bytes of the struct.
void PrintTo(const BadFile& row, std::ostream* os) { *os << row.name; }

class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, SayWhereAndWhy) {
    ScratchContent content;
    content.Write("ads.json", GetParam().text);
    engine::AdSettings s;
    std::string error;
    EXPECT_FALSE(engine::LoadAdSettings(engine::Content(content.Root()), s, error));
    // Only the beginning is compared, so NotJson can leave the column and the parser's reason
    // open. A message shorter than expected is compared whole and fails, since substr cuts the
    // count to what is there.
    EXPECT_EQ(error.substr(0, std::string(GetParam().error).size()), GetParam().error) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadFiles,
    ::testing::Values(
        BadFile{"NotJson", R"({"fill": true,)", "ads.json: line 1, column "},
        BadFile{"NotAnObject", "[1, 2]", "ads.json: expected an object, found an array"},
        BadFile{"UnknownKey", R"({"fil": true})", "ads.json: unknown field 'fil' (fields: fill, loadSeconds, adSeconds, rewardWhenWatched, adUnits)"},
        BadFile{"FillNotABool", R"({"fill": 1})", "ads.json: field fill: expected true or false, found a number"},
        BadFile{"LoadTimeNegative", R"({"loadSeconds": -1})", "ads.json: field loadSeconds: must be 0 seconds or more"},
        BadFile{"AdLengthZero", R"({"adSeconds": 0})", "ads.json: field adSeconds: must be more than 0 seconds"},
        BadFile{"AdLengthText", R"({"adSeconds": "5"})", "ads.json: field adSeconds: expected a number, found a string"},
        BadFile{"UnitsNotAnObject", R"({"adUnits": ["a"]})", "ads.json: field adUnits: expected an object, found an array"},
        BadFile{"UnknownKind", R"({"adUnits": {"banner": {}}})", "ads.json: field adUnits: unknown field 'banner' (fields: rewarded, interstitial)"},
        BadFile{"UnknownPlatform", R"({"adUnits": {"interstitial": {"android": "a", "windows": "b"}}})",
                "ads.json: field adUnits.interstitial: unknown field 'windows' (fields: android, ios)"},
        BadFile{"EmptyId", R"({"adUnits": {"rewarded": {"android": ""}}})",
                "ads.json: field adUnits.rewarded.android: must be an ad unit id, not an empty string"},
        BadFile{"NumberId", R"({"adUnits": {"rewarded": {"ios": 7}}})",
                "ads.json: field adUnits.rewarded.ios: expected a string, found a number"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AdBehaviours, AreKnownByTheirCommandLineNames) {
    const std::pair<const char*, engine::AdBehaviour> known[] = {
        {"", engine::AdBehaviour::AsConfigured},      {"fill", engine::AdBehaviour::Fill},
        {"no-fill", engine::AdBehaviour::NoFill},     {"fail-load", engine::AdBehaviour::FailLoad},
        {"fail-show", engine::AdBehaviour::FailShow}, {"close-early", engine::AdBehaviour::CloseEarly}};
    for (const auto& [name, value] : known) {
        engine::AdBehaviour b = engine::AdBehaviour::Fill;
        std::string error;
        EXPECT_TRUE(engine::ParseAdBehaviour(name, b, error)) << name;
        EXPECT_EQ(b, value) << name;
    }
    // Near misses in case, hyphen, underscore and leading space: a name must match exactly, with
    // nothing trimmed.
    for (const char* bad : {"Fill", "nofill", "close_early", " fill"}) {
        engine::AdBehaviour b = engine::AdBehaviour::Fill;
        std::string error;
        EXPECT_FALSE(engine::ParseAdBehaviour(bad, b, error)) << bad;
        EXPECT_EQ(b, engine::AdBehaviour::Fill) << "left as it was";
        EXPECT_EQ(error, std::string("unknown ad behaviour '") + bad +
                             "'; it is one of fill, no-fill, fail-load, fail-show or close-early");
    }
}

TEST(AdBehaviours, TheHeadlessHostRefusesABadFileOrBehaviourBeforeItRuns) {
    ScratchContent content;
    // The run needs complete content, and a copy lets ads.json be overwritten below without
    // touching the shipped one. The target folder already exists, made by the constructor.
    fs::copy(test::ShippedContentRoot(), content.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::FILE* out = std::tmpfile();
    engine::HeadlessOptions options;
    options.components = &test::Registry();
    options.contentRoot = content.Root();
    options.quiet = true;
    options.frames = 1;
    options.seed = 1;
    // The unchanged copy has to run first; otherwise a 2 below could come from something other
    // than the one thing changed.
    ASSERT_EQ(engine::RunHeadless(options, out), 0);
    options.ads = "sometimes";
    EXPECT_EQ(engine::RunHeadless(options, out), 2);
    // Back to a known behaviour, so that this time only the negative adSeconds in the file can
    // cause the refusal.
    options.ads = "no-fill";
    content.Write("ads.json", R"({"adSeconds": -2})");
    EXPECT_EQ(engine::RunHeadless(options, out), 2);
    std::fclose(out);
}

}  // namespace
