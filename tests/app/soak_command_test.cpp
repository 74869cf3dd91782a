// hideseek soak as CI runs it: a few matches over every level with every rule
// checked, a broken level stopped at the frame that breaks a rule, and bad
// arguments refused.

#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "tests/support/command_test.h"

namespace {

using test::Outcome;

namespace fs = std::filesystem;

class SoakTest : public test::CommandTest {};

TEST_F(SoakTest, FourMatchesKeepEveryRuleAndSayWhatWasChecked) {
    const Outcome r = Hideseek("soak --matches 4 --jobs 2");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("soak: 4 matches over 8 levels, playing hider and seeker, seed 1, 2 workers"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("matches                4, 0 did not end"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("violations             0"), std::string::npos) << r.out;
    std::smatch frames;
    ASSERT_TRUE(std::regex_search(r.out, frames, std::regex("frames checked +([0-9]+)"))) << r.out;
    EXPECT_GT(std::stoll(frames[1]), 4 * 600);  // a match lasts well over ten seconds
    // Memory is the process's, judged after a round of every level and mode for
    // each worker: four matches are too few, and the summary says so.
    EXPECT_NE(r.out.find("memory                 4 matches: too few after a warm-up of 4 to judge"), std::string::npos)
        << r.out;
}

TEST_F(SoakTest, ABrokenLevelStopsAtTheFirstBadFrameAndSaysWhereAndWhy) {
    const fs::path content = dir / "content";
    fs::copy(std::string(HIDESEEK_SOURCE_DIR) + "/content", content, fs::copy_options::recursive);
    const fs::path level = content / "levels" / "backyard.json";
    std::string text = Read(level.string());
    const std::string from = "\"_countNPCIsDie\": 0";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "\"_countNPCIsDie\": 2");  // two caught before anyone is
    std::ofstream(level) << text;

    const Outcome r = Hideseek("soak --matches 3 --level 0 --mode hider --seed 5 --jobs 1 --content " + content.string());
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("rule broken in level 0 (levels/backyard.json), mode hider, seed 5, match 1 of 3"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(", frame 1\n  caught count: the count says 2, but 0 hiders are caught (none)"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("to play it again: hideseek soak --level 0 --mode hider --seed 5 --matches 1 --jobs 1"),
              std::string::npos)
        << r.err;
}

TEST_F(SoakTest, RefusesBadArguments) {
    for (const char* args : {"soak", "soak --matches 0", "soak --matches x", "soak --matches 2 --mode both-ways",
                             "soak --matches 2 --jobs 0", "soak --matches 2 --level 9", "soak --matches 2 --fast"}) {
        const Outcome r = Hideseek(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("hideseek: "), std::string::npos) << args << ": " << r.err;
    }
}

}  // namespace
