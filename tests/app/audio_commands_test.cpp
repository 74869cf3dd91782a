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

// Run puts --prefs after the given arguments, so a later command in the same test reads what an
// earlier one saved.
class AudioCommandsTest : public test::CommandTest {
protected:
    // Every command of these tests on the test's own saved data.
    Outcome Run(const std::string& args) { return Hideseek(args + " --prefs " + prefs); }
};

TEST_F(AudioCommandsTest, ChangesTheSettingsOnTheScreenBeforeTheMatchAndSavesThem) {
    // --settings is given twice, and both steps must take effect: the music button is seen in the
    // trace, the joystick size in the saved data.
    const Outcome run =
        Run("--headless --level 0 --mode seeker --seed 3 --quiet --trace --settings music --settings joystick:0.5");
    ASSERT_EQ(run.status, 0) << run.err;
    // Through the real buttons, before the match starts.
    const size_t music = run.out.find(R"("event":"button","name":"MusicButton")");
    const size_t muted = run.out.find(R"("event":"audio","player":"Audio/Music","action":"mute")");
    const size_t seek = run.out.find(R"("event":"button","name":"Seek")");
    // npos is the largest size_t, so a missing "mute" or "Seek" event would pass the EXPECT_LT
    // checks below; these assertions rule that out first.
    ASSERT_NE(music, std::string::npos);
    ASSERT_NE(muted, std::string::npos);
    ASSERT_NE(seek, std::string::npos);
    EXPECT_LT(music, muted);
    EXPECT_LT(muted, seek);
    EXPECT_NE(run.out.find(R"("matches":1)"), std::string::npos);

    // A second process reads the value, so it must have reached the file. The whole line is
    // compared: music went off, the joystick took 0.5, and sound, which no step touched, stays on.
    const Outcome saved = Run("prefs get SETTING_VALUE");
    EXPECT_EQ(saved.out, "{\"SizeJoystick\":0.5,\"IsSoundOn\":true,\"IsMusicOn\":false}\n");
}

TEST_F(AudioCommandsTest, BadSettingsExitWithStatusTwoAndSayWhy) {
    // The joystick cases cover a number above the range, a word and an empty value. The last case
    // has a valid setting but no --mode.
    const std::pair<const char*, const char*> cases[] = {
        {"--headless --mode seeker --settings volume", "--settings takes sound, music or joystick:V, not 'volume'"},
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
        // 44 bytes is the length of a plain PCM WAV header, so a longer file holds more than that.
        // Stopping here also protects substr(8, 4), which throws on a string shorter than 8 bytes.
        ASSERT_GT(wav.size(), 44u) << name;
        EXPECT_EQ(wav.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(wav.substr(8, 4), "WAVE") << name;
        EXPECT_NE(r.out.find(name), std::string::npos) << r.out;
    }
    // Run still appends --prefs, so the command must not take that option for the missing folder.
    const Outcome noDir = Run("sound export");
    EXPECT_EQ(noDir.status, 2);
    EXPECT_NE(noDir.err.find("sound export needs a DIR"), std::string::npos) << noDir.err;
    EXPECT_EQ(Run("sound play " + out.string()).status, 2);
}

}  // namespace
