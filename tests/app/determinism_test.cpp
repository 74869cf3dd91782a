// The same seed gives the same run, byte for byte: a headless match's trace
// played twice, and the simulator's trace hashes on one worker or several.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/host/trace.h"
#include "engine/io/json_node.h"
#include "tests/support/command_test.h"

namespace {

using test::Outcome;

using DeterminismTest = test::CommandTest;

TEST_F(DeterminismTest, AHeadlessMatchGivesTheSameTraceEachTime) {
    const char* const cases[] = {"--level 0 --mode hider", "--level 0 --mode seeker", "--level 2 --mode hider",
                                 "--level 2 --mode seeker",
                                 // with "See how" after each catch: the match played again beside the match
                                 "--level 2 --mode hider --matches 2 --then replay-catch"};
    std::vector<uint64_t> hashes;
    for (const char* run : cases) {
        const std::string args = std::string("--headless ") + run + " --seed 9 --trace --quiet --prefs " + prefs;
        // Each run starts from no saved data, as the first did.
        std::filesystem::remove(prefs);
        const Outcome a = Hideseek(args);
        std::filesystem::remove(prefs);
        const Outcome b = Hideseek(args);
        ASSERT_EQ(a.status, 0) << run << ": " << a.err;
        ASSERT_EQ(b.status, 0) << run << ": " << b.err;
        EXPECT_NE(a.out.find(R"("event":"result")"), std::string::npos) << run << ": no match was decided";
        EXPECT_EQ(engine::HashTraceText(a.out), engine::HashTraceText(b.out)) << run;
        if (a.out != b.out) {
            const auto la = Lines(a.out), lb = Lines(b.out);
            for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
                if (la[i] != lb[i]) {
                    ADD_FAILURE() << run << ": the traces part at line " << i + 1 << ":\n  " << la[i] << "\n  " << lb[i];
                    break;
                }
        }
        hashes.push_back(engine::HashTraceText(a.out));
    }
    // Each level and role plays a match of its own.
    std::sort(hashes.begin(), hashes.end());
    EXPECT_EQ(std::unique(hashes.begin(), hashes.end()), hashes.end());
}

// The traceHash of every row of `sim --json`.
std::vector<std::string> TraceHashes(const std::string& json) {
    engine::JsonDocument doc;
    std::string error;
    EXPECT_TRUE(doc.Parse(json, error)) << error << "\n" << json;
    std::vector<std::string> hashes;
    const engine::JsonNode runs = doc.Root().Member("runs");
    for (size_t i = 0; i < runs.Size(); ++i) {
        const engine::JsonNode h = runs.At(i).Member("traceHash");
        hashes.push_back(h.IsString() ? h.AsString() : "");
    }
    return hashes;
}

TEST_F(DeterminismTest, TheSimulatorsTraceHashesDoNotDependOnTheWorkers) {
    const std::string args = "sim --level 0 --mode both --matches 2 --seed 21 --json";
    const Outcome one = Hideseek(args + " --jobs 1");
    const Outcome three = Hideseek(args + " --jobs 3");
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(one.out, three.out);  // the numbers and the hashes
    const auto hashes = TraceHashes(one.out);
    ASSERT_EQ(hashes.size(), 2u);
    for (const std::string& h : hashes) EXPECT_EQ(h.size(), 16u) << h;
    EXPECT_NE(hashes[0], hashes[1]);  // hider and seeker

    // Another seed plays other matches; the table shows the same hashes as the JSON.
    EXPECT_NE(TraceHashes(Hideseek("sim --level 0 --mode both --matches 2 --seed 22 --json --jobs 3").out), hashes);
    const Outcome table = Hideseek("sim --level 0 --mode both --matches 2 --seed 21 --jobs 2");
    for (const std::string& h : hashes) EXPECT_NE(table.out.find("trace hash           " + h), std::string::npos) << table.out;
}

// What is left of a run's output once its log lines and trace hashes are taken out.
std::string WithoutLogsAndHashes(const std::string& text) {
    static const std::regex hash(R"("traceHash": ?"[0-9a-f]+")");
    std::string kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(R"("event":"log")") == std::string::npos) kept += std::regex_replace(line, hash, "") + "\n";
    return kept;
}

// A machine at its limit of threads (a container under load) refuses each new
// one: the helpers, the navigation worker and the ad network's thread are not
// there, and the same matches are played, with a warning each, on the threads
// there are.
TEST_F(DeterminismTest, AMachineThatRefusesNewThreadsPlaysTheSameMatches) {
    if (::getuid() != 0 || std::system("command -v setpriv >/dev/null && command -v prlimit >/dev/null") != 0)
        GTEST_SKIP() << "needs root and util-linux's setpriv and prlimit to run the game as a user with one thread";
    // Nobody must be able to reach the game where the build lies (not so under a private home).
    if (Hideseek("--help", 60, "setpriv --reuid=65534 --regid=65534 --clear-groups ").status != 0)
        GTEST_SKIP() << "user nobody cannot run " << HIDESEEK_BINARY << " here";
    std::filesystem::permissions(dir, std::filesystem::perms::all);  // nobody keeps its saved data here
    // (The leak checker of a sanitized build needs a thread of its own at exit.)
    const std::string noThreads = "env ASAN_OPTIONS=detect_leaks=0 setpriv --reuid=65534 --regid=65534 --clear-groups prlimit --nproc=1 ";
    for (const std::string& args : {std::string("--headless --level 2 --mode hider --seed 9 --trace --quiet"),
                                    std::string("sim --level 2 --mode both --matches 2 --seed 21 --json --jobs 3")}) {
        std::filesystem::remove(prefs);
        const Outcome free = Hideseek(args + " --prefs " + prefs);
        std::filesystem::remove(prefs);
        const Outcome held = Hideseek(args + " --prefs " + prefs, 290, noThreads);
        ASSERT_EQ(free.status, 0) << args << ": " << free.err;
        ASSERT_EQ(held.status, 0) << args << ": " << held.err;
        EXPECT_NE((held.out + held.err).find("could not start"), std::string::npos) << args << ": no thread was refused";
        EXPECT_EQ(WithoutLogsAndHashes(free.out), WithoutLogsAndHashes(held.out)) << args;
    }
}

}  // namespace
