// The game in its real window, on a private X server with Mesa's software GL:
// scripts click through the real screens, and the screenshots are checked.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/prefs/preference_store.h"
#include "engine/render/png_file.h"
#include "tests/support/added_bodies.h"
#include "tests/support/window_run.h"

namespace {

namespace fs = std::filesystem;

// Sums the differences of red, green and blue: equal colours give 0, and 0.1 in two channels gives
// 0.2.
float Distance(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// GoogleTest builds a new fixture object for each test, so each has its own X server and folder.
// Within a test the preferences file stays the same between calls of Play, which is how saved data
// is carried from one run to the next.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no game is
        // started without a display.
        if (!display.Ready()) GTEST_FAIL() << display.Error();
        // The process id and test name keep test processes running side by side out of each
        // other's files.
        dir = fs::path(::testing::TempDir()) / ("window-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        prefs = (dir / "prefs.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the script to its end; the lines of output are kept in `lines`.
    int Play(const std::string& script, const std::string& extra = "") {
        const std::string file = (dir / "script.txt").string();
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the game opens it.
        std::ofstream(file) << script;
        test::WindowGame game(display, "--script " + file + " --prefs " + prefs + " --seed 5 --quiet " + extra);
        const int status = game.Finish();
        // Replaces the lines of an earlier run, so UILine's nth counts from 0 again after each
        // Play.
        lines = game.Lines();
        return status;
    }
    std::string Shot(const std::string& name) { return (dir / name).string(); }
    engine::Image Read(const std::string& file) {
        engine::Image image;
        std::string error;
        // A file that cannot be read fails the test but does not stop it; the caller still gets an
        // image back.
        EXPECT_TRUE(engine::ReadPng(file, image, error)) << error;
        return image;
    }
    std::string Output() const {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
    // The centre of a printed object's rectangle, in UI pixels.
    static engine::Vec2 Centre(const nlohmann::json& ui) {
        // The rectangle holds left, bottom, right and top, so [10, 20, 110, 60] has its centre at
        // (60, 40).
        const auto& r = ui["rect"];
        return {(r[0].get<float>() + r[2].get<float>()) / 2, (r[1].get<float>() + r[3].get<float>()) / 2};
    }

    test::VirtualDisplay display;
    fs::path dir;
    std::string prefs;
    std::vector<std::string> lines;
};

TEST_F(WindowTest, TheStartScreenIsDrawnOverTheLevel) {
    const std::string shot = Shot("start.png");
    // The exit status is checked before the prints are used, and the game's whole output is shown
    // if it is not 0.
    ASSERT_EQ(Play("wait-ready\nprint Hide\nprint Seek\nprint Shop\nprint Setting\nscreenshot " + shot + "\n"), 0)
        << Output();
    for (const char* button : {"Hide", "Seek", "Shop", "Setting"}) EXPECT_TRUE(test::UILine(lines, button)["shown"]) << button;
    EXPECT_EQ(test::UILine(lines, "Hide")["text"], "HIDE");
    const engine::Image image = Read(shot);
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    EXPECT_GT(test::ShareNotBackground(image), 0.3) << "the level and the screen, not a flat frame";
    // The button stands out from what is around it.
    const nlohmann::json hide = test::UILine(lines, "Hide");
    const engine::Vec2 c = Centre(hide);
    // Entry 1 is the bottom edge and y grows upwards, so this is a point 12 pixels under the
    // button.
    const float below = hide["rect"][1].get<float>() - 12;
    // Both samples share one x, 60 pixels left of the centre, so they differ just in being on the
    // button or below it.
    EXPECT_GT(Distance(test::PixelAtUI(image, c.x - 60, c.y), test::PixelAtUI(image, c.x - 60, below)), 0.2f);
}

TEST_F(WindowTest, ASavedLevelTheBuildDoesNotHaveStartsTheFirstWithAWarning) {
    // Written before the game starts, so that it finds level 42 on its first read. The build's 8
    // levels have indices 0 to 7.
    ASSERT_TRUE(engine::PreferenceStore::Open(prefs)->SetInt("LEVEL", 42));
    const std::string script = (dir / "script.txt").string();
    std::ofstream(script) << "wait-ready\n";
    // Started directly because Play adds --quiet, and this test looks for a warning in the output.
    test::WindowGame game(display, "--script " + script + " --prefs " + prefs + " --seed 5 --trace");  // not quiet
    ASSERT_EQ(game.Finish(), 0);
    std::string out;
    for (const auto& l : game.Lines()) out += l + "\n";
    // Compared as text, so it depends on the order of the keys in the event line as well as on
    // their values.
    EXPECT_NE(out.find("\"event\":\"scene_loaded\",\"scene\":\"Backyard\",\"buildIndex\":0"), std::string::npos) << out;
    EXPECT_NE(out.find("the saved level 42 is not among the 8 levels of this build; starting level 0"), std::string::npos)
        << out;
}

TEST_F(WindowTest, HideClickedStartsTheMatchWithTheTimeBarAndTheJoystick) {
    const std::string shot = Shot("match.png");
    // The finger is still down when Knob is printed and the screenshot taken: press, drag and a
    // short wait come before them, and the release comes last.
    ASSERT_EQ(Play("wait-ready\nclick Hide\nwait 4\nprint TimeBar\nprint TimeBar/Fill\n"
                   "press 0.5 0.8\ndrag 0.65 0.8\nwait 0.3\nprint Knob\nscreenshot " + shot + "\nrelease 0.65 0.8\n",
                   "--trace"),
              0)
        << Output();
    EXPECT_FALSE(test::EventLines(lines, "start_game").empty()) << "the click started a match";
    EXPECT_TRUE(test::UILine(lines, "TimeBar")["shown"]);
    EXPECT_TRUE(test::UILine(lines, "Knob")["shown"]) << "the joystick shows where the finger went down";
    const engine::Image image = Read(shot);
    EXPECT_GT(test::ShareNotBackground(image), 0.3);
    // The time bar's fill is drawn in its own bright green.
    const nlohmann::json fill = test::UILine(lines, "TimeBar/Fill");
    // Samples 8 pixels in from the fill's left edge at half its height, clear of the edge itself.
    const engine::Color at = test::PixelAtUI(image, fill["rect"][0].get<float>() + 8, Centre(fill).y);
    EXPECT_GT(at.g, 0.6f);
    EXPECT_LT(at.r, 0.4f);
}

TEST_F(WindowTest, TheAutopilotPlaysAMatchToTheEndScreenWithItsStars) {
    // With no video to be had, the video button says so for a moment.
    const std::string shot = Shot("end.png"), note = Shot("note.png");
    ASSERT_EQ(Play("wait-ready\nautopilot seeker\nwait 1\nprint EndScreen\nprint EndMessage\nprint Star1\nprint Star2\n"
                   "print Star3\nscreenshot " + shot + "\nclick Video\nwait 0.3\nprint NoVideo\nscreenshot " + note +
                   "\nwait 2\nprint NoVideo\n",
                   "--trace --ads no-fill"),
              0)
        << Output();
    EXPECT_TRUE(test::UILine(lines, "EndScreen")["shown"]);
    EXPECT_FALSE(test::UILine(lines, "EndMessage")["shown"]) << "the end screen has taken over from the message";
    const auto messages = test::EventLines(lines, "message");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["name"], "end");
    EXPECT_EQ(messages[1]["text"], "No video available");
    const nlohmann::json shown = test::UILine(lines, "NoVideo", 0);
    EXPECT_TRUE(shown["shown"]);
    EXPECT_EQ(shown["text"], "No video available");
    EXPECT_FALSE(test::UILine(lines, "NoVideo", 1)["shown"]) << "gone two seconds later";
    // The note is drawn: its dark panel where the end screen showed the match.
    const engine::Vec2 at = Centre(shown) + engine::Vec2(shown["rect"][2].get<float>() - shown["rect"][0].get<float>(), 0) * 0.45f;
    const engine::Color panel = test::PixelAtUI(Read(note), at.x, at.y);
    EXPECT_LT(Distance(panel, engine::Color::FromBytes(29, 43, 83)), 0.25f) << panel.r << " " << panel.g << " " << panel.b;
    const auto results = test::EventLines(lines, "result");
    ASSERT_FALSE(results.empty());
    const int stars = results.back()["stars"];
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(test::UILine(lines, "Star" + std::to_string(i))["shown"], i <= stars) << "star " << i;
    EXPECT_GT(test::ShareNotBackground(Read(shot)), 0.2);
}

TEST_F(WindowTest, AHiderWhoStaysPutIsToldHeWasCaughtBeforeTheEndScreen) {
    const std::string shot = Shot("caught.png");
    ASSERT_EQ(Play("wait-ready\nclick Hide\nwait-for EndMessage 60\nwait 0.6\nprint EndMessage\nprint EndText\n"
                   "print EndResult\nprint EndScreen\nscreenshot " + shot + "\n",
                   "--trace"),
              0)
        << Output();
    EXPECT_EQ(test::UILine(lines, "EndText")["text"], "CAUGHT!");
    EXPECT_EQ(test::UILine(lines, "EndResult")["text"], "YOU LOSE");
    EXPECT_FALSE(test::UILine(lines, "EndScreen")["shown"]);
    std::vector<std::string> cues;
    for (const auto& e : test::EventLines(lines, "sound"))
        if (e["asked"] != "click" && e["asked"] != "caught" && e["asked"].get<std::string>().rfind("music", 0) != 0 &&
            e["asked"].get<std::string>().rfind("sound", 0) != 0)
            cues.push_back(e["asked"]);
    // Three seconds of head start, the release, and the jingle of the loss.
    EXPECT_EQ(cues, (std::vector<std::string>{"count", "count", "count", "count go", "lose"}));
    // The message's dark banner is drawn beside its words.
    const nlohmann::json banner = test::UILine(lines, "EndMessage");
    const engine::Color at = test::PixelAtUI(Read(shot), banner["rect"][0].get<float>() + 12, Centre(banner).y);
    EXPECT_LT(at.g, 0.45f) << "the banner, not the grass, at the message's left edge";
}

// "See how": the catch played again from above with the paths and the cone,
// then the end screen back as it was; the match played again in the window
// came out where the windowed match stands (or nothing would play).
TEST_F(WindowTest, SeeHowPlaysTheCatchFromAboveAndGivesTheEndScreenBack) {
    const std::string shot = Shot("replay.png");
    ASSERT_EQ(Play("wait-ready\nautopilot hider\nwait 0.2\nprint SeeHow\nclick SeeHow\nwait 3.5\nprint ReplayScreen\n"
                   "print EndScreen\nscreenshot " + shot + "\nwait 3\nprint ReplayScreen\nprint EndScreen\nprint SeeHow\n"
                   "click SeeHow\nwait 1\nkey escape\nwait 0.3\nprint ReplayScreen\nprint EndScreen\n",
                   "--trace"),
              0)
        << Output();
    EXPECT_TRUE(test::UILine(lines, "SeeHow", 0)["shown"]);
    const auto replay = test::EventLines(lines, "replay");
    ASSERT_EQ(replay.size(), 4u) << Output();
    EXPECT_EQ(replay[0]["what"], "started");
    EXPECT_EQ(replay[0]["kind"], "caught");
    EXPECT_EQ(replay[0]["follows"][0], "Player");
    EXPECT_EQ(replay[0]["follows"][1], replay[0]["catcher"]);
    EXPECT_EQ(replay[1]["what"], "ended");
    EXPECT_TRUE(test::UILine(lines, "ReplayScreen", 0)["shown"]);
    EXPECT_FALSE(test::UILine(lines, "EndScreen", 0)["shown"]);
    EXPECT_FALSE(test::UILine(lines, "ReplayScreen", 1)["shown"]);
    EXPECT_TRUE(test::UILine(lines, "EndScreen", 1)["shown"]);
    EXPECT_TRUE(test::UILine(lines, "SeeHow", 1)["shown"]) << "it can be seen again";
    // Seen again, Escape (a phone's back key) ends it early as BACK does.
    EXPECT_EQ(replay[3]["what"], "skipped");
    EXPECT_FALSE(test::UILine(lines, "ReplayScreen", 2)["shown"]);
    EXPECT_TRUE(test::UILine(lines, "EndScreen", 2)["shown"]);
    // The button sounded like every button.
    bool clicked = false;
    for (const auto& e : test::EventLines(lines, "button")) clicked = clicked || e["name"] == "SeeHow";
    EXPECT_TRUE(clicked);
    // From above, the player's blue marker and path and the seeker's orange ones
    // are drawn, between the banner (whose legend has the same colours) and BACK.
    const engine::Image picture = Read(shot);
    int blue = 0, orange = 0;
    for (int y = 120; y < 700; y += 2)
        for (int x = 0; x < picture.width; x += 2) {
            const engine::Color c = test::PixelAtUI(picture, static_cast<float>(x), static_cast<float>(y));
            blue += Distance(c, engine::Color::FromBytes(0x56, 0xb4, 0xe9)) < 0.12f;
            orange += Distance(c, engine::Color::FromBytes(0xe6, 0x9f, 0x00)) < 0.12f;
        }
    EXPECT_GT(blue, 20);
    EXPECT_GT(orange, 20);
    for (const auto& log : test::EventLines(lines, "log")) EXPECT_NE(log["level"], "error") << log.dump();
}

TEST_F(WindowTest, AShopPurchaseTakesThePriceOffTheCoins) {
    const std::string shot = Shot("shop.png");
    // ShopCoins is printed before and after the purchase, and the two prints are told apart below
    // by nth 0 and 1.
    ASSERT_EQ(Play("wait-ready\nclick Shop\nwait 0.5\nprint ShopCoins\nclick ShopItem 3/BuyButton\nwait 0.5\n"
                   "print ShopCoins\nscreenshot " + shot + "\n"),
              0)
        << Output();
    EXPECT_EQ(test::UILine(lines, "ShopCoins", 0)["text"], "9999");
    // 9999 less 1200 is 8799.
    EXPECT_EQ(test::UILine(lines, "ShopCoins", 1)["text"], "8799") << "the cat costs 1200";
    EXPECT_GT(test::ShareNotBackground(Read(shot)), 0.2);
}

TEST_F(WindowTest, TheSettingsTogglesSwitchAndAreSaved) {
    const std::string on = Shot("on.png"), off = Shot("off.png");
    // Both marks are printed and photographed before the clicks and again after them, so nth 0 is
    // the state while on and nth 1 the state once off. The settings screen is printed last, after
    // Escape.
    ASSERT_EQ(Play("wait-ready\nclick Setting\nwait 0.5\nprint SoundButton/On\nprint MusicButton/On\nscreenshot " + on +
                   "\nclick SoundButton\nwait 0.2\nclick MusicButton\nwait 0.2\nprint SoundButton/On\n"
                   "print MusicButton/On\nscreenshot " + off + "\nkey escape\nwait 0.3\nprint SettingScreen\n"),
              0)
        << Output();
    // The toggle's "on" mark is drawn, and gone once it is switched off.
    const engine::Image shown = Read(on), hidden = Read(off);
    EXPECT_GT(test::ShareNotBackground(shown), 0.2);
    // Takes the place from the first print, when the mark was shown, and compares that same pixel
    // in both pictures.
    const engine::Vec2 mark = Centre(test::UILine(lines, "SoundButton/On", 0));
    EXPECT_GT(Distance(test::PixelAtUI(shown, mark.x, mark.y), test::PixelAtUI(hidden, mark.x, mark.y)), 0.15f);
    EXPECT_TRUE(test::UILine(lines, "SoundButton/On", 0)["shown"]);
    EXPECT_TRUE(test::UILine(lines, "MusicButton/On", 0)["shown"]);
    EXPECT_FALSE(test::UILine(lines, "SoundButton/On", 1)["shown"]);
    EXPECT_FALSE(test::UILine(lines, "MusicButton/On", 1)["shown"]);
    EXPECT_FALSE(test::UILine(lines, "SettingScreen")["shown"]) << "Escape goes back";
    // The game saved them: a second run starts with both off.
    ASSERT_EQ(Play("wait-ready\nclick Setting\nwait 0.5\nprint SoundButton/On\nprint MusicButton/On\n"), 0);
    // These lines come from the second run alone, so the first print is the state the game loaded.
    EXPECT_FALSE(test::UILine(lines, "SoundButton/On")["shown"]);
    EXPECT_FALSE(test::UILine(lines, "MusicButton/On")["shown"]);
}

TEST_F(WindowTest, TheRewardedVideoShowsTheTestAdUntilItsCloseButtonIsClicked) {
    const std::string end = Shot("end.png"), ad = Shot("ad.png");
    // The end screen is photographed before Video is clicked and the ad while it is open, which
    // gives the two pictures compared below. The second wait-ready makes the script wait for the
    // next start screen.
    ASSERT_EQ(Play("wait-ready\nautopilot seeker\nwait 1\nscreenshot " + end + "\nclick Video\nwait 1\nscreenshot " +
                       ad + "\nclose-ad\nwait-ready\nprint StartScreen\n",
                   "--ads fill --trace"),
              0)
        << Output();
    // Keeps the steps of rewarded ads and passes over ad events of other kinds, so another sort of
    // ad cannot satisfy the checks.
    std::vector<std::string> what;
    for (const auto& e : test::EventLines(lines, "ad"))
        if (e["kind"] == "rewarded") what.push_back(e["what"]);
    EXPECT_NE(std::find(what.begin(), what.end(), "shown"), what.end());
    EXPECT_NE(std::find(what.begin(), what.end(), "rewarded"), what.end());
    EXPECT_NE(std::find(what.begin(), what.end(), "closed"), what.end()) << "closed by its button";
    EXPECT_TRUE(test::UILine(lines, "StartScreen")["shown"]) << "the reward leads on to the next level";
    // The ad covers the whole screen: most of the picture changes.
    const engine::Image before = Read(end), during = Read(ad);
    // The loop below uses one index for both pictures, so their sizes must agree before it runs.
    ASSERT_EQ(before.pixels.size(), during.pixels.size());
    size_t changed = 0;
    // Each pass adds 1 or 0, as the comparison binds more loosely than the sums and more tightly
    // than +=. The bytes are widened to int before subtracting, so a difference cannot wrap.
    // Channel changes of 30, 20 and 15 add up to 65 and count; three changes of 20 make exactly 60
    // and do not.
    for (size_t i = 0; i < before.pixels.size(); i += 4)
        changed += std::abs(before.pixels[i] - during.pixels[i]) + std::abs(before.pixels[i + 1] - during.pixels[i + 1]) +
                       std::abs(before.pixels[i + 2] - during.pixels[i + 2]) >
                   60;
    // At 540 by 960 there are 518400 pixels, so more than 362880 of them must have changed.
    EXPECT_GT(static_cast<double>(changed) / (before.width * before.height), 0.7);
}

TEST_F(WindowTest, ABadScriptOrAMissingButtonIsReportedWithItsLine) {
    EXPECT_EQ(Play("wait-ready\nclick\n"), 2);
    EXPECT_NE(Output().find("script.txt:2: click needs the name"), std::string::npos) << Output();
    EXPECT_EQ(Play("wait-ready\nclick NoSuchButton\n"), 1);
    EXPECT_NE(Output().find("script line 2: no shown UI object 'NoSuchButton'"), std::string::npos) << Output();
}

// A real X pointer: xdotool moves and clicks on the Seek button of the window.
TEST_F(WindowTest, ARealPointerClickOnSeekStartsAMatchAsSeeker) {
    const std::string file = (dir / "script.txt").string();
    // Printing Seek tells the test where to click. The script then waits for the time bar, which
    // keeps the game running while the pointer click arrives from outside.
    std::ofstream(file) << "wait-ready\nprint Seek\nwait-for TimeBar 30\nwait 0.5\nquit\n";
    // Play would read to the end before returning; here the test has to act between two lines
    // while the game is still running.
    test::WindowGame game(display, "--script " + file + " --prefs " + prefs + " --seed 5 --quiet --trace");
    bool clicked = false;
    for (std::string line; game.NextLine(line);) {
        // After the click the loop goes on reading, which empties the pipe and keeps the later
        // events for EventLines.
        if (clicked || line.find("\"event\":\"ui\"") == std::string::npos) continue;
        const nlohmann::json seek = nlohmann::json::parse(line);
        // The y passed to xdotool is turned over against the window height of 960: a centre at 200
        // from the bottom is 760 from the top. In the command, %1 stands for the first window the
        // search found.
        const engine::Vec2 c = Centre(seek);
        // UI pixels from the bottom left to window points from the top left (no high-DPI here).
        const std::string cmd = "DISPLAY=" + display.Name() +
                                " xdotool search --sync --name 'Hide and Seek' mousemove --window %1 " +
                                std::to_string(static_cast<int>(c.x)) + " " +
                                std::to_string(static_cast<int>(960 - c.y)) + " click 1 >/dev/null 2>&1";
        // Set before the assertion, so the click is sent once at most.
        clicked = true;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "xdotool could not click";
    }
    EXPECT_EQ(game.Finish(), 0);
    const auto started = test::EventLines(game.Lines(), "start_game");
    // Exactly one match may start, so a click that counted twice would fail here.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["value"], "SEEKER");
}

// ---- every level, and the screens at any size ----

// The player's mark, in the unlit cyan of its material; its arrow is drawn over
// everything, so where the player is on the screen, the mark is in the picture.
const engine::Color kMarkerCyan = engine::Color::FromBytes(0x19, 0xd3, 0xff);

int LevelsInTheBuild() {
    std::ifstream in(std::string(HIDESEEK_SOURCE_DIR) + "/content/levels/build.json");
    return static_cast<int>(nlohmann::json::parse(in)["scenes"].size());
}

struct Walk {
    const char* name;
    const char* button;
    const char* moves;  // after the click, before the picture
};

void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }

class EveryLevel : public WindowTest, public ::testing::WithParamInterface<Walk> {};

// One window walks the whole build: each level started in the mode, the
// player moved a little, a picture taken; in each the player's mark is drawn
// inside the safe area of the screen (x -0.7 to 0.7, y -0.75 to 0.6). The
// window has a phone's shape at half its size: the picture is the same, and a
// quarter of the pixels to draw keeps the walk short.
TEST_P(EveryLevel, ShowsThePlayerAndItsMarkInsideTheScreen) {
    const int levels = LevelsInTheBuild();
    ASSERT_GE(levels, 8);
    std::string script;
    for (int level = 0; level < levels; ++level) {
        if (level > 0) script += "level " + std::to_string(level) + "\n";
        script += "wait-ready\nclick " + std::string(GetParam().button) + "\n" + GetParam().moves + "screenshot " +
                  Shot("level-" + std::to_string(level) + ".png") + "\n";
    }
    ASSERT_EQ(Play(script, "--level 0 --size 270x480"), 0) << Output();
    for (int level = 0; level < levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const engine::Image image = Read(Shot("level-" + std::to_string(level) + ".png"));
        EXPECT_GT(test::ShareNotBackground(image), 0.3);
        const test::ColourPatch mark = test::FindColour(image, kMarkerCyan, 0.05f);
        EXPECT_GT(mark.pixels, 60) << "the player's mark is drawn";
        EXPECT_GE(mark.left, -0.7f);
        EXPECT_LE(mark.right, 0.7f);
        EXPECT_GE(mark.bottom, -0.75f);
        EXPECT_LE(mark.top, 0.6f);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, EveryLevel,
                         ::testing::Values(Walk{"Hider", "Hide", "wait 0.5\nhold d 0.5\n"}, Walk{"Seeker", "Seek", "wait 1.5\n"}),
                         [](const auto& c) { return std::string(c.param.name); });

struct Box {
    std::string name;
    float lo[2], hi[2];
};

// The shown ones among the printed UI objects (their nth print), each inside a
// window of width x height pixels, and no two of them over each other.
std::string LayoutFaults(const std::vector<std::string>& lines, const std::vector<std::string>& names, int width, int height,
                         int nth = 0) {
    std::vector<Box> boxes;
    std::string faults;
    for (const std::string& name : names) {
        const nlohmann::json ui = test::UILine(lines, name, nth);
        if (ui.is_null() || !ui["shown"].get<bool>()) continue;
        const auto& r = ui["rect"];
        Box b{name, {std::min(r[0].get<float>(), r[2].get<float>()), std::min(r[1].get<float>(), r[3].get<float>())},
              {std::max(r[0].get<float>(), r[2].get<float>()), std::max(r[1].get<float>(), r[3].get<float>())}};
        if (b.lo[0] < -0.5f || b.lo[1] < -0.5f || b.hi[0] > width + 0.5f || b.hi[1] > height + 0.5f)
            faults += name + " leaves the window; ";
        for (const Box& o : boxes)
            if (std::min(b.hi[0], o.hi[0]) - std::max(b.lo[0], o.lo[0]) > 0.5f &&
                std::min(b.hi[1], o.hi[1]) - std::max(b.lo[1], o.lo[1]) > 0.5f)
                faults += name + " covers " + o.name + "; ";
        boxes.push_back(b);
    }
    return faults;
}

std::string PrintAll(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += "print " + n + "\n";
    return text;
}

struct WindowSize {
    const char* name;
    int width, height;
};

const std::vector<std::string> kStartScreen = {"LevelName", "Coins", "Hide", "Seek", "Shop", "Setting"};
const std::vector<std::string> kSettings = {"SettingScreen/Title", "SoundButton", "MusicButton",
                                            "JoystickLabel", "JoystickSlider", "SettingScreen/BackButton"};
const std::vector<std::string> kShop = {"ShopScreen/Title", "ShopCoins", "Preview", "ItemName", "List", "ShopScreen/BackButton"};
const std::vector<std::string> kMatch = {"Coins", "TimeBar", "Missions", "SettingButton", "CountDown"};
const std::vector<std::string> kEnd = {"Coins",  "TimeBar",   "Missions",  "SettingButton", "WinPanel",
                                       "LosePanel", "Stars", "Replay", "NextLevel", "Video"};

void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.width << " x " << s.height; }

class AtWindowSize : public WindowTest, public ::testing::WithParamInterface<WindowSize> {};

// The start screen, the settings, the shop and the match with its count-down,
// in a window of the size: everything on it and nothing over anything else.
TEST_P(AtWindowSize, EveryScreenFitsAndNothingCoversAnything) {
    const WindowSize& size = GetParam();
    const std::string shot = Shot("match.png");
    ASSERT_EQ(Play("wait-ready\n" + PrintAll(kStartScreen) + "click Setting\nwait 0.5\n" + PrintAll(kSettings) +
                       "key escape\nwait 0.3\nclick Shop\nwait 0.5\n" + PrintAll(kShop) +
                       "key escape\nwait 0.3\nclick Hide\nwait 1\n" + PrintAll(kMatch) + "screenshot " + shot + "\n",
                   "--size " + std::to_string(size.width) + "x" + std::to_string(size.height)),
              0)
        << Output();
    for (const auto* screen : {&kStartScreen, &kSettings, &kShop, &kMatch}) {
        for (const std::string& name : *screen) EXPECT_TRUE(test::UILine(lines, name)["shown"]) << name;
        EXPECT_EQ(LayoutFaults(lines, *screen, size.width, size.height), "");
    }
    const engine::Image image = Read(shot);
    EXPECT_EQ(image.width, size.width);
    EXPECT_EQ(image.height, size.height);
    EXPECT_GT(test::ShareNotBackground(image), 0.3);
    EXPECT_GT(test::FindColour(image, kMarkerCyan, 0.05f).pixels, 10) << "the player, marked, under the count-down";
}

INSTANTIATE_TEST_SUITE_P(ThreeSizes, AtWindowSize,
                         ::testing::Values(WindowSize{"Landscape1280x720", 1280, 720}, WindowSize{"Landscape910x540", 910, 540},
                                           WindowSize{"Square300x300", 300, 300}),
                         [](const auto& c) { return std::string(c.param.name); });

// A shop of twenty bodies in a landscape window: the mouse turns to the last
// page with the page bar, taps and buys the last body; the page clear of the rest.
TEST_F(WindowTest, ALongShopSellsItsLastBodyThroughThePageBar) {
    const std::string content = test::ContentWithFrogs(dir, 12).string();
    const std::vector<std::string> shown = {"ShopScreen/Title", "ShopCoins", "Preview",    "ItemName",   "Pages",
                                            "ShopScreen/BackButton", "ShopItem 16", "ShopItem 17", "ShopItem 18", "ShopItem 19"};
    ASSERT_EQ(Play("wait-ready\nclick Shop\nwait 0.5\nclick NextPage\nwait 0.2\nclick NextPage\nwait 0.2\n"
                   "click ShopItem 19\nwait 0.2\nclick ShopItem 19/BuyButton\nwait 0.5\nprint PageNumber\n" +
                       PrintAll(shown),
                   "--size 910x540 --content " + content),
              0)
        << Output();
    EXPECT_EQ(test::UILine(lines, "PageNumber")["text"], "3 / 3");
    EXPECT_EQ(test::UILine(lines, "ItemName")["text"], "Frog 12");
    EXPECT_EQ(test::UILine(lines, "ShopCoins")["text"], "8099") << "the twelfth frog costs 1900";
    EXPECT_EQ(LayoutFaults(lines, shown, 910, 540), "");
    EXPECT_NE(engine::PreferenceStore::Open(prefs)->GetString("SHOP_VALUE", "").find("\"EquipedID\":19"), std::string::npos);
}

// A match played to its end screen (in a small window: fewer pixels to draw),
// and the window then dragged to each size: the title, the stars and the
// buttons stay clear of the HUD and on the screen.
TEST_F(WindowTest, TheEndScreenFitsAsTheWindowChangesSize) {
    const WindowSize sizes[] = {{"", 1280, 720}, {"", 910, 540}, {"", 300, 300}};
    std::string script = "wait-ready\nautopilot seeker\nwait 0.5\n";
    for (const WindowSize& s : sizes)
        script += "size " + std::to_string(s.width) + " " + std::to_string(s.height) + "\nwait 0.3\n" + PrintAll(kEnd) +
                  "screenshot " + Shot("end-" + std::to_string(s.width) + ".png") + "\n";
    ASSERT_EQ(Play(script, "--size 270x480"), 0) << Output();
    for (size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(std::to_string(sizes[i].width) + " x " + std::to_string(sizes[i].height));
        EXPECT_EQ(LayoutFaults(lines, kEnd, sizes[i].width, sizes[i].height, static_cast<int>(i)), "");
        EXPECT_TRUE(test::UILine(lines, "Replay", static_cast<int>(i))["shown"]);
        const engine::Image image = Read(Shot("end-" + std::to_string(sizes[i].width) + ".png"));
        EXPECT_EQ(image.width, sizes[i].width);
        EXPECT_EQ(image.height, sizes[i].height);
    }
}

// A plain TEST, because the fixture would start an X server and this case is about having none.
TEST(WindowWithoutDisplay, SaysSoAndPointsToTheHeadlessHost) {
    // Takes the display variables out of the environment, so the result does not depend on the
    // desktop the tests run on. If the game hangs, timeout ends it with status 124, which fails
    // the check for 2.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 " HIDESEEK_BINARY " --quiet 2>&1";
    std::FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // Called after the output has been read to its end; the status is -1 if the command did not
    // exit normally.
    const int raw = pclose(pipe);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    EXPECT_NE(out.find("cannot open the game window"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

}  // namespace
