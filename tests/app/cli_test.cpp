// The hideseek command line, run as a player or a designer would run it.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/command_test.h"

#include "engine/io/json_node.h"

namespace {

using test::Outcome;

namespace fs = std::filesystem;

using CliTest = test::CommandTest;

// The words are looked for one by one with EXPECT_NE, so a single run reports each option or
// command the help text lacks.
TEST_F(CliTest, HelpListsEveryCommand) {
    const Outcome r = Hideseek("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"--headless", "--scene FILE", "--level N", "--seed N", "--frames N", "--seconds S",
                             "--frame-time S", "--trace", "prefs dump", "asset validate", "--prefs PATH"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST_F(CliTest, BadArgumentsExitWithStatusTwoAndSayWhy) {
    // The large numbers are picked so that cutting them to 32 bits would give a believable value.
    // 4294967297 is 2^32 + 1 and would become level 1, 4294967298 would become 2 matches, and
    // 4294967836 would become a width of 540, inside 160 to 8192. Each must be refused with the
    // number as it was typed or with the allowed range.
    const std::pair<const char*, const char*> cases[] = {
        {"--headless --seeds 3", "unknown option '--seeds'"},
        {"--headless --seed abc", "--seed needs a whole number"},
        {"--headless --frames 3 --seconds 2", "not both"},
        {"--headless --level 99", "there is no level 99"},
        {"--headless --frame-time -1", "--frame-time needs a number above 0"},
        {"prefs frobnicate", "prefs needs dump"},
        {"--headless --mode seeker --then forward", "--then is replay, next, video or replay-catch"},
        {"--headless --mode seeker --shop steal:3", "--shop takes buy:ID or select:ID"},
        {"--headless --shop buy:3", "go with --mode"},
        // Numbers are read into the type they end up in, never wrapped into another value.
        {"--headless --level 4294967297", "--level needs a whole number from 0 to 2147483647, not '4294967297'"},
        {"--headless --mode hider --matches 4294967298", "--matches needs a whole number from 1 to 100000"},
        {"--size 4294967836x960", "--size's width needs a whole number from 160 to 8192, not '4294967836'"},
        {"--headless --seconds 1e18", "--seconds needs a number above 0 and at most 31536000, not '1e18'"},
        {"--headless --frames -1", "--frames needs a whole number from 0 to"},
        {"--headless --seed -1", "--seed needs a whole number from 0 to 18446744073709551615"},
        {"--headless --mode hider --shop buy:1001", "--shop buy:ID needs a whole number from 0 to 1000"},
        {"--headless --prefs ''", "--prefs needs the saved data's file, not an empty word"},
        {"sim --matches 2 --content ''", "--content needs the content folder, not an empty word"},
    };
    for (auto [args, message] : cases) {
        // The test's own --prefs goes last, so in the case with an empty --prefs a good one
        // follows. The empty word must be refused all the same.
        const Outcome r = Hideseek(std::string(args) + " --prefs " + prefs);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
    }
}

TEST_F(CliTest, AShopStepTheScreensCannotTakeFailsTheRun) {
    // 99 lies within the 0 to 1000 that the command line accepts, so the fault only shows when the
    // autopilot looks for the item on the shop screen. The run then ends with 4, for a logged
    // error, and not with 2, for bad arguments.
    const Outcome r = Hideseek("--headless --level 0 --mode hider --shop buy:99 --seed 1 --quiet --prefs " + prefs);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("1 error line was logged: the autopilot found no 'ShopItem 99/BuyButton'"), std::string::npos)
        << r.err;
}

TEST_F(CliTest, TheLargestSeedIsWrittenAsItWasGivenSoTheRunCanBePlayedAgain) {
    // This seed is 2^64 - 1. A double cannot hold it and would round it to 2^64, so a trace that
    // passed it through floating point would show another number.
    const std::string args = "--headless --level 0 --frames 5 --seed 18446744073709551615 --trace --quiet --prefs " + prefs;
    const Outcome r = Hideseek(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Comparing with 20 and not just with npos also fixes the place: the event starts at offset 20
    // of the first line, and the seed follows it directly.
    EXPECT_EQ(Lines(r.out).front().find(R"("event":"run","seed":18446744073709551615,)"), 20u) << r.out;
    // The second run uses the same prefs file as the first, so these five frames must leave
    // nothing there that alters the trace.
    EXPECT_EQ(Hideseek(args).out, r.out);
}

TEST_F(CliTest, ABrokenSceneFileExitsWithStatusTwo) {
    // The component type is misspelled on purpose; the message must name both the object and the
    // unknown type, so that a designer can find the spot.
    std::ofstream(dir / "bad.json") << R"({"format": "hideseek-scene", "name": "Bad", "objects": [{"name": "A",
        "components": [{"type": "GameManagr"}]}]})";
    const Outcome r = Hideseek("--headless --scene " + (dir / "bad.json").string() + " --prefs " + prefs);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("object 'A': unknown component type 'GameManagr'"), std::string::npos) << r.err;
}

TEST_F(CliTest, TheTraceIsJsonLinesAndTheSameSeedGivesTheSameRun) {
    const std::string args = "--headless --level 0 --seed 7 --frames 30 --trace --quiet --prefs " + prefs;
    // Two separate processes, one after the other, with equal arguments: nothing that differs
    // between processes may reach the trace.
    const Outcome a = Hideseek(args), b = Hideseek(args);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    const auto lines = Lines(a.out);
    ASSERT_GT(lines.size(), 2u);
    // Each line has to be a complete JSON document with a string "event", because readers of the
    // trace take it line by line and choose by that field.
    for (const std::string& line : lines) {
        engine::JsonDocument doc;
        std::string error;
        EXPECT_TRUE(doc.Parse(line, error)) << line;
        EXPECT_TRUE(doc.Root().Member("event").IsString()) << line;
    }
    EXPECT_NE(a.out.find(R"("event":"scene_loaded")"), std::string::npos);
    EXPECT_NE(a.out.find(R"("event":"object_created")"), std::string::npos);
    // The summary is the last line of the output and repeats what was asked for, here 30 frames
    // and seed 7.
    engine::JsonDocument summary;
    std::string error;
    ASSERT_TRUE(summary.Parse(lines.back(), error));
    EXPECT_EQ(summary.Root().Member("event").AsString(), "summary");
    EXPECT_EQ(summary.Root().Member("frames").AsInt(), 30);
    EXPECT_EQ(summary.Root().Member("seed").AsInt(), 7);
}

// --then replay-catch: after a catch the end screen's "See how" plays the last
// seconds again, the trace says so, and the end screen comes back before the
// replay button; also after a purchase and a setting changed the saved data
// during the scene.
TEST_F(CliTest, ThenReplayCatchWatchesSeeHowAndTheTraceShowsIt) {
    const Outcome r = Hideseek("--headless --level 0 --mode hider --seed 2 --matches 2 --then replay-catch --trace --quiet"
                               " --shop buy:3 --settings sound --prefs " + prefs);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> replay;
    // The key ends just after the opening quote of the value, so the text from there to the next
    // quote is the value itself: "started" or "ended". Searching again from p + 1 moves past the
    // match just handled.
    const std::string key = "\"event\":\"replay\",\"what\":\"";
    for (size_t p = r.out.find(key); p != std::string::npos; p = r.out.find(key, p + 1)) {
        const size_t from = p + key.size();
        replay.push_back(r.out.substr(from, r.out.find('"', from) - from));
    }
    ASSERT_GE(replay.size(), 2u) << r.out.substr(0, 2000);
    EXPECT_EQ(replay[0], "started");
    EXPECT_EQ(replay[1], "ended");
    const size_t ended = r.out.find("\"what\":\"ended\"");
    // The search starts at the end of the replay because the end screen was already shown once,
    // before "See how" was pressed. If it does not come back, back is npos, the largest size_t,
    // and the comparison with pressed fails.
    const size_t back = r.out.find("\"screen\":\"endgame\",\"shown\":true", ended);
    const size_t pressed = r.out.find("\"event\":\"button\",\"name\":\"Replay\"");
    EXPECT_LT(ended, back);
    EXPECT_LT(back, pressed);
    EXPECT_NE(r.out.find("\"matches\":2"), std::string::npos);
    EXPECT_EQ(r.out.find("the replay cannot be shown"), std::string::npos);
}

TEST_F(CliTest, PrefsCanBeSetReadDumpedAndReset) {
    const std::string p = " --prefs " + prefs;
    // Each call is a new process, so values pass from one to the next only through the prefs file.
    // The single quotes keep the JSON together as one argument.
    EXPECT_EQ(Hideseek("prefs set COIN 120" + p).status, 0);
    EXPECT_EQ(Hideseek("prefs set SETTING_VALUE '{\"SizeJoystick\":0.5,\"IsSoundOn\":false,\"IsMusicOn\":true}'" + p).status, 0);
    EXPECT_EQ(Hideseek("prefs get COIN" + p).out, "120\n");
    // COIN is dumped as a number, while SETTING_VALUE is a string that itself holds JSON, hence
    // the escaped quotes inside it.
    EXPECT_EQ(Hideseek("prefs dump" + p).out,
              R"({"COIN":120,"SETTING_VALUE":"{\"SizeJoystick\":0.5,\"IsSoundOn\":false,\"IsMusicOn\":true}"})" "\n");

    // A value of the wrong type exits with 1, where a command that cannot be understood exits with
    // 2. The number 1 is not taken for true. LEVEL was not set in this test, so reading it fails
    // too.
    const Outcome badCoin = Hideseek("prefs set COIN lots" + p);
    EXPECT_EQ(badCoin.status, 1);
    const Outcome badSettings = Hideseek("prefs set SETTING_VALUE '{\"IsSoundOn\":1}'" + p);
    EXPECT_EQ(badSettings.status, 1);
    EXPECT_NE(badSettings.err.find("IsSoundOn: expected true or false"), std::string::npos) << badSettings.err;
    EXPECT_EQ(Hideseek("prefs get LEVEL" + p).status, 1);

    // After a reset the dump is an empty object, so the keys themselves are gone and not merely
    // set back to defaults.
    EXPECT_EQ(Hideseek("prefs reset" + p).status, 0);
    EXPECT_EQ(Hideseek("prefs dump" + p).out, "{}\n");
}

TEST_F(CliTest, AssetValidateCleansTheEventCatalogueAndWritesItBack) {
    const fs::path file = dir / "EventDataAsset.json";
    // The command picks the file name itself; the quotes are needed because the asset's name
    // contains spaces.
    ASSERT_EQ(Hideseek("asset new 'Firebase Data/Event Data' " + dir.string()).status, 0);
    ASSERT_TRUE(fs::exists(file));
    // Opening the stream empties the new file first. Cleaning turns "level-start" into
    // "levelstart", which the second event is already called. The first event keeps the plain name
    // and the second becomes "levelstart0". The parameter "lv l" loses its space and becomes
    // "lvl".
    std::ofstream(file) << R"({"ListEvents": [
        {"EventName": "level-start", "ListParams": [{"ParamName": "lv l", "ParamType": 1}]},
        {"EventName": "levelstart", "ListParams": []}]})";
    const Outcome r = Hideseek("asset validate " + file.string());
    ASSERT_EQ(r.status, 0) << r.err;
    engine::JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(Read(file.string()), error)) << error;
    const engine::JsonNode events = doc.Root().Member("ListEvents");
    EXPECT_EQ(events.At(0).Member("EventName").AsString(), "levelstart");
    EXPECT_EQ(events.At(0).Member("ListParams").At(0).Member("ParamName").AsString(), "lvl");
    EXPECT_EQ(events.At(1).Member("EventName").AsString(), "levelstart0");

    // A value of the wrong type is not something cleaning can mend, so the command fails and gives
    // the path to the field, with its index in the list.
    std::ofstream(file) << R"({"ListEvents": [{"EventName": 5}]})";
    const Outcome bad = Hideseek("asset validate " + file.string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("ListEvents[0].EventName: expected a string"), std::string::npos) << bad.err;
}

TEST_F(CliTest, AHeadlessFlowBuysInTheShopPlaysAndGoesOnToTheNextLevel) {
    const Outcome r = Hideseek("--headless --level 0 --mode seeker --matches 2 --seed 5 --shop buy:3 --then next --trace --quiet --prefs " + prefs);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    std::vector<std::string> buttons;
    int loads = 0;
    for (const std::string& line : lines) {
        engine::JsonDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Parse(line, error)) << error;
        const std::string event = doc.Root().Member("event").AsString();
        if (event == "button") buttons.push_back(doc.Root().Member("name").AsString());
        // The comparison adds 1 for a scene_loaded event and 0 for another.
        loads += event == "scene_loaded";
    }
    // The exact list also rules out extra presses. The shop is visited once, before the first
    // match; after that each of the two matches gives one "Seek" and one "NextLevel".
    const std::vector<std::string> expected = {"Shop", "BuyButton", "BackButton", "Seek", "NextLevel", "Seek", "NextLevel"};
    EXPECT_EQ(buttons, expected);
    EXPECT_EQ(loads, 3);  // the first level, then after each match the next, which wraps to it
    // The coins and the equipped item are read by new processes, so the purchase must have been
    // saved and must have outlasted both matches and the level changes.
    EXPECT_EQ(Hideseek("prefs get COIN --prefs " + prefs).out, "8799\n");  // the cat cost 1200
    EXPECT_NE(Hideseek("prefs get SHOP_VALUE --prefs " + prefs).out.find(R"("EquipedID":3)"), std::string::npos);
}

}  // namespace
