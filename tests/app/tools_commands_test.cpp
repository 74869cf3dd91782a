// The designer's tools on the command line: the level checker and the
// balancing simulator, run as a designer runs them.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/command_test.h"

#include "engine/core/image.h"
#include "engine/io/json_node.h"
#include "engine/render/png_file.h"

namespace {

using test::Outcome;

namespace fs = std::filesystem;

// Broken levels are made from the shipped one at run time, so the shipped file stays untouched and
// each copy differs from it in one place.
class ToolsTest : public test::CommandTest {
protected:
    // The shipped first level with one change made to its text.
    std::string BrokenBackyard(const std::string& from, const std::string& to) {
        std::string text = Read(std::string(HIDESEEK_SOURCE_DIR) + "/content/levels/backyard.json");
        const size_t at = text.find(from);
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is only
        // recorded here, and the check below keeps replace from throwing on npos. A failure means
        // the level's text no longer holds the fragment character for character.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        // The name is fixed, so a second call in the same test overwrites the first copy. Run the
        // command on one copy before making the next.
        const std::string file = (dir / "broken.json").string();
        std::ofstream(file) << text;
        return file;
    }
};

TEST_F(ToolsTest, LevelCheckPassesTheBuildAndReportsFaultsWithTheirPaths) {
    const Outcome all = Hideseek("level check --all");
    EXPECT_EQ(all.status, 0) << all.out << all.err;
    EXPECT_NE(all.out.find("levels/backyard.json: ok\n"), std::string::npos) << all.out;

    // Only the height changes, from 0 to 6, which lifts the spawn point off the surface. The
    // report prints positions with two decimals.
    const std::string file = BrokenBackyard(R"({"name": "Spawn3", "position": [-2, 0, 2]})", R"({"name": "Spawn3", "position": [-2, 6, 2]})");
    const Outcome broken = Hideseek("level check " + file);
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find(file + ": SpawnPoints/Spawn3: spawn point at (-2.00, 6.00, 2.00) is off the hider surface"),
              std::string::npos)
        << broken.out;
    EXPECT_EQ(broken.out.find(": ok"), std::string::npos);

    // The renamed reference leaves valid JSON that points at nothing. That is a fault of the
    // level, so it goes to standard output with status 1, like the spawn point.
    const Outcome unloadable = Hideseek("level check " + BrokenBackyard(R"({"ref": "npcs"})", R"({"ref": "no_npcs"})"));
    EXPECT_EQ(unloadable.status, 1);
    EXPECT_NE(unloadable.out.find("the level does not load: "), std::string::npos) << unloadable.out;
    EXPECT_NE(unloadable.out.find("reference 'no_npcs' names no object"), std::string::npos) << unloadable.out;
}

TEST_F(ToolsTest, LevelCheckRefusesBadArgumentsAndMissingFiles) {
    // These cover a missing subcommand, nothing to check, --all together with a file, an unknown
    // subcommand and an unknown option.
    for (const char* args : {"level", "level check", "level check --all a.json", "level inspect --all", "level check --fast a.json"})
        EXPECT_EQ(Hideseek(args).status, 2) << args;
    // A file that is not there counts as a bad argument, status 2, while status 1 is kept for a
    // file that was found faulty.
    const Outcome missing = Hideseek("level check " + (dir / "none.json").string());
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.json': no such file"), std::string::npos) << missing.err;
}

TEST_F(ToolsTest, SimGivesTheSameNumbersOnOneOrTwoWorkersAndTheJsonHasEveryRow) {
    const std::string args = "sim --level 0 --mode both --matches 1 --seed 11 --json";
    const Outcome one = Hideseek(args + " --jobs 1");
    const Outcome two = Hideseek(args + " --jobs 2");
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(two.status, 0) << two.err;
    // The whole outputs are compared, so neither the order of the rows nor a single figure may
    // depend on which worker finishes first.
    EXPECT_EQ(one.out, two.out);

    engine::JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(one.out, error)) << error << "\n" << one.out;
    const engine::JsonNode runs = doc.Root().Member("runs");
    ASSERT_EQ(runs.Size(), 2u);
    for (size_t i = 0; i < runs.Size(); ++i) {
        const engine::JsonNode run = runs.At(i);
        // Mode both gives one row per role, hider first.
        EXPECT_EQ(run.Member("mode").AsString(), i == 0 ? "hider" : "seeker");
        EXPECT_EQ(run.Member("matches").AsInt(), 1);
        EXPECT_EQ(run.Member("notEnded").AsInt(), 0);
        int64_t stars = 0;
        // The stars array counts matches by their result, from 0 to 3 stars, so its four entries
        // add up to the number of matches, here 1.
        for (size_t s = 0; s < 4; ++s) stars += run.Member("stars").At(s).AsInt();
        EXPECT_EQ(stars, 1);
        EXPECT_GT(run.Member("meanSeconds").AsDouble(), 3.0);  // at least the head start
        EXPECT_GT(run.Member("touchCatches").AsInt() + run.Member("sightCatches").AsInt(), 0);
    }
    // Another seed plays other matches.
    EXPECT_NE(Hideseek("sim --level 0 --mode both --matches 1 --seed 12 --json --jobs 2").out, one.out);
}

TEST_F(ToolsTest, SimPrintsATableAndDrawsTheHeatmap) {
    const Outcome r = Hideseek("sim --level 0 --mode hider --matches 2 --seed 4 --heatmap " + (dir / "heat").string());
    ASSERT_EQ(r.status, 0) << r.err;
    // The rows are found by their labels, without figures that tuning would change. The exceptions
    // are the title and the last row, which requires both matches to have ended.
    for (const char* row : {"level 0 (levels/backyard.json), playing hider, 2 matches", "win rate", "stars 0 / 1 / 2 / 3",
                            "match length", "catches", "frees", "decided by clock", "did not end          0"})
        EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;

    engine::Image image;
    std::string error;
    ASSERT_TRUE(engine::ReadPng((dir / "heat" / "level-0.png").string(), image, error)) << error;
    int red = 0, light = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const engine::Color c = image.At(x, y);
            // Each condition adds 1 or 0. No pixel can count twice, because red needs green below
            // 0.35 and light needs it above 0.7; shades in between count for neither.
            red += c.r > 0.7f && c.g < 0.35f && c.b < 0.35f;
            light += c.r > 0.7f && c.g > 0.7f && c.b > 0.6f;
        }
    EXPECT_GT(red, 0);                                // somebody was caught somewhere
    EXPECT_GT(light, image.width * image.height / 2);  // mostly open ground
}

TEST_F(ToolsTest, HelpListsTheTools) {
    const Outcome r = Hideseek("--help");
    for (const char* words : {"level check FILE | --all", "sim --matches N", "--mode hider|seeker|both", "--jobs N", "--heatmap DIR"})
        EXPECT_NE(r.out.find(words), std::string::npos) << words;
}

TEST_F(ToolsTest, SimRefusesBadArguments) {
    // Besides missing or zero counts and unknown words, the list tries a level number out of range
    // and one that is not a number.
    for (const char* args : {"sim", "sim --matches 0", "sim --matches 2 --mode both-ways", "sim --matches 2 --jobs 0",
                             "sim --matches 2 --level 9", "sim --matches 2 --level x", "sim --matches 2 --fast"})
        EXPECT_EQ(Hideseek(args).status, 2) << args;
}

}  // namespace
