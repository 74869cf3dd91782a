// Window scripts: every action reads, and a bad line is refused with its file
// and line before the window opens.

#include <gtest/gtest.h>

#include "engine/host/window_script.h"

namespace {

using engine::ScriptAction;
using Kind = ScriptAction::Kind;

// The actions are read in file order, so each index below counts the script's lines without the
// comment and the blank one.
TEST(WindowScript, ReadsEveryActionWithItsArguments) {
    const std::string text =
        "# a whole flow\n"
        "wait-ready\n"
        "wait 1.5\n"
        "wait-for EndScreen 90\n"
        "click ShopItem 3/BuyButton   # names keep their spaces\n"
        "\n"
        "press 0.5 0.75\n"
        "drag 0.6 0.7\n"
        "release 0.6 0.7\n"
        "key escape\n"
        "hold w 2\n"
        "autopilot seeker 2\n"
        "close-ad 5\n"
        "screenshot /tmp/shot one.png\n"
        "print CoinText\n"
        "quit\n"
        "level 6\n"
        "size 1280 720\n";
    std::vector<ScriptAction> a;
    std::string error;
    ASSERT_TRUE(engine::ParseWindowScript(text, "flow.txt", a, error)) << error;
    // Eighteen lines less one comment and one blank line leave sixteen actions.
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a[0].kind, Kind::WaitReady);
    // The script gives no limit for wait-ready, so this is the default.
    EXPECT_EQ(a[0].seconds, 30);
    EXPECT_EQ(a[1].seconds, 1.5);
    EXPECT_EQ(a[2].name, "EndScreen");
    EXPECT_EQ(a[2].seconds, 90);
    // The comment after the name is cut off along with the spaces before it, while the space
    // inside the name stays.
    EXPECT_EQ(a[3].name, "ShopItem 3/BuyButton");
    EXPECT_EQ(a[3].line, 5);
    EXPECT_EQ(a[4].kind, Kind::Press);
    EXPECT_FLOAT_EQ(a[4].y, 0.75f);
    EXPECT_EQ(a[6].kind, Kind::Release);
    EXPECT_EQ(a[8].kind, Kind::Hold);
    EXPECT_EQ(a[8].seconds, 2);
    EXPECT_EQ(a[9].name, "seeker");
    // For autopilot the side goes into the name and the number of matches into the count.
    EXPECT_EQ(a[9].count, 2);
    EXPECT_EQ(a[10].kind, Kind::CloseAd);
    EXPECT_EQ(a[10].seconds, 5);
    EXPECT_EQ(a[11].name, "/tmp/shot one.png");
    EXPECT_EQ(a[13].kind, Kind::Quit);
    // Actions after quit are still parsed; quit ends nothing at reading time.
    EXPECT_EQ(a[14].kind, Kind::Level);
    EXPECT_EQ(a[14].count, 6);
    EXPECT_EQ(a[15].kind, Kind::Size);
    // The width of a size action shares the count field, and only the height has a field of its
    // own.
    EXPECT_EQ(a[15].count, 1280);
    EXPECT_EQ(a[15].height, 720);
}

// Each bad line follows a good one, which shows that the error names the line at fault and that
// one bad line refuses the whole script.
TEST(WindowScript, ABadLineIsRefusedWithItsFileLineAndReason) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Several cases sit just past a rule: 1.5 is outside the 0 to 1 range of a fraction, 0 matches
    // is below the minimum of 1, and a width of 100 is below 160 although the height of 720 is
    // fine.
    for (const Case c : {
             Case{"jump 3", "unknown action 'jump'"},
             Case{"wait", "wait needs seconds"},
             Case{"wait -1", "wait needs seconds"},
             Case{"wait soon", "wait needs seconds"},
             Case{"click", "click needs the name of a UI object"},
             Case{"press 1.5 0.5", "fractions of the window"},
             Case{"drag 0.5", "fractions of the window"},
             Case{"key q", "unknown key 'q'"},
             Case{"hold w", "hold needs a key name and seconds"},
             Case{"autopilot runner", "autopilot needs hider or seeker"},
             Case{"autopilot hider 0", "autopilot takes 1 to 1000 matches"},
             Case{"wait-for EndScreen 0", "positive time limit"},
             Case{"wait-ready never", "wait-ready may take a positive time limit"},
             Case{"screenshot", "screenshot needs a file name"},
             Case{"close-ad now", "close-ad may take a positive time limit"},
             Case{"quit now", "quit takes nothing"},
             Case{"level", "level needs a build index"},
             Case{"level 1.5", "level needs a build index"},
             Case{"size 1280", "size needs a width and a height"},
             Case{"size 100 720", "whole points from 160 to 8192"},
         }) {
        // The list starts with one element, so emptying it would leave 0 and adding the good first
        // line would leave 2; the size check below notices both.
        std::vector<ScriptAction> a(1);
        std::string error;
        EXPECT_FALSE(engine::ParseWindowScript(std::string("wait 1\n") + c.line + "\n", "s.txt", a, error)) << c.line;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // of the prefix.
        EXPECT_EQ(error.rfind("s.txt:2: ", 0), 0u) << error;
        // The message is matched as a part, so the wording around it may change without breaking
        // the case.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(a.size(), 1u) << "nothing is read from a bad script";
    }
}

}  // namespace
