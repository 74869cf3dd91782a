// An error line that a run logs reaches its result: the headless summary counts
// them, and a headless run, sim and soak that logged one exit with status 4 and
// name the first, also when the match itself got to its end.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/io/json_node.h"
#include "tests/support/command_test.h"

namespace {

using test::Outcome;

namespace fs = std::filesystem;

class LoggedErrorsTest : public test::CommandTest {
protected:
    // The shipped content with one reference of the AI character template
    // emptied: every AI character's tick fails when it is caught, and the match
    // still plays to an end screen.
    fs::path BrokenContent() {
        const fs::path content = dir / "content";
        fs::copy(std::string(HIDESEEK_SOURCE_DIR) + "/content", content, fs::copy_options::recursive);
        const fs::path tmpl = content / "templates" / "ai_character.json";
        std::string text = Read(tmpl.string());
        const std::string from = R"("_gobjSmokeEffect": {"ref": "smoke"})";
        EXPECT_NE(text.find(from), std::string::npos);
        text.replace(text.find(from), from.size(), R"("_gobjSmokeEffect": null)");
        std::ofstream(tmpl) << text;
        return content;
    }
};

engine::JsonNode LastLine(const std::string& out, engine::JsonDocument& doc) {
    const size_t end = out.find_last_not_of('\n');
    const size_t start = out.rfind('\n', end);
    std::string error;
    EXPECT_TRUE(doc.Parse(out.substr(start == std::string::npos ? 0 : start + 1), error)) << error << "\n" << out;
    return doc.Root();
}

TEST_F(LoggedErrorsTest, ACleanRunCountsNoErrorsAndExitsWithZero) {
    const Outcome r = Hideseek("--headless --level 0 --frames 30 --seed 2 --quiet --prefs " + prefs);
    EXPECT_EQ(r.status, 0) << r.err;
    engine::JsonDocument doc;
    EXPECT_EQ(LastLine(r.out, doc).Member("errors").AsInt(), 0) << r.out;
}

TEST_F(LoggedErrorsTest, EveryMatchPlayingCommandExitsWithFourAndNamesTheFirstError) {
    const std::string content = BrokenContent().string();
    const std::string firstError = "on 'NPCs/AICharacter";
    const std::string why = "failed in its tick: empty reference to SceneObject";

    const Outcome headless = Hideseek("--headless --level 0 --mode hider --seed 1 --quiet --prefs " + prefs +
                                      " --content " + content);
    EXPECT_EQ(headless.status, 4) << headless.err;
    EXPECT_NE(headless.err.find("error lines were logged; the first: EnemyController " + firstError), std::string::npos)
        << headless.err;
    EXPECT_NE(headless.err.find(why), std::string::npos) << headless.err;
    engine::JsonDocument doc;
    const engine::JsonNode summary = LastLine(headless.out, doc);
    EXPECT_GT(summary.Member("errors").AsInt(), 0) << headless.out;
    EXPECT_EQ(summary.Member("matches").AsInt(), 1) << "the match still ended: " << headless.out;

    const Outcome sim = Hideseek("sim --level 0 --mode hider --matches 2 --jobs 2 --content " + content);
    EXPECT_EQ(sim.status, 4) << sim.out << sim.err;
    // Each match that logged says where it was played, and the run names its first error.
    EXPECT_NE(sim.err.find("sim: level 0 (levels/backyard.json), playing hider, match 2 (its seed "), std::string::npos)
        << sim.err;
    EXPECT_NE(sim.err.find("error lines were logged; the first: EnemyController " + firstError), std::string::npos)
        << sim.err;
    EXPECT_NE(sim.err.find(why), std::string::npos) << sim.err;

    // The soak stops at the rule the failed step broke, and tells the error that went before.
    const Outcome soak = Hideseek("soak --level 0 --mode hider --matches 2 --jobs 2 --content " + content);
    EXPECT_EQ(soak.status, 1) << soak.out << soak.err;
    EXPECT_NE(soak.err.find("\n  errors: "), std::string::npos) << soak.err;
    EXPECT_NE(soak.err.find(": EnemyController " + firstError), std::string::npos) << soak.err;

}

}  // namespace
