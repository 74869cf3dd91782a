// The two backends behind the players: the silent one and SDL2_mixer on the
// audio device, here on SDL's dummy driver so that it runs without sound
// hardware. Both must do what the players ask; a device that cannot be opened
// falls back to silence with one warning.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/host/systems.h"
#include "tests/engine/audio/audio_test_support.h"

namespace {

using engine::AudioPlayer;

// A sixteenth is exact in binary, so frame times add up without rounding: four frames are exactly
// 0.25 s, which the fallback test relies on.
constexpr float kFrame = 1.0f / 16;
constexpr float kMixerStep = 1.0f / 128;  // the mixer's volume steps

// Runs each test once per backend; the parameter is true for the device and false for the silent
// one.
class AudioBackendTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // before the device opens
        audio = &engine::InstallAudio(world, GetParam());
    }
    AudioPlayer& NewPlayer(const std::string& name, double clipSeconds, bool loop) {
        AudioPlayer& p = world.CreateObject(name).AddComponent<AudioPlayer>();
        p.SetClip(audio_test::MakeClip("test_" + name, clipSeconds));
        p.SetLoop(loop);
        return p;
    }

    // Declared before the world, so it already captures when SetUp installs the audio and is
    // destroyed only after the world has gone.
    engine::LogCapture logs;
    engine::World world;
    engine::AudioSystem* audio = nullptr;
};

TEST_P(AudioBackendTest, TheVoiceFollowsPlayPauseResumeMuteAndStop) {
    EXPECT_STREQ(audio->BackendName(), GetParam() ? "device" : "silent");
    EXPECT_TRUE(logs.Lines().empty());
    // The ten steps below take 0.625 s of game time, well inside the 2 s clip, and the clip loops
    // as well.
    AudioPlayer& music = NewPlayer("music", 2.0, true);
    music.SetVolume(0.8f);

    // Sounding and paused are separate: a paused or muted player still counts as sounding, and
    // only Stop ends that. The actions capture nothing, which is what lets the lambdas convert to
    // plain function pointers.
    struct Step {
        const char* what;
        void (*act)(AudioPlayer&);
        bool sounding, paused;
        float volume;
    };
    // The order matters, as each row starts from the state the row before left. The mute lasts
    // through pause and resume, so the volume stays 0 until unmute brings back 0.8, and Play on a
    // paused player lifts the pause.
    const Step steps[] = {
        {"play", [](AudioPlayer& p) { p.Play(); }, true, false, 0.8f},
        {"mute", [](AudioPlayer& p) { p.SetMute(true); }, true, false, 0},
        {"pause", [](AudioPlayer& p) { p.Pause(); }, true, true, 0},
        {"resume", [](AudioPlayer& p) { p.Resume(); }, true, false, 0},
        {"unmute", [](AudioPlayer& p) { p.SetMute(false); }, true, false, 0.8f},
        {"softer", [](AudioPlayer& p) { p.SetVolume(0.25f); }, true, false, 0.25f},
        {"pause again", [](AudioPlayer& p) { p.Pause(); }, true, true, 0.25f},
        {"play while paused", [](AudioPlayer& p) { p.Play(); }, true, false, 0.25f},
        {"stop", [](AudioPlayer& p) { p.Stop(); }, false, false, 0.25f},
        {"play again", [](AudioPlayer& p) { p.Play(); }, true, false, 0.25f},
    };
    for (const Step& s : steps) {
        s.act(music);
        world.RunFrame(kFrame);
        const engine::VoiceReport heard = music.Heard();
        EXPECT_EQ(heard.sounding, s.sounding) << s.what;
        EXPECT_EQ(heard.paused, s.paused) << s.what;
        EXPECT_NEAR(heard.volume, s.volume, kMixerStep) << s.what;
    }
}

TEST_P(AudioBackendTest, EachPlayerHasAVoiceOfItsOwn) {
    AudioPlayer& music = NewPlayer("music", 2.0, true);
    // Five seconds without looping is far longer than the frames run here, so its silence below
    // comes from Stop and not from reaching the end.
    AudioPlayer& effect = NewPlayer("effect", 5.0, false);
    music.Play();
    effect.Play();
    world.RunFrame(kFrame);
    effect.Stop();
    // One player is muted while the other is stopped, so a shared voice would show: music must go
    // on sounding at volume 0 while effect does not sound at all.
    music.SetMute(true);
    world.RunFrame(kFrame);
    EXPECT_TRUE(music.Heard().sounding);
    EXPECT_NEAR(music.Heard().volume, 0, kMixerStep);
    EXPECT_FALSE(effect.Heard().sounding);
    // A destroyed player gives its voice back; a new one plays on it.
    effect.Object().Destroy();
    world.RunFrame(kFrame);
    AudioPlayer& next = NewPlayer("next", 2.0, true);
    next.Play();
    world.RunFrame(kFrame);
    EXPECT_TRUE(next.Heard().sounding);
    EXPECT_TRUE(music.Heard().sounding);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioBackendTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Device" : "Silent"; });

TEST(AudioDeviceTest, TheSystemsUseTheDeviceOnlyWhenAskedTo) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (bool device : {false, true}) {
        engine::LogCapture logs;
        engine::World world;
        engine::SystemOptions options;
        options.audioDevice = device;
        engine::InstallSystems(world, engine::ProjectSettings{}, options);
        ASSERT_NE(engine::AudioSystem::Of(world), nullptr);
        EXPECT_STREQ(engine::AudioSystem::Of(world)->BackendName(), device ? "device" : "silent");
        // The message is evaluated only when the check fails, and then there is at least one line,
        // so front() is never called on an empty list.
        EXPECT_TRUE(logs.Lines().empty()) << logs.Lines().front().text;
    }
}

TEST(AudioDeviceTest, ADeviceThatCannotOpenFallsBackToSilenceWithOneWarning) {
    struct Case {
        const char* driver;
        bool deviceHeldElsewhere;
        const char* why;
    };
    engine::log::SetStderrEnabled(false);
    // The first row fails because its driver does not exist. The second names a driver that works,
    // but another world already has the device open.
    for (const Case c : {Case{"no_such_driver", false, "the audio device cannot be opened ("},
                         Case{"dummy", true, "the audio device is already in use by another world"}}) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The holder opens its device under the dummy driver before the row's driver is set. It is
        // declared before the second world, so it keeps the device until that world is destroyed.
        engine::World holder;
        if (c.deviceHeldElsewhere) {
            ASSERT_STREQ(engine::InstallAudio(holder, true).BackendName(), "device");
        }
        ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        // Capturing starts once the holder is installed, so the single warning expected below
        // comes from the second world.
        engine::LogCapture logs;
        engine::World world;
        engine::AudioSystem& audio = engine::InstallAudio(world, true);
        EXPECT_STREQ(audio.BackendName(), "silent") << c.driver;
        // An assertion, because the checks after it read the first line and must not run on an
        // empty list.
        ASSERT_EQ(logs.Lines().size(), 1u) << c.driver;
        EXPECT_EQ(logs.Lines()[0].level, engine::LogLevel::Warning);
        EXPECT_NE(logs.Lines()[0].text.find(c.why), std::string::npos) << logs.Lines()[0].text;
        EXPECT_NE(logs.Lines()[0].text.find("the game plays silently"), std::string::npos);
        // Silence still keeps the players' state.
        AudioPlayer& p = world.CreateObject("Speaker").AddComponent<AudioPlayer>();
        p.SetClip(audio_test::MakeClip("test_fallback", 1.0));
        p.Play();
        for (int i = 0; i < 4; ++i) world.RunFrame(kFrame);
        // Four frames of 1/16 s make 0.25 s, a quarter of the clip, so the position moves on with
        // game time even with no device.
        EXPECT_DOUBLE_EQ(p.Position(), 0.25);
    }
}

}  // namespace
