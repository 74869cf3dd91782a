// The settings screen and the game's sound, on the shipped screens template: the
// saved switches on the first frame, the music over a level, the effects, and
// every change on the settings screen saved at once as a whole record.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/host/autopilot.h"
#include "engine/render/look.h"
#include "engine/ui/controls.h"
#include "game/characters/field_of_view.h"
#include "game/input/floating_joystick.h"
#include "game/ui/audio_manager.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/player_pref_manager.h"
#include "game/ui/ui_setting_controller.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/match_world.h"

namespace {

using engine::AudioPlayer;
using test::MatchSetup;
using test::MatchWorld;

// The tests read and write this key in the store directly, past PlayerPrefManager, so the string
// must be the one it uses.
constexpr const char* kSettingsKey = "SETTING_VALUE";

// The pointer is not checked, so a level that holds an AudioManager has to be loaded before this
// is called.
AudioManager& Audio(MatchWorld& t) { return *AudioManager::Instance(t.world()); }
// Music, effects and cues have a player each. That is why a cue can sound without replacing the
// clip of an effect.
AudioPlayer& Music(MatchWorld& t) { return *t.Find("Audio/Music").GetComponent<AudioPlayer>(); }
AudioPlayer& Sound(MatchWorld& t) { return *t.Find("Audio/Sound").GetComponent<AudioPlayer>(); }
AudioPlayer& Cues(MatchWorld& t) { return *t.Find("Audio/Cues").GetComponent<AudioPlayer>(); }
// Music positions are compared with differences of this clock, so both have to run on game time.
double Now(MatchWorld& t) { return t.world().GetTime().gameTime; }
// The fallback text tells a key that was never written from one that holds a record. Tests use it
// to prove that nothing was saved.
std::string Stored(MatchWorld& t) { return t.prefs().GetString(kSettingsKey, "<nothing>"); }
bool Shown(MatchWorld& t, const std::string& path) { return t.Find(path).ActiveSelf(); }
// The ring's scale is 1 plus the saved size: a SizeJoystick of 0.5 gives 1.5, and the slider's
// full 1 gives 2.
float RingScale(MatchWorld& t) { return t.Find("Screens/HUD/JoystickArea/Ring").GetTransform().LocalScale().x; }

// Nobody walks: only the clock or the test ends a match.
MatchSetup StandStill() {
    MatchSetup s;
    s.hideSpeed = 0;
    s.seekSpeed = 0;
    return s;
}

// A level with the given settings saved before it loads.
class SettingsLevel {
public:
    // An empty string means that no settings are stored at all, and the level built by t is used
    // as it is.
    explicit SettingsLevel(const std::string& storedSettings = "", MatchSetup setup = StandStill()) : t(setup) {
        if (storedSettings.empty()) return;
        // Saved before the level loads: the HUD reads the joystick size on its creation.
        t.prefs().SetString(kSettingsKey, storedSettings);
        // The level that t built was created without these settings, so the scene is loaded once
        // more with the record in place.
        t.LoadText(test::MatchScene(setup));
    }
    // Up to the start screen with the loading screen gone and the music playing.
    void ToLoaded() {
        t.ToReady();
        // The wait is bounded, so a loading screen that never closes fails the check below and
        // does not hang the test.
        for (int i = 0; i < 400 && Shown(t, "Screens/LoadingScreen"); ++i) t.Step();
        ASSERT_FALSE(Shown(t, "Screens/LoadingScreen"));
    }
    // A finger on a button of the screens; the press lands in the next frame.
    void Press(const std::string& name) {
        // The button is pressed through the autopilot's finger and not by calling its handler, so
        // a button that cannot be pressed fails here.
        ASSERT_TRUE(finger.PressButton(name)) << name;
        t.Step();
    }
    void OpenSettings() {
        Press("StartScreen/Setting");
        ASSERT_TRUE(Shown(t, "Screens/SettingScreen"));
        // Ten frames are a sixth of a second. If the click were still playing, the next one would
        // log a "stop" before its "start" and upset the tests that compare the exact list of
        // events.
        t.Step(10);  // the button's click is over
    }
    void Slide(float value) {
        ASSERT_TRUE(finger.SetSlider("SettingScreen/JoystickSlider", value));
        t.Step();
    }

    // The world must stay declared before the finger: members are initialised in the order of
    // declaration, and the finger is built from the world.
    MatchWorld t;
    engine::Autopilot finger{t.world()};
};

// ---- the saved switches ----

TEST(AudioStartUp, TheSavedSwitchesMuteThePlayersOnTheFirstFrameAndTheMusicWaits) {
    struct Case {
        const char* stored;
        bool musicMuted, soundMuted;
    };
    // The first row stores nothing and so checks the defaults. The others switch off the music,
    // the sound, and then both.
    const Case cases[] = {
        {"", false, false},
        {R"({"SizeJoystick":0,"IsSoundOn":true,"IsMusicOn":false})", true, false},
        {R"({"SizeJoystick":0,"IsSoundOn":false,"IsMusicOn":true})", false, true},
        {R"({"SizeJoystick":0.5,"IsSoundOn":false,"IsMusicOn":false})", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SettingsLevel level(c.stored);
        // One step is all the switches get. A player muted a frame later would let the first sound
        // through.
        level.t.Step();
        EXPECT_EQ(Music(level.t).Mute(), c.musicMuted);
        EXPECT_EQ(Sound(level.t).Mute(), c.soundMuted);
        EXPECT_EQ(Cues(level.t).Mute(), c.soundMuted) << "the sound switch holds for the cues too";
        EXPECT_FALSE(Music(level.t).IsPlaying()) << "the music starts when the loading screen closes";
    }
}

// ---- the music over a level ----

TEST(MusicOverALevel, WithMusicSavedOffItStartsMutedAndIsHeardFromWhereItHasGot) {
    SettingsLevel level(R"({"SizeJoystick":0,"IsSoundOn":true,"IsMusicOn":false})");
    MatchWorld& t = level.t;
    level.ToLoaded();
    // The music starts when the loading screen closes, which is where ToLoaded stops. From here on
    // its position should equal the game time gone by since this moment.
    const double startedAt = Now(t);
    ASSERT_TRUE(Music(t).IsPlaying());
    // Muting takes the heard volume to 0 but does not stop the player, so its position keeps
    // moving while nothing is heard.
    EXPECT_TRUE(Music(t).Mute());
    EXPECT_FLOAT_EQ(Music(t).Heard().volume, 0);

    // Two silent seconds put the clip well past its start, so a switch that restarted the music
    // would miss the position checked at the end.
    t.StepSeconds(2);
    level.OpenSettings();
    level.Press("SettingScreen/MusicButton");
    EXPECT_FALSE(Music(t).Mute());
    EXPECT_FLOAT_EQ(Music(t).Heard().volume, 0.6f);
    EXPECT_TRUE(Shown(t, "Screens/SettingScreen/MusicButton/On"));
    EXPECT_EQ(Stored(t), R"({"SizeJoystick":0,"IsSoundOn":true,"IsMusicOn":true})");
    t.StepSeconds(0.5);
    EXPECT_TRUE(Music(t).IsPlaying());
    // The expected position counts the silent seconds, the frames spent opening the settings and
    // the half second after the switch.
    EXPECT_NEAR(Music(t).Position(), Now(t) - startedAt, 1e-9) << "on from its place, not from the beginning";
}

TEST(MusicOverALevel, StartingItAgainBeginsTheClipAnew) {
    SettingsLevel level;
    MatchWorld& t = level.t;
    level.ToLoaded();
    t.StepSeconds(1);
    // Recording begins only now, so the music's first start, when the loading screen closed, is
    // not in the list.
    audio_test::AudioEvents events(t.world());
    Audio(t).PlayMusicBackground();
    EXPECT_EQ(events.Actions(), (std::vector<std::string>{"stop", "start"}));
    // No frame has passed since the call, so the new run stands exactly at 0.
    EXPECT_DOUBLE_EQ(Music(t).Position(), 0);
    // Six frames at sixty a second make the 0.1 seconds expected below.
    t.Step(6);
    EXPECT_NEAR(Music(t).Position(), 0.1, 1e-6);
}

TEST(MusicOverALevel, TheEndOfMatchPausesItAndALaterResumeGoesOnFromThere) {
    MatchSetup quick = StandStill();
    // A short match brings the end-of-match pause within the bounded wait below.
    quick.maxTime = 4;
    SettingsLevel level("", quick);
    MatchWorld& t = level.t;
    level.ToLoaded();
    const double startedAt = Now(t);
    t.gm().StartGame(GameMode::HIDER);
    for (int i = 0; i < 2000 && !Music(t).IsPaused(); ++i) t.Step();
    ASSERT_TRUE(Music(t).IsPaused()) << "the end-of-match delay pauses the music";
    EXPECT_EQ(t.gm().GameStatus(), GameState::ENDGAME);
    const double pausedAt = Now(t);
    EXPECT_NEAR(Music(t).Position(), pausedAt - startedAt, 1e-9);

    // Five seconds pass during the pause, and the position must not take in any of them.
    t.StepSeconds(5);
    EXPECT_FALSE(Music(t).IsPlaying());
    EXPECT_NEAR(Music(t).Position(), pausedAt - startedAt, 1e-9);
    Audio(t).PauseMusicbackground(false);  // a rewarded video that reached its reward
    const double resumedAt = Now(t);
    t.StepSeconds(1);
    EXPECT_TRUE(Music(t).IsPlaying());
    // The position is the time played before the pause plus the time since the resume. The paused
    // seconds are in neither part.
    EXPECT_NEAR(Music(t).Position(), (pausedAt - startedAt) + (Now(t) - resumedAt), 1e-9);
}

// ---- effects ----

TEST(SoundEffects, TheSecondOfTwoEffectsCutsOffTheFirstAndSetsItsVolume) {
    struct Case {
        const char* what;
        // These are pointers to member functions, so one test body can run the two effects in
        // either order.
        void (AudioManager::*first)();
        void (AudioManager::*second)();
        const char* cut, *heard;
        float volume;
    };
    // Both orders are needed: the volume must drop from 1.0 to 0.5 for the click and rise again
    // for the caught sound. One order alone would pass if the volume could only move one way.
    const Case cases[] = {
        {"caught, then a click", &AudioManager::PlayNPCDieSound, &AudioManager::PlayBtnClickSound, "caught", "click", 0.5f},
        {"a click, then caught", &AudioManager::PlayBtnClickSound, &AudioManager::PlayNPCDieSound, "click", "caught", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsLevel level;
        MatchWorld& t = level.t;
        level.ToLoaded();
        (Audio(t).*c.first)();
        t.Step(2);  // both are longer than two frames
        ASSERT_TRUE(Sound(t).IsPlaying());
        // Recording starts after the first effect has begun, so the list holds only what the
        // second one causes.
        audio_test::AudioEvents events(t.world());
        (Audio(t).*c.second)();
        // The old clip has to stop before the new one starts. The check is fatal because the next
        // lines index both events.
        ASSERT_EQ(events.Actions(), (std::vector<std::string>{"stop", "start"}));
        EXPECT_NE(events.audio[0].find(c.cut), std::string::npos) << "the first one stops: " << events.audio[0];
        EXPECT_NE(events.audio[1].find(c.heard), std::string::npos) << events.audio[1];
        EXPECT_EQ(Sound(t).Clip().Name(), c.heard);
        EXPECT_DOUBLE_EQ(Sound(t).Position(), 0);
        EXPECT_FLOAT_EQ(Sound(t).Volume(), c.volume);
        // Nothing is muted here, so the volume heard equals the volume set.
        EXPECT_FLOAT_EQ(Sound(t).Heard().volume, c.volume);
    }
}

TEST(SoundEffects, EachCuePlaysItsClipOnTheCuePlayerAndCutsOffNoEffect) {
    struct Case {
        const char* what;
        // A function object is used here, since some of these calls take an argument that picks
        // the clip: PlayCountStartSound(false) plays "countdown" and true plays "countdown_go".
        std::function<void(AudioManager&)> play;
        const char* clip;
    };
    const Case cases[] = {
        {"count", [](AudioManager& a) { a.PlayCountStartSound(false); }, "countdown"},
        {"count go", [](AudioManager& a) { a.PlayCountStartSound(true); }, "countdown_go"},
        {"last seconds", [](AudioManager& a) { a.PlayLastSecondsSound(); }, "last_seconds"},
        {"free", [](AudioManager& a) { a.PlayNPCFreeSound(); }, "free"},
        {"win", [](AudioManager& a) { a.PlayEndGameSound(true); }, "win"},
        {"lose", [](AudioManager& a) { a.PlayEndGameSound(false); }, "lose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsLevel level;
        MatchWorld& t = level.t;
        level.ToLoaded();
        // An effect is set going first, so that there is something a cue could wrongly cut off.
        Audio(t).PlayNPCDieSound();
        t.Step();
        c.play(Audio(t));
        t.Step();
        // The first field of each row is the name that AudioManager notes for the request. Only
        // the latest entry is compared.
        EXPECT_EQ(Audio(t).Asked().back(), c.what);
        EXPECT_TRUE(Cues(t).IsPlaying());
        EXPECT_EQ(Cues(t).Clip().Name(), c.clip);
        // This is a loose bound: a cue must be clearly audible, but its exact volume is not fixed
        // by this test.
        EXPECT_GT(Cues(t).Heard().volume, 0.5f);
        EXPECT_TRUE(Sound(t).IsPlaying()) << "the caught sound plays on";
        EXPECT_EQ(Sound(t).Clip().Name(), "caught");
    }
}

TEST(SoundEffects, WithSoundSwitchedOffTheCuesPlaySilently) {
    SettingsLevel level(R"({"SizeJoystick":0,"IsSoundOn":false,"IsMusicOn":true})");
    MatchWorld& t = level.t;
    level.ToLoaded();
    Audio(t).PlayEndGameSound(true);
    t.Step();
    // The switch mutes the player and does not suppress the request, so the cue runs its course at
    // volume 0.
    EXPECT_TRUE(Cues(t).IsPlaying());
    EXPECT_FLOAT_EQ(Cues(t).Heard().volume, 0.0f);
}

TEST(SoundEffects, PlaySoundAloneKeepsTheVolumeTheLastEffectSet) {
    SettingsLevel level;
    MatchWorld& t = level.t;
    level.ToLoaded();
    Audio(t).PlayBtnClickSound();
    // PlaySound changes the clip but not the volume. The caught clip therefore plays at the
    // click's 0.5, not at the 1.0 that PlayNPCDieSound would set.
    Audio(t).PlaySound(engine::AudioClipRef(test::Sounds().Find("caught")));
    EXPECT_EQ(Sound(t).Clip().Name(), "caught");
    EXPECT_FLOAT_EQ(Sound(t).Volume(), 0.5f);
}

// ---- the settings screen ----

TEST(SettingsScreen, OpensShowingTheSavedSettingsAndWritesNothing) {
    struct Case {
        const char* stored;  // spaced out, so that a rewrite would show
        bool soundOn, musicOn;
        float size;
    };
    const Case cases[] = {
        {"", true, true, 0},
        {R"({"SizeJoystick": 0.25, "IsSoundOn": false, "IsMusicOn": true})", false, true, 0.25f},
        {R"({"SizeJoystick": 1, "IsSoundOn": true, "IsMusicOn": false})", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SettingsLevel level(c.stored);
        MatchWorld& t = level.t;
        level.ToLoaded();
        level.OpenSettings();
        EXPECT_EQ(Shown(t, "Screens/SettingScreen/SoundButton/On"), c.soundOn);
        EXPECT_EQ(Shown(t, "Screens/SettingScreen/MusicButton/On"), c.musicOn);
        EXPECT_FLOAT_EQ(t.Find("Screens/SettingScreen/JoystickSlider").GetComponent<engine::UISlider>()->Value(), c.size);
        // For the middle row the saved 0.25 gives a ring scale of 1.25.
        EXPECT_FLOAT_EQ(RingScale(t), 1 + c.size);
        // An empty first field means that no record was stored, so the fallback text is expected.
        // Otherwise the text must match down to its spaces.
        EXPECT_EQ(Stored(t), *c.stored ? c.stored : "<nothing>");
    }
}

TEST(SettingsScreen, EachToggleAndSliderChangeWritesTheWholeRecordAtOnce) {
    SettingsLevel level;
    MatchWorld& t = level.t;
    level.ToLoaded();
    level.OpenSettings();
    struct Step {
        const char* button;  // or nullptr for the slider
        // This value is used only when the button is null. The rows with a button leave it at 0.
        float slider;
        const char* stored;
        bool soundMuted, musicMuted;
        float ring;
    };
    // The rows build on each other and cannot be reordered. Moving the slider to 0.5 must keep
    // both switches off from the two rows before it, which shows that the whole record is written
    // and not just the changed field.
    const Step steps[] = {
        {"SettingScreen/SoundButton", 0, R"({"SizeJoystick":0,"IsSoundOn":false,"IsMusicOn":true})", true, false, 1},
        {"SettingScreen/MusicButton", 0, R"({"SizeJoystick":0,"IsSoundOn":false,"IsMusicOn":false})", true, true, 1},
        {nullptr, 0.5f, R"({"SizeJoystick":0.5,"IsSoundOn":false,"IsMusicOn":false})", true, true, 1.5f},
        {"SettingScreen/SoundButton", 0, R"({"SizeJoystick":0.5,"IsSoundOn":true,"IsMusicOn":false})", false, true, 1.5f},
        {nullptr, 1, R"({"SizeJoystick":1,"IsSoundOn":true,"IsMusicOn":false})", false, true, 2},
        {"SettingScreen/MusicButton", 0, R"({"SizeJoystick":1,"IsSoundOn":true,"IsMusicOn":true})", false, false, 2},
        {nullptr, 0.25f, R"({"SizeJoystick":0.25,"IsSoundOn":true,"IsMusicOn":true})", false, false, 1.25f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.stored);
        if (s.button)
            level.Press(s.button);
        else
            level.Slide(s.slider);
        // Only the one frame inside Press or Slide has passed, so a save put off until the screen
        // closes would fail.
        EXPECT_EQ(Stored(t), s.stored);
        // The record says "on" and the player says "muted", so the two are opposites. The On marks
        // checked below follow the record.
        EXPECT_EQ(Sound(t).Mute(), s.soundMuted);
        EXPECT_EQ(Music(t).Mute(), s.musicMuted);
        EXPECT_EQ(Shown(t, "Screens/SettingScreen/SoundButton/On"), !s.soundMuted);
        EXPECT_EQ(Shown(t, "Screens/SettingScreen/MusicButton/On"), !s.musicMuted);
        EXPECT_FLOAT_EQ(RingScale(t), s.ring);
    }
    // What is saved is what the next level starts with.
    EXPECT_EQ(PlayerPrefManager::GetSettingData(t.world()).SizeJoystick, 0.25f);
}

// The cone button: the palette is saved under its own key (the settings record
// is not touched), every cone of the level takes it at once, hidden or shown,
// and a level loaded later opens with it.
TEST(SettingsScreen, TheConeButtonSavesThePaletteOnItsOwnAndRecoloursEveryCone) {
    MatchSetup setup = StandStill();
    setup.drawn = true;
    SettingsLevel level("", setup);
    MatchWorld& t = level.t;
    level.ToLoaded();
    level.OpenSettings();
    EXPECT_FALSE(Shown(t, "Screens/SettingScreen/ConeButton/On"));
    // The cones are gathered afresh on each call, the player's first and then one for each AI
    // character.
    auto cones = [&] {
        std::vector<FieldOfView*> all;
        all.push_back(t.player().Vision());
        for (EnemyController* ai : t.AI()) all.push_back(ai->Vision());
        return all;
    };
    // The palette starts off, so the first press turns it on and the second turns it off again.
    for (const bool clear : {true, false}) {
        level.Press("SettingScreen/ConeButton");
        EXPECT_EQ(t.prefs().GetInt("CONE_PALETTE"), clear ? 1 : 0);
        // No setting was changed in this level, so the settings key must still be missing. Any
        // write to that record would show here.
        EXPECT_EQ(Stored(t), "<nothing>");
        EXPECT_EQ(Shown(t, "Screens/SettingScreen/ConeButton/On"), clear);
        for (FieldOfView* cone : cones()) {
            // The check is fatal because the next line uses the pointer.
            ASSERT_NE(cone, nullptr);
            EXPECT_EQ(cone->ClearPalette(), clear) << cone->Object().Path();
        }
    }
    // Saved as on, the next level's settings screen and cones start with it.
    t.prefs().SetInt("CONE_PALETTE", 1);
    // The loop left the palette off and the 1 was put straight into the store, so a mark or cone
    // that is on after this load must have got it from there.
    t.LoadText(test::MatchScene(setup));
    level.ToLoaded();
    level.OpenSettings();
    EXPECT_TRUE(Shown(t, "Screens/SettingScreen/ConeButton/On"));
    t.StartIn(GameMode::SEEKER);
    t.StepSeconds(5);
    EXPECT_TRUE(t.player().Vision()->ClearPalette());
    // The material shows that the palette has reached what is drawn, beyond the flag on the cone.
    EXPECT_EQ(t.player().Vision()->Object().GetComponent<engine::Look>()->Material(), "vision_clear");
}

TEST(SettingsScreen, SwitchingSoundOffClicksSilentlyAndSwitchingItOnClicksAloud) {
    SettingsLevel level;
    MatchWorld& t = level.t;
    level.ToLoaded();
    level.OpenSettings();
    // The sound starts out on, so the first press switches it off and the second switches it back
    // on.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        audio_test::AudioEvents events(t.world());
        level.Press("SettingScreen/SoundButton");
        // The switch first, for the effects and the cues, then the click.
        const char* flip = on ? "unmute" : "mute";
        // Two players change their mute state, the effects and the cues, which gives two equal
        // entries. The order matters: a click started before the switch would sound while turning
        // off.
        EXPECT_EQ(events.Actions(), (std::vector<std::string>{flip, flip, "start"}));
        EXPECT_EQ(Cues(t).Mute(), !on);
        EXPECT_EQ(Sound(t).Clip().Name(), "click");
        EXPECT_TRUE(Sound(t).IsPlaying());
        EXPECT_FLOAT_EQ(Sound(t).Heard().volume, on ? 0.5f : 0.0f);
        // The click has to be over before the next round, or that round's list would hold a "stop"
        // as well.
        t.Step(10);
    }
}

TEST(SettingsScreen, ASliderValueEqualToTheStoredSizeNeitherResizesNorSaves) {
    // The spaces are there on purpose: a save writes the record without them, so even one with the
    // same values would change the text.
    const char* stored = R"({"SizeJoystick": 0.5, "IsSoundOn": true, "IsMusicOn": true})";
    SettingsLevel level(stored);
    MatchWorld& t = level.t;
    level.ToLoaded();
    level.OpenSettings();
    // A size from 0 to 1 gives a scale from 1 to 2, so a ring that is still at 3 proves that no
    // resize took place.
    CanvasManager::Instance(t.world())->GetJoyStick()->ChangeJoyStickSize(3);  // would show any resize
    auto& screen = *t.Find("Screens/SettingScreen").GetComponent<UISettingController>();
    // The handler is called directly as well as through the slider, so the check does not depend
    // on whether the slider reports an unchanged value.
    screen.sliderJoystock_ValueChange(0.5f);
    level.Slide(0.5f);
    EXPECT_FLOAT_EQ(RingScale(t), 3);
    EXPECT_EQ(Stored(t), stored);
    // A value that does differ must still resize the ring and save, here to 1.75. Without this the
    // checks above would also pass with a slider that does nothing.
    level.Slide(0.75f);
    EXPECT_FLOAT_EQ(RingScale(t), 1.75f);
    EXPECT_EQ(Stored(t), R"({"SizeJoystick":0.75,"IsSoundOn":true,"IsMusicOn":true})");
}

TEST(SettingsScreen, TheSliderPlaysNoClickAndBackHidesTheScreenWithOne) {
    SettingsLevel level;
    MatchWorld& t = level.t;
    level.ToLoaded();
    level.OpenSettings();
    // Recording starts after the settings are open, so the click that opened them is not counted.
    audio_test::AudioEvents events(t.world());
    level.Slide(0.5f);
    EXPECT_TRUE(events.audio.empty());
    level.Press("SettingScreen/BackButton");
    EXPECT_FALSE(Shown(t, "Screens/SettingScreen"));
    EXPECT_EQ(Sound(t).Clip().Name(), "click");
    // There is one "start" for the whole sequence, which belongs to the back button. The slider
    // added nothing.
    EXPECT_EQ(events.Actions(), std::vector<std::string>{"start"});
    EXPECT_TRUE(Shown(t, "Screens/StartScreen")) << "back where it was opened";
}

TEST(SettingsScreen, OpenedFromTheHudItLeavesTheMatchRunning) {
    SettingsLevel level;
    MatchWorld& t = level.t;
    level.ToLoaded();
    t.gm().StartGame(GameMode::HIDER);
    // Half a second past TimeSeekerStart, the wait before the seeker sets off is over and the
    // match is in full run.
    t.StepSeconds(t.gm().TimeSeekerStart() + 0.5);
    level.Press("HUD/SettingButton");
    ASSERT_TRUE(Shown(t, "Screens/SettingScreen"));
    level.Press("SettingScreen/MusicButton");
    EXPECT_TRUE(Music(t).Mute());
    EXPECT_EQ(t.gm().GameStatus(), GameState::START);
    const double musicAt = Music(t).Position();
    t.StepSeconds(1);
    // One second of play moves the muted music on by one second, so neither the open screen nor
    // the switch has halted game time.
    EXPECT_NEAR(Music(t).Position(), musicAt + 1, 1e-3);
    EXPECT_EQ(Stored(t), R"({"SizeJoystick":0,"IsSoundOn":true,"IsMusicOn":false})");
}

}  // namespace
