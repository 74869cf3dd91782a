// The screen manager and the screens it drives: the match HUD (time bar,
// mission marks, joystick size), the coin label, the end screen's reset, the
// loading screen and the start screen, on the shipped screens template.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/trace_sink.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/input/floating_joystick.h"
#include "game/ui/audio_manager.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/ui_gameplay_controller.h"
#include "tests/support/match_world.h"

namespace {

using test::MatchSetup;
using test::MatchWorld;
using Bytes = std::array<int, 4>;

const Bytes kRed{255, 0, 0, 255};
const Bytes kYellow{255, 235, 4, 255};
const Bytes kWhite{255, 255, 255, 255};

CanvasManager& Screens(test::TestWorld& t) { return *CanvasManager::Instance(t.world()); }
double Now(test::TestWorld& t) { return t.world().GetTime().gameTime; }
// Reads the object's own flag, not its parents'. A panel can count as shown here while the screen
// around it is hidden, which the end screen's test relies on.
bool Shown(test::TestWorld& t, const std::string& path) { return t.Find(path).ActiveSelf(); }
engine::TextLabel& Label(test::TestWorld& t, const std::string& path) {
    return *t.Find(path).GetComponent<engine::TextLabel>();
}
float Fill(test::TestWorld& t, const std::string& path) {
    return t.Find(path).GetComponent<engine::UIImage>()->FillAmount();
}
// Rounds each channel to a whole number in 0..255, so that colours compare without float error:
// 0.92 becomes 234.6 and then 235.
Bytes BytesOf(engine::Color c) {
    auto b = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
// Counts exact matches in the list of sounds asked for so far. The list keeps growing, so tests
// note the count before an action and compare it afterwards.
int Asked(test::TestWorld& t, std::string_view what) {
    const auto& asked = AudioManager::Instance(t.world())->Asked();
    return static_cast<int>(std::count(asked.begin(), asked.end(), what));
}

// Nobody walks: only the clock or the test ends a match.
MatchSetup StandStill() {
    MatchSetup s;
    s.hideSpeed = 0;
    s.seekSpeed = 0;
    return s;
}

// A finger down and up again on the middle of a UI element.
void Tap(test::TestWorld& t, const std::string& path) {
    const engine::UIRect& rect = *t.Find(path).GetComponent<engine::UIRect>();
    const engine::Vec2 middle = (rect.ScreenMin() + rect.ScreenMax()) * 0.5f;
    engine::UISystem& ui = *engine::UISystem::Of(t.world());
    // Down and up fall in separate frames, so a tap always takes two steps. The settings test
    // counts on that number.
    ui.PointerDown(0, middle);
    t.Step();
    ui.PointerUp(0, middle);
    t.Step();
}

// Steps until the loading screen has closed itself after READY.
void ToLoaded(MatchWorld& t) {
    t.ToReady();
    for (int i = 0; i < 400 && Shown(t, "Screens/LoadingScreen"); ++i) t.Step();
    // A failed ASSERT returns only from this helper. The calling test runs on, with the failure
    // already recorded.
    ASSERT_FALSE(Shown(t, "Screens/LoadingScreen"));
}

// Trace events in order, as "type {fields}".
class TraceRecorder : public engine::TraceSink {
public:
    // Remembers the sink that was there and puts it back on destruction. The recorder must
    // therefore be declared after the world it listens to, so that it is destroyed first.
    explicit TraceRecorder(engine::World& world) : world_(world), previous_(world.Trace()) { world.SetTrace(this); }
    ~TraceRecorder() override { world_.SetTrace(previous_); }
    void Event(std::string_view type, const Fields& fields) override {
        engine::JsonWriter w;
        w.BeginObject();
        // The fields arrive as a callback that writes them and may be empty; the event is then
        // kept as its type followed by "{}". IndexOf compares this whole text, so the spacing and
        // quotes matter.
        if (fields) fields(w);
        w.EndObject();
        events.push_back(std::string(type) + " " + w.Text());
    }
    // Index of the first event equal to `event`, or -1.
    int IndexOf(const std::string& event) const {
        const auto it = std::find(events.begin(), events.end(), event);
        return it == events.end() ? -1 : static_cast<int>(it - events.begin());
    }

    std::vector<std::string> events;

private:
    engine::World& world_;
    engine::TraceSink* previous_;
};

// ---- the time bar ----

TEST(MatchHudTest, TheTimeBarDrainsAndTheNumberChangesColour) {
    struct Case {
        float time;
        const char* text;
        Bytes colour;
    };
    // Out of a match of 40 seconds: above 24 white, above 12 yellow, red from 12 down.
    const Case cases[] = {
        {40, "40", kWhite}, {30, "30", kWhite}, {24.01f, "24.01", kWhite}, {24, "24", kYellow},
        {20, "20", kYellow}, {12.5f, "12.5", kYellow}, {12, "12", kRed}, {7.25f, "7.25", kRed},
        {7.256f, "7.26", kRed}, {7.2f, "7.2", kRed}, {0.125f, "0.13", kRed}, {0, "0", kRed},
    };
    MatchSetup s = StandStill();
    s.maxTime = 40;  // the HUD takes the match length from the match manager
    MatchWorld t(s);
    t.ToReady();
    EXPECT_EQ(Label(t, "Screens/HUD/TimeBar/TimeText").Text(), "40");  // set when the level was created
    const engine::UIImage& bar = *t.Find("Screens/HUD/TimeBar/Fill").GetComponent<engine::UIImage>();
    const Bytes barColour = BytesOf(bar.GetColor());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // No step is taken between this call and the checks, so the running clock cannot overwrite
        // the value. 30 seconds must fill 30 / 40 = 0.75 of the bar.
        Screens(t).UpdateUIGamePlayTimebar(c.time);
        EXPECT_FLOAT_EQ(Fill(t, "Screens/HUD/TimeBar/Fill"), c.time / 40);
        const engine::TextLabel& text = Label(t, "Screens/HUD/TimeBar/TimeText");
        EXPECT_EQ(text.Text(), c.text);
        EXPECT_EQ(BytesOf(text.GetColor()), c.colour);
    }
    EXPECT_EQ(BytesOf(bar.GetColor()), barColour);  // only the number changes colour, never the bar
}

// ---- the mission marks ----

TEST(MatchHudTest, MissionMarksFollowTheCountOfCaughtCharacters) {
    struct Change {
        int count;
        const char* lit;  // the eight marks, 1 for a lit one
        int remembered;
    };
    struct Case {
        const char* name;
        std::vector<Change> changes;
    };
    // The remembered count is not held to the eight marks: after 10, a fall to 5 leaves five lit.
    // A fall is taken in only while the remembered count is above zero: from 2 to -1 it becomes
    // -1, but a further fall to -3 leaves it at -1. A rise to 1 works from there as usual.
    const Case cases[] = {
        {"two caught, one freed", {{0, "00000000", 0}, {2, "11000000", 2}, {1, "10000000", 1}}},
        {"the same count again", {{3, "11100000", 3}, {3, "11100000", 3}}},
        {"more caught than there are marks",
         {{10, "11111111", 10}, {5, "11111000", 5}, {9, "11111111", 9}, {0, "00000000", 0}}},
        {"a fall while no mark is lit", {{-1, "00000000", 0}, {-3, "00000000", 0}, {1, "10000000", 1}}},
        {"a fall below zero", {{2, "11000000", 2}, {-1, "00000000", -1}, {-3, "00000000", -1}, {1, "10000000", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new match for each case, but the changes within a case build on each other, because
        // the result depends on the count before.
        MatchWorld t(StandStill());
        t.ToReady();
        const auto& hud = *t.Find("Screens/HUD").GetComponent<UIGamePlayController>();
        for (const Change& change : c.changes) {
            SCOPED_TRACE(change.count);
            Screens(t).UpdateUIGamePlayMission(change.count);
            std::string lit;
            for (int i = 1; i <= 8; ++i) lit += Shown(t, "Screens/HUD/Missions/Mark" + std::to_string(i)) ? '1' : '0';
            EXPECT_EQ(lit, change.lit);
            EXPECT_EQ(hud.MissionCompleted(), change.remembered);
        }
    }
}

// ---- the joystick's size ----

TEST(MatchHudTest, TheJoystickIsDrawnAtTheSavedSize) {
    struct Case {
        const char* saved;  // "SETTING_VALUE", or nullptr for none
        float scale;
    };
    // The scale is 1 plus the saved size: 0.5 gives 1.5 and 1 gives 2. With nothing saved it stays
    // at 1.
    for (Case c : {Case{nullptr, 1}, Case{R"({"SizeJoystick":0.5,"IsSoundOn":true,"IsMusicOn":true})", 1.5f},
                   Case{R"({"SizeJoystick":1,"IsSoundOn":false,"IsMusicOn":true})", 2}}) {
        SCOPED_TRACE(c.saved ? c.saved : "nothing saved");
        test::TestWorld t(test::ShippedContentRoot());
        // Must be saved before the scene is loaded, so that the screens find it when they start.
        if (c.saved) t.prefs().SetString("SETTING_VALUE", c.saved);
        t.LoadText(test::MatchScene(StandStill()));
        t.Step();
        // Compares pointers: the manager must hand out the very joystick that stands in the scene,
        // not just one of the same kind.
        EXPECT_EQ(Screens(t).GetJoyStick(), t.Find("Screens/HUD/JoystickArea").GetComponent<FloatingJoystick>());
        EXPECT_EQ(t.Find("Screens/HUD/JoystickArea/Ring").GetTransform().LocalScale(),
                  engine::Vec3(c.scale, c.scale, c.scale));
    }
}

// ---- the settings button ----

TEST(MatchHudTest, OpeningTheSettingsDoesNotStopTheClock) {
    struct Clock {
        float before, after;
        std::string text;
    };
    // The same match twice (one scene singleton at a time), once with the settings opened.
    auto play = [](bool openSettings) {
        MatchWorld t(StandStill());
        t.ToRelease(GameMode::SEEKER);
        t.StepSeconds(2);
        Clock clock{t.gm().TimeGamePlay(), 0, ""};
        if (openSettings) {
            const int clicks = Asked(t, "click");
            Tap(t, "Screens/HUD/SettingButton");
            EXPECT_TRUE(Shown(t, "Screens/SettingScreen"));
            EXPECT_EQ(Asked(t, "click"), clicks + 1);
        } else {
            // As many frames as the tap takes in the other run. Both matches then go through the
            // same steps, and their clocks can be compared for exact equality.
            t.Step(2);
        }
        t.StepSeconds(5);
        EXPECT_EQ(Shown(t, "Screens/SettingScreen"), openSettings);
        EXPECT_EQ(t.gm().GameStatus(), GameState::START);
        clock.after = t.gm().TimeGamePlay();
        clock.text = Label(t, "Screens/HUD/TimeBar/TimeText").Text();
        return clock;
    };
    const Clock shut = play(false);
    const Clock open = play(true);
    // Shows that the clock really ran: about five seconds pass, so at least four must be gone.
    // Equality of the two runs alone would also hold if both clocks stood still.
    EXPECT_LE(open.after, open.before - 4);
    EXPECT_EQ(open.before, shut.before);
    EXPECT_EQ(open.after, shut.after);
    EXPECT_EQ(open.text, shut.text);
}

// ---- the coin label ----

TEST(ScreenManagerTest, TheCoinLabelShowsTheSavedBalanceOrTheFirstRunGrant) {
    struct Case {
        int stored;  // -1: no balance saved yet
        const char* shown;
        int after;
    };
    // A saved balance of 0 is not the same as none: it stays 0, and only a missing one is granted
    // 9999.
    for (Case c : {Case{-1, "9999", 9999}, Case{0, "0", 0}, Case{250, "250", 250}}) {
        SCOPED_TRACE(c.stored);
        test::TestWorld t(test::ShippedContentRoot());
        if (c.stored >= 0) t.prefs().SetInt("COIN", c.stored);
        t.LoadText(test::MatchScene(StandStill()));
        t.Step();
        EXPECT_EQ(Label(t, "Screens/Coins/CoinText").Text(), c.shown);
        // The default of -1 tells a missing balance from a saved one, so this shows that the grant
        // was stored and not merely displayed.
        EXPECT_EQ(t.prefs().GetInt("COIN", -1), c.after);
        t.StepSeconds(1);
        EXPECT_EQ(t.prefs().GetInt("COIN", -1), c.after);  // granted once, on the first frame only
    }
}

// ---- the end screen ----

TEST(ScreenManagerTest, HidingTheEndScreenResetsItToAWinWithoutStars) {
    MatchWorld t(StandStill());
    t.ToReady();
    auto stars = [&] {
        std::string lit;
        for (int i = 1; i <= 3; ++i) lit += Shown(t, "Screens/EndScreen/Stars/Star" + std::to_string(i)) ? '1' : '0';
        return lit;
    };
    // A loss with three stars is the opposite of the reset state in each respect, so nothing can
    // pass below by having been right already.
    Screens(t).ShowEndGamePanel(true, false, 3);
    EXPECT_TRUE(Shown(t, "Screens/EndScreen"));
    EXPECT_FALSE(Shown(t, "Screens/EndScreen/WinPanel"));
    EXPECT_TRUE(Shown(t, "Screens/EndScreen/LosePanel"));
    EXPECT_EQ(stars(), "111");

    // Hiding passes the win flag and the star count on as well. The children are set although
    // their screen is closed, and without a step in between.
    Screens(t).ShowEndGamePanel(false, true, 0);
    EXPECT_FALSE(Shown(t, "Screens/EndScreen"));
    EXPECT_TRUE(Shown(t, "Screens/EndScreen/WinPanel"));
    EXPECT_FALSE(Shown(t, "Screens/EndScreen/LosePanel"));
    EXPECT_EQ(stars(), "000");
}

// ---- the loading screen ----

TEST(LoadingScreenTest, StaysUpThroughTheHundredAndOneFillStepsThenStartsTheMusic) {
    MatchWorld t(StandStill());
    t.ToReady();  // READY has asked the loading screen to close
    const std::string fill = "Screens/LoadingScreen/LoadBar/Fill";
    ASSERT_TRUE(Shown(t, "Screens/LoadingScreen"));
    EXPECT_EQ(Fill(t, fill), 0);

    // Short frames, so that every wait can be seen to the millisecond.
    const float frame = 0.001f;
    std::vector<double> waits;
    int step = 0;
    double since = Now(t);
    // Gives up when a single wait lasts five seconds, since `since` moves on with each fill step.
    // A stuck bar then fails the checks below instead of looping for ever.
    while (Shown(t, "Screens/LoadingScreen") && Now(t) < since + 5) {
        ASSERT_EQ(Asked(t, "music start"), 0) << "at fill step " << step;
        t.Step(1, frame);
        const bool closed = !Shown(t, "Screens/LoadingScreen");
        // An exact comparison, as a change of the fill marks the end of a wait. The fill must
        // match step * 0.01f to the last bit, or an unchanged bar would look like a new step.
        if (closed || Fill(t, fill) != static_cast<float>(step) * 0.01f) {
            waits.push_back(Now(t) - since);
            since = Now(t);
            // Closing ends a wait without a new fill step, so 100 steps give 101 waits.
            if (closed) break;
            ++step;
            ASSERT_FLOAT_EQ(Fill(t, fill), static_cast<float>(step) * 0.01f);
        }
    }
    EXPECT_FALSE(Shown(t, "Screens/LoadingScreen"));
    EXPECT_EQ(step, 100);
    EXPECT_FLOAT_EQ(Fill(t, fill), 1);
    EXPECT_EQ(Asked(t, "music start"), 1);
    ASSERT_EQ(waits.size(), 101u);  // one after every step, the last one included
    std::set<long> distinct;
    for (double w : waits) {
        EXPECT_GE(w, 0.005 - 1e-6);
        // A wait runs from 5 to 30 milliseconds. Its end is seen only at the next frame, hence one
        // frame more at the top; the 1e-6 takes up rounding.
        EXPECT_LE(w, 0.03 + frame + 1e-6);
        // Waits are counted in whole frames of a millisecond, so tiny float differences do not
        // pass for different waits. A fixed wait would leave only one or two values here.
        distinct.insert(std::lround(w / frame));
    }
    EXPECT_GT(distinct.size(), 5u);  // drawn anew for every step

    // Showing it again keeps the bar as it is; closing it fills it again.
    Screens(t).ShowLoadPanel(true);
    EXPECT_TRUE(Shown(t, "Screens/LoadingScreen"));
    EXPECT_FLOAT_EQ(Fill(t, fill), 1);
    // Empties the bar at once, without a step, and starts the filling over. The screen closes only
    // when the bar is full again.
    Screens(t).ShowLoadPanel(false);
    EXPECT_EQ(Fill(t, fill), 0);
    // Fifty frames add at most 50 * 0.01 = 0.5, so the bar must be partly full and the screen
    // still up, with the music not yet asked for a second time.
    t.Step(50);  // at most one fill step a frame
    EXPECT_TRUE(Shown(t, "Screens/LoadingScreen"));
    EXPECT_GT(Fill(t, fill), 0);
    EXPECT_LT(Fill(t, fill), 1);
    EXPECT_EQ(Asked(t, "music start"), 1);
    for (int i = 0; i < 400 && Shown(t, "Screens/LoadingScreen"); ++i) t.Step();
    EXPECT_FALSE(Shown(t, "Screens/LoadingScreen"));
    EXPECT_FLOAT_EQ(Fill(t, fill), 1);
    EXPECT_EQ(Asked(t, "music start"), 2);
}

// ---- the start screen ----

TEST(StartScreenTest, ShowsTheSceneNameAsTheLevelName) {
    std::string scene = test::MatchScene(StandStill());
    // The quotes are part of the search, so a longer name that merely contains the word is not
    // hit.
    const std::string arena = "\"Arena\"";
    // Without a match, find gives npos and the replace below would throw, so the test stops here
    // with a clear failure.
    ASSERT_NE(scene.find(arena), std::string::npos);
    scene.replace(scene.find(arena), arena.size(), "\"Night Garden 2\"");
    test::TestWorld t(test::ShippedContentRoot());
    t.LoadText(scene);
    t.Step();
    // Checks that the changed name reached the world, so that a wrong label below is the start
    // screen's doing and not the scene text's.
    ASSERT_EQ(t.world().ActiveSceneName(), "Night Garden 2");
    EXPECT_EQ(Label(t, "Screens/StartScreen/LevelName").Text(), "Night Garden 2");
}

TEST(StartScreenTest, HideAndSeekStartTheMatchAndThenClick) {
    struct Case {
        const char* button;
        GameMode mode;
        const char* traced;
    };
    for (Case c : {Case{"Hide", GameMode::HIDER, "HIDER"}, Case{"Seek", GameMode::SEEKER, "SEEKER"}}) {
        SCOPED_TRACE(c.button);
        MatchWorld t(StandStill());
        ToLoaded(t);
        ASSERT_TRUE(Shown(t, "Screens/StartScreen"));
        const int clicks = Asked(t, "click");

        // Set up only after loading, so the events begin with the tap. Declared after the match,
        // it gives back the old sink while the world still exists.
        TraceRecorder trace(t.world());
        Tap(t, std::string("Screens/StartScreen/") + c.button);
        EXPECT_EQ(t.gm().GameplayMode(), c.mode);
        EXPECT_FALSE(Shown(t, "Screens/StartScreen"));
        EXPECT_EQ(Asked(t, "click"), clicks + 1);
        // Puts together the recorder's full text, for example start_game {"value":"HIDER"}.
        const int started = trace.IndexOf(std::string(R"(start_game {"value":")") + c.traced + "\"}");
        const int clicked = trace.IndexOf(R"(sound {"asked":"click"})");
        // Needed before the comparison: a missing start gives -1, and any click found would then
        // count as later. A missing click is also -1 and fails the next line.
        ASSERT_GE(started, 0);
        EXPECT_GT(clicked, started);  // the action first, then the sound
    }
}

}  // namespace
