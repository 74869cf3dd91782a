// The command line's sound and settings: `--settings` for headless matches, where
// the autopilot works the settings screen before the match as a finger would,
// and `sound export`, which writes the game's clips to listen to.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/command_test.h"

namespace {

using test::Outcome;

namespace fs = std::filesystem;

class AudioCommandsTest : public test::CommandTest {
protected:
    // Every command of these tests on the test's own saved data.
    Outcome Run(const std::string& args) { return Hideseek(args + " --prefs " + prefs); }
};

TEST_F(AudioCommandsTest, ChangesTheSettingsOnTheScreenBeforeTheMatchAndSavesThem) {
    const Outcome run =
        Run("--headless --level 0 --mode seeker --seed 3 --quiet --trace --settings music --settings joystick:0.5");
    ASSERT_EQ(run.status, 0) << run.err;
    // Through the real buttons, before the match starts.
    const size_t music = run.out.find(R"("event":"button","name":"MusicButton")");
    const size_t muted = run.out.find(R"("event":"audio","player":"Audio/Music","action":"mute")");
    const size_t seek = run.out.find(R"("event":"button","name":"Seek")");
    ASSERT_NE(music, std::string::npos);
    ASSERT_NE(muted, std::string::npos);
    ASSERT_NE(seek, std::string::npos);
    EXPECT_LT(music, muted);
    EXPECT_LT(muted, seek);
    EXPECT_NE(run.out.find(R"("matches":1)"), std::string::npos);

    const Outcome saved = Run("prefs get SETTING_VALUE");
    EXPECT_EQ(saved.out, "{\"SizeJoystick\":0.5,\"IsSoundOn\":true,\"IsMusicOn\":false}\n");
}

// The cones' palette has a key of its own: the settings record keeps its three
// fields, and the choice holds from one run of the game to the next.
TEST_F(AudioCommandsTest, TheConePaletteIsSavedUnderItsOwnKeyAndSurvivesARestart) {
    EXPECT_EQ(Run("prefs get CONE_PALETTE").status, 1) << "a new store has none: the game's own colours";
    ASSERT_EQ(Run("--headless --level 0 --mode seeker --seed 3 --quiet --settings cones").status, 0);
    EXPECT_EQ(Run("prefs get CONE_PALETTE").out, "1\n");
    EXPECT_EQ(Run("prefs get SETTING_VALUE").status, 1) << "the settings record is not written by the cone button";
    // The next run starts with it on, so the button turns it off again.
    ASSERT_EQ(Run("--headless --level 0 --mode seeker --seed 3 --quiet --settings cones --settings sound").status, 0);
    EXPECT_EQ(Run("prefs get CONE_PALETTE").out, "0\n");
    EXPECT_EQ(Run("prefs get SETTING_VALUE").out, "{\"SizeJoystick\":0,\"IsSoundOn\":false,\"IsMusicOn\":true}\n");
    EXPECT_EQ(Run("prefs set CONE_PALETTE 1").status, 0);
    const Outcome bad = Run("prefs set CONE_PALETTE 2");
    EXPECT_EQ(bad.status, 1) << "a value the game would refuse";
    EXPECT_NE(bad.err.find("CONE_PALETTE is 0 (the game's colours) or 1 (colour-safe), not '2'"), std::string::npos)
        << bad.err;
    EXPECT_EQ(Run("prefs get CONE_PALETTE").out, "1\n");
}

TEST_F(AudioCommandsTest, BadSettingsExitWithStatusTwoAndSayWhy) {
    const std::pair<const char*, const char*> cases[] = {
        {"--headless --mode seeker --settings volume", "--settings takes sound, music, cones or joystick:V, not 'volume'"},
        {"--headless --mode seeker --settings joystick:2", "--settings joystick:V needs a size from 0 to 1 (the slider's range), not '2'"},
        {"--headless --mode seeker --settings joystick:big", "needs a size from 0 to 1 (the slider's range), not 'big'"},
        {"--headless --mode seeker --settings joystick:", "needs a size from 0 to 1 (the slider's range), not ''"},
        {"--headless --settings sound", "go with --mode"},
    };
    for (auto [args, message] : cases) {
        const Outcome r = Run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
    }
}

TEST_F(AudioCommandsTest, SoundExportWritesEachClipAsAWavFile) {
    const fs::path out = dir / "sounds";
    const Outcome r = Run("sound export " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name :
         {"click", "caught", "music", "countdown", "countdown_go", "last_seconds", "free", "win", "lose"}) {
        const std::string wav = Read((out / (std::string(name) + ".wav")).string());
        ASSERT_GT(wav.size(), 44u) << name;
        EXPECT_EQ(wav.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(wav.substr(8, 4), "WAVE") << name;
        EXPECT_NE(r.out.find(name), std::string::npos) << r.out;
    }
    const Outcome noDir = Run("sound export");
    EXPECT_EQ(noDir.status, 2);
    EXPECT_NE(noDir.err.find("sound export needs a DIR"), std::string::npos) << noDir.err;
    EXPECT_EQ(Run("sound play " + out.string()).status, 2);
}

}  // namespace
