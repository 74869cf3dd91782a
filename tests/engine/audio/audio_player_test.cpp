// The audio player's state machine on the silent backend: play, stop, pause,
// resume and mute, with time stepped by hand in frames of 1/16 s.

#include <gtest/gtest.h>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_system.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/test_world.h"

namespace {

using engine::AudioPlayer;

constexpr float kFrame = 1.0f / 16;  // exact in binary, so positions add up exactly

// The extra text goes in straight after the value of loop, so it has to bring its own leading
// comma, as in the playOnAwake test.
std::string SpeakerScene(bool loop, const std::string& extra = "") {
    return R"({"format": "hideseek-scene", "name": "Audio", "objects": [
        {"name": "Speaker", "components": [{"type": "AudioPlayer", "clip": "test_second", "volume": 0.8, "loop": )" +
           std::string(loop ? "true" : "false") + extra + "}]}]}";
}

// The player belongs to the scene in t and is null until Load has run, so each test calls Load
// before it uses the pointer.
class AudioPlayerTest : public ::testing::Test {
protected:
    void Load(bool loop, const std::string& extra = "") {
        // Registered before the scene is loaded, because the scene refers to the clip only by
        // name.
        audio_test::MakeClip("test_second", 1.0);
        t.LoadText(SpeakerScene(loop, extra));
        player = t.Find("Speaker").GetComponent<AudioPlayer>();
    }
    // Steps in frames of 1/16 s, so a wait of 0.25 is four frames; waits that are multiples of
    // 1/16 end exactly on a frame.
    void Wait(double seconds) { t.StepSeconds(seconds, kFrame); }

    test::TestWorld t;
    AudioPlayer* player = nullptr;
};

enum class Action { None, Play, Stop, Pause, Resume, Mute, Unmute };

// The expected values hold after the wait, not right after the action. Playing and paused are
// never both true, and both false means stopped, with the position back at 0.
struct Step {
    Action action;
    double wait;  // seconds after the action
    bool playing, paused;
    double position;
};

// The traced list covers the whole script, so an action that changes nothing must leave no entry
// in it.
struct Script {
    const char* what;
    bool loop;
    std::vector<Step> steps;
    std::vector<std::string> traced;  // actions of the audio events
};

TEST(AudioPlayerStates, PlaysStopsPausesAndResumesInGameTime) {
    using A = Action;
    // The clip lasts 1 s. Looping, 0.75 and then 0.5 more makes 1.25, which wraps to 0.25, and
    // another 1.0 is a full round back to 0.25; a wrap traces nothing. Not looping, a wait of 1.25
    // passes the end, so the player is stopped at 0 and "end" is traced. Play on a player that is
    // already playing traces a second "start" with no "stop" before it.
    const Script scripts[] = {
        {"plays on with game time; a clip that does not loop stops at its end",
         false,
         {{A::Play, 0.5, true, false, 0.5}, {A::None, 0.25, true, false, 0.75}, {A::None, 0.25, false, false, 0}},
         {"start", "end"}},
        {"a looping clip wraps",
         true,
         {{A::Play, 0.75, true, false, 0.75}, {A::None, 0.5, true, false, 0.25}, {A::None, 1.0, true, false, 0.25}},
         {"start"}},
        {"pause keeps the place; resume goes on from it",
         false,
         {{A::Play, 0.25, true, false, 0.25}, {A::Pause, 0.5, false, true, 0.25}, {A::Resume, 0.25, true, false, 0.5}},
         {"start", "pause", "resume"}},
        {"stop goes back to the start; play starts over",
         false,
         {{A::Play, 0.5, true, false, 0.5}, {A::Stop, 0.25, false, false, 0}, {A::Play, 0.25, true, false, 0.25}},
         {"start", "stop", "start"}},
        {"play while playing or paused starts from the beginning",
         false,
         {{A::Play, 0.5, true, false, 0.5},
          {A::Play, 0.125, true, false, 0.125},
          {A::Pause, 0, false, true, 0.125},
          {A::Play, 0.25, true, false, 0.25}},
         {"start", "start", "pause", "start"}},
        {"a muted player goes on playing, and is heard on from there",
         false,
         {{A::Play, 0.25, true, false, 0.25}, {A::Mute, 0.5, true, false, 0.75}, {A::Unmute, 0.125, true, false, 0.875}},
         {"start", "mute", "unmute"}},
        {"pause while stopped and resume while playing change nothing",
         false,
         {{A::Pause, 0.25, false, false, 0}, {A::Resume, 0.25, false, false, 0}, {A::Play, 0.25, true, false, 0.25},
          {A::Resume, 0.25, true, false, 0.5}},
         {"start"}},
        {"a paused looping clip resumes and wraps",
         true,
         {{A::Play, 0.75, true, false, 0.75}, {A::Pause, 1.0, false, true, 0.75}, {A::Resume, 0.5, true, false, 0.25}},
         {"start", "pause", "resume"}},
        {"a clip that ran out stays stopped; resume does nothing",
         false,
         {{A::Play, 1.25, false, false, 0}, {A::Resume, 0.25, false, false, 0}, {A::Stop, 0, false, false, 0}},
         {"start", "end"}},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.what);
        // A new world for each script, so no position, mute or voice carries over from the one
        // before.
        test::TestWorld fresh;
        audio_test::MakeClip("test_second", 1.0);
        fresh.LoadText(SpeakerScene(s.loop));
        AudioPlayer& p = *fresh.Find("Speaker").GetComponent<AudioPlayer>();
        // Attached after loading, so only events from the steps are recorded. It is declared after
        // the world and so destroyed before it, which it needs in order to put the previous sink
        // back.
        audio_test::AudioEvents events(fresh.world());
        int i = 0;
        for (const Step& step : s.steps) {
            SCOPED_TRACE("step " + std::to_string(i++));
            switch (step.action) {
                case A::None: break;
                case A::Play: p.Play(); break;
                case A::Stop: p.Stop(); break;
                case A::Pause: p.Pause(); break;
                case A::Resume: p.Resume(); break;
                case A::Mute: p.SetMute(true); break;
                case A::Unmute: p.SetMute(false); break;
            }
            fresh.StepSeconds(step.wait, kFrame);
            EXPECT_EQ(p.IsPlaying(), step.playing);
            EXPECT_EQ(p.IsPaused(), step.paused);
            EXPECT_DOUBLE_EQ(p.Position(), step.position);
            // The backend follows: a paused voice still sounds, a muted one at volume 0.
            const engine::VoiceReport heard = p.Heard();
            EXPECT_EQ(heard.sounding, step.playing || step.paused);
            EXPECT_EQ(heard.paused, step.paused);
            // Volume is compared only while there is a voice; 0.8 is the volume that the scene
            // text gives the player.
            if (heard.sounding) {
                EXPECT_FLOAT_EQ(heard.volume, p.Mute() ? 0.0f : 0.8f);
            }
        }
        // The whole list is compared, so an extra event or a wrong order fails as much as a
        // missing one.
        EXPECT_EQ(events.Actions(), s.traced);
    }
}

TEST_F(AudioPlayerTest, TracesEachChangeWithThePlayersPathAndClip) {
    Load(false);
    audio_test::AudioEvents events(t.world());
    player->Play();
    player->SetMute(true);
    player->SetMute(true);  // no change, no event
    player->Pause();
    // An assertion that ends the test, since the lines below index the vector and would read past
    // its end if events were missing.
    ASSERT_EQ(events.audio.size(), 3u);
    EXPECT_EQ(events.audio[0], R"({"player":"Speaker","action":"start","clip":"test_second"})");
    EXPECT_EQ(events.audio[1], R"({"player":"Speaker","action":"mute","clip":"test_second"})");
    EXPECT_EQ(events.audio[2], R"({"player":"Speaker","action":"pause","clip":"test_second"})");
}

TEST_F(AudioPlayerTest, VolumeStaysWithinZeroToOneAndMutingSilencesTheVoice) {
    Load(true);
    player->Play();
    // Here volume is what the player reports and heard is what reaches the backend; they differ
    // only while muted.
    struct Case {
        float set;
        bool mute;
        float volume, heard;
    };
    // The same player goes through the rows in order. 1.5 is held to 1 and -0.2 to 0; at 0.3 muted
    // the player keeps 0.3 while 0 is heard, and the last row unmutes it, so 0.7 is heard again.
    for (const Case c : {Case{0.5f, false, 0.5f, 0.5f}, Case{1.5f, false, 1, 1}, Case{-0.2f, false, 0, 0},
                         Case{0.3f, true, 0.3f, 0}, Case{0.7f, false, 0.7f, 0.7f}}) {
        player->SetVolume(c.set);
        player->SetMute(c.mute);
        EXPECT_FLOAT_EQ(player->Volume(), c.volume) << c.set;
        EXPECT_FLOAT_EQ(player->Heard().volume, c.heard) << c.set;
        EXPECT_TRUE(player->IsPlaying());
    }
}

TEST_F(AudioPlayerTest, ANewClipStopsThePlayerAndNoClipPlaysNothing) {
    Load(true);
    player->Play();
    Wait(0.25);
    const engine::AudioClipRef other = audio_test::MakeClip("test_other", 2.0);
    player->SetClip(other);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Clip().Name(), "test_other");
    player->Play();
    // The player loops, so with the old clip's 1 s the position would have wrapped to 0.5 by now.
    Wait(1.5);
    EXPECT_DOUBLE_EQ(player->Position(), 1.5);  // the new clip's length counts

    // Recording starts only here, so the earlier starts are not in the list. Taking the clip away
    // from a playing player gives the one "stop", and Play without a clip adds nothing.
    audio_test::AudioEvents events(t.world());
    player->SetClip({});
    player->Play();
    Wait(0.25);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->Position(), 0);
    EXPECT_EQ(events.Actions(), std::vector<std::string>{"stop"});
}

TEST_F(AudioPlayerTest, PlayOnAwakeStartsWithTheScene) {
    Load(false, R"(, "playOnAwake": true)");
    // Nothing has called Play and no time has been stepped by the test, so the loading alone
    // started it.
    EXPECT_TRUE(player->IsPlaying());
    Wait(0.5);
    EXPECT_DOUBLE_EQ(player->Position(), 0.5);

    // The same scene without the key, to show that a player does not start by itself otherwise.
    test::TestWorld quiet;
    quiet.LoadText(SpeakerScene(false));
    EXPECT_FALSE(quiet.Find("Speaker").GetComponent<AudioPlayer>()->IsPlaying());
}

TEST_F(AudioPlayerTest, ADestroyedPlayerFallsSilent) {
    Load(true);
    player->Play();
    Wait(0.25);
    engine::AudioSystem& audio = *engine::AudioSystem::Of(t.world());
    EXPECT_STREQ(audio.BackendName(), "silent");
    // A second player, then the first destroyed: the second keeps its own voice.
    engine::SceneObject& other = t.world().CreateObject("Other");
    AudioPlayer& second = other.AddComponent<AudioPlayer>();
    // The clip registered by Load is looked up again by name, so both players use the same clip
    // and differ only in their voices.
    second.SetClip(engine::AudioClipRef(test::Sounds().Find("test_second")));
    second.SetLoop(true);
    second.Play();
    // Destroyed while both are playing. The fixture's player pointer is not used after this,
    // because its object is going away.
    t.Find("Speaker").Destroy();
    Wait(0.25);
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_TRUE(second.Heard().sounding);
    // The first player was already at 0.25 when the second started, so 0.25 here, not 0.5, shows
    // that the second counts from its own start.
    EXPECT_DOUBLE_EQ(second.Position(), 0.25);
}

}  // namespace
