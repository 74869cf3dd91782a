// The corpus of broken levels in tests/bad-scenes: every file is refused with the
// message its entry in expected.json asks for, loads nothing, and stops a
// headless run with that message on stderr; the files that load fail the level
// checker instead. The folder and the table stay in step.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/io/json_node.h"
#include "tests/support/command_test.h"
#include "tests/support/test_world.h"
#include "tests/support/expected_errors.h"

namespace {

using test::Outcome;

namespace fs = std::filesystem;

// One entry of expected.json. The two flags give three kinds of file: refused by the loader (loads
// false), loaded but stopped or logging errors in a match (loads true, plays false), and played to
// the end (both true). Each test below picks its files by these flags.
struct Expected {
    // Pieces of text that must each occur in the message: the loader's for a refused file, the
    // level checker's for one that loads.
    std::vector<std::string> says;
    bool loads = false;
    bool plays = false;  // loads, and a match on it plays to its end: only the checker sees the fault
    std::vector<std::string> playing;  // of a headless match on a file that loads
    int playingStatus = 3;             // its exit status: 3 cannot end, 4 plays on but logs errors
};

const fs::path kCorpus = fs::path(HIDESEEK_SOURCE_DIR) / "tests" / "bad-scenes";

// Reads the table and checks each entry's consistency on the way, so every test that calls it
// repeats those checks. They are EXPECT and not ASSERT because a fatal assertion can only return
// from a void function.
std::map<std::string, Expected> ReadTable() {
    engine::JsonDocument doc;
    std::string error;
    std::ifstream in(kCorpus / "expected.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(doc.Parse(text, error)) << "expected.json: " << error;
    std::map<std::string, Expected> table;
    const engine::JsonNode files = doc.Root().Member("files");
    for (const std::string& name : files.MemberNames()) {
        const engine::JsonNode entry = files.Member(name);
        Expected e;
        // The flag is true only for a JSON boolean that says so; a value of another type counts as
        // false.
        e.loads = entry.Member("loads").IsBool() && entry.Member("loads").AsBool();
        e.plays = entry.Member("plays").IsBool() && entry.Member("plays").AsBool();
        const engine::JsonNode says = entry.Member("says");
        for (size_t i = 0; i < says.Size(); ++i) e.says.push_back(says.At(i).AsString());
        if (entry.Member("playingStatus").IsInteger()) e.playingStatus = static_cast<int>(entry.Member("playingStatus").AsInt());
        const engine::JsonNode playing = entry.Member("playing");
        for (size_t i = 0; i < playing.Size(); ++i) e.playing.push_back(playing.At(i).AsString());
        // With no words to look for, Missing would have nothing to report but the file name, and
        // nearly any message would pass.
        EXPECT_FALSE(e.says.empty()) << name << ": an entry must say what the message holds";
        // The two sides must agree. With loads true and plays false the left side is true, so
        // "playing" needs words; for a refused file, or one that plays to its end, it is false, so
        // "playing" must be empty.
        EXPECT_EQ(e.loads && !e.plays, !e.playing.empty()) << name << ": a file that loads must say how a match on it stops";
        EXPECT_TRUE(e.loads || !e.plays) << name << ": a file that does not load plays nothing";
        table[name] = e;
    }
    return table;
}

// Looks only at the top of the corpus, so the files in its templates folder are not taken for
// levels. The order in which a directory is walked is unspecified, hence the sort.
std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(kCorpus))
        if (entry.is_regular_file() && entry.path().extension() == ".json" && entry.path().filename() != "expected.json")
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// What a message lacks of the file's name (when asked for) and the words.
std::string Missing(const std::string& message, const std::string& file, const std::vector<std::string>& words) {
    // Stays empty when everything was found, so callers compare with "" and a failure prints just
    // the absent pieces: words "door" and "wall" against a message holding only "door" give "
    // [wall]".
    std::string missing;
    if (!file.empty() && message.find(file) == std::string::npos) missing += " [" + file + "]";
    for (const std::string& part : words)
        if (message.find(part) == std::string::npos) missing += " [" + part + "]";
    return missing;
}

class BadScenesTest : public test::CommandTest {
protected:
    // The base SetUp comes first because the copy goes under the inherited dir.
    void SetUp() override {
        CommandTest::SetUp();
        // The shipped content with the corpus's own templates added.
        content = dir / "content";
        fs::copy(fs::path(HIDESEEK_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        // copy_file without options fails if the target exists, so a corpus template cannot share
        // its name with a shipped one.
        for (const auto& t : fs::directory_iterator(kCorpus / "templates")) fs::copy_file(t.path(), content / "templates" / t.path().filename());
    }
    fs::path content;
};

TEST_F(BadScenesTest, EveryFileHasItsExpectedMessageAndEveryEntryItsFile) {
    const auto table = ReadTable();
    const auto files = CorpusFiles();
    // A lower bound, so that an almost empty folder with an equally empty table does not pass.
    EXPECT_GE(files.size(), 20u);
    for (const std::string& f : files) EXPECT_TRUE(table.count(f)) << f << " has no entry in expected.json";
    for (const auto& [f, e] : table) EXPECT_TRUE(std::count(files.begin(), files.end(), f)) << "expected.json names " << f << ", which is not in the folder";
}

TEST_F(BadScenesTest, TheLoaderRefusesEachFileWithItsMessageAndLoadsNothing) {
    for (const auto& [file, e] : ReadTable()) {
        if (e.loads) continue;
        // Each file gets a world of its own, so the object count at the end speaks of this load
        // alone.
        test::TestWorld t(content.string());
        t.loader().UseSingleSceneFile((kCorpus / file).string());
        // Declared before the load so that it is in place when the refusal is logged, and it lives
        // until the end of this pass of the loop.
        const test::ExpectErrors expected({"not loaded: " + (kCorpus / file).string()});
        std::string error;
        EXPECT_FALSE(t.world().LoadSceneNow(0, &error)) << file;
        EXPECT_EQ(Missing(error, file, e.says), "") << file << " gave: " << error;
        EXPECT_EQ(t.world().ObjectCount(), 0u) << file;
    }
}

TEST_F(BadScenesTest, AHeadlessRunOfEachFileStopsWithItsMessage) {
    for (const auto& [file, e] : ReadTable()) {
        if (e.loads) continue;
        // The same refusals through the real program: the message goes to stderr, and stdout stays
        // empty although the run was asked for a frame.
        const Outcome r = Hideseek("--headless --scene " + (kCorpus / file).string() + " --content " + content.string() +
                                   " --frames 1 --quiet --prefs " + prefs);
        EXPECT_EQ(r.status, 2) << file;
        EXPECT_EQ(Missing(r.err, file, e.says), "") << file << " gave: " << r.err;
        EXPECT_EQ(r.out, "") << file << ": nothing should have run";
    }
}

TEST_F(BadScenesTest, TheFilesThatLoadFailTheLevelCheckerAndStopAMatchAtOnce) {
    for (const auto& [file, e] : ReadTable()) {
        if (!e.loads) continue;
        const std::string path = (kCorpus / file).string();
        // The checker's findings are read from stdout, unlike the loader's refusals, which a run
        // writes to stderr.
        const Outcome check = Hideseek("level check " + path + " --content " + content.string());
        EXPECT_EQ(check.status, 1) << file << "\n" << check.out << check.err;
        EXPECT_EQ(Missing(check.out, file, e.says), "") << file << " gave: " << check.out;

        // The fixed seed keeps the match repeatable, and --trace supplies the events read below.
        const Outcome match = Hideseek("--headless --scene " + path + " --content " + content.string() +
                                       " --mode hider --seed 1 --trace --quiet --prefs " + prefs);
        if (e.plays) {
            EXPECT_EQ(match.status, 0) << file << ": the rules do not see this fault\n" << match.err;
            EXPECT_NE(match.out.find("\"event\":\"match_over\""), std::string::npos) << file;
            continue;
        }
        EXPECT_EQ(match.status, e.playingStatus) << file << "\n" << match.err;
        // The empty file name tells Missing to look for the words only; a message from a running
        // match need not name the scene file.
        EXPECT_EQ(Missing(match.err, "", e.playing), "") << file << " gave: " << match.err;
        const auto lines = Lines(match.out);
        // The trace ends with a summary line, so the line before it is the last event of the
        // match. Two lines are needed, or the index size() - 2 would wrap round.
        ASSERT_GE(lines.size(), 2u) << file;
        engine::JsonDocument last;
        std::string error;
        ASSERT_TRUE(last.Parse(lines[lines.size() - 2], error)) << file << ": " << error;
        const engine::JsonNode time = last.Root().Member("time");
        ASSERT_TRUE(time.IsNumber()) << file << ": " << lines[lines.size() - 2];
        // The time of that last event shows when the match stopped: it has to be early, not after
        // running on with the fault.
        EXPECT_LT(time.AsDouble(), 60.0) << file << ": the match ran on";
    }
}

}  // namespace
