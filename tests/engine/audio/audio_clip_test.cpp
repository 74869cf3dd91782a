// Audio clips: what a clip may hold, the clip library, clips named by scene
// files, and clips as WAV data.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/wav_file.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/test_world.h"

namespace {

using engine::AudioClip;

TEST(AudioClipTest, RefusesClipsThatCannotPlayAndSaysWhich) {
    struct Case {
        const char* name;
        int rate, channels;
        size_t samples;
        const char* message;
    };
    // Rows for the rate, channels and samples each break a single rule. Nine samples divide evenly
    // into 3 channels, so only the channel count is wrong in "wide"; seven samples in 2 channels
    // leave half a frame over in "torn".
    const Case cases[] = {
        {"", 8000, 1, 8, "an audio clip needs a name"},
        {"slow", 4000, 1, 8, "audio clip 'slow': sample rate 4000 Hz is outside 8000..192000"},
        {"fast", 200000, 1, 8, "audio clip 'fast': sample rate 200000 Hz is outside 8000..192000"},
        {"wide", 8000, 3, 9, "audio clip 'wide': 3 channels; a clip is mono or stereo"},
        {"torn", 8000, 2, 7, "audio clip 'torn': 7 samples are no whole number of 2-channel frames"},
    };
    for (const Case& c : cases) {
        try {
            AudioClip clip(c.name, c.rate, c.channels, std::vector<int16_t>(c.samples));
            // Reached only when the constructor did not throw. An exception of another type is not
            // caught here and fails the test through GoogleTest.
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(AudioClipTest, CountsFramesAndSecondsAndClipsLoudSamples) {
    // Six values in 2 channels make 3 frames. Values beyond full scale are limited evenly on both
    // sides: 2.0 becomes 32767 and -2.0 becomes -32767, not -32768.
    const auto clip = AudioClip::FromFloats("stereo", 8000, 2, {0.5f, -0.5f, 2.0f, -2.0f, 0, 1});
    EXPECT_EQ(clip->Frames(), 3);
    EXPECT_DOUBLE_EQ(clip->Duration(), 3.0 / 8000);
    EXPECT_EQ(clip->Samples(), (std::vector<int16_t>{16384, -16384, 32767, -32767, 0, 32767}));
}

TEST(AudioClipLibraryTest, FindsClipsByNameAndTheLastOfANameWins) {
    engine::AudioClipLibrary library;
    library.Add(AudioClip::FromFloats("beep", 8000, 1, {0.1f}));
    library.Add(AudioClip::FromFloats("boop", 8000, 1, {0.2f, 0.2f}));
    const auto heldBefore = library.Find("beep");
    // The clips called beep have different lengths, so the frame count tells them apart: 3 for the
    // new one, 1 for the one fetched earlier. The name is still listed once.
    library.Add(AudioClip::FromFloats("beep", 8000, 1, {0.3f, 0.3f, 0.3f}));
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"beep", "boop"}));
    EXPECT_EQ(library.Find("beep")->Frames(), 3);
    EXPECT_EQ(heldBefore->Frames(), 1);  // who held the old one keeps it
    EXPECT_EQ(library.Find("nope"), nullptr);
}

// A scene with one object whose component has the given members.
std::string SceneWith(const std::string& component) {
    // The component goes in as raw JSON, so it must be a complete object with its own braces; the
    // second literal closes the lists and objects opened here.
    return R"({"format": "hideseek-scene", "name": "S", "objects": [{"name": "Speaker", "components": [)" + component +
           "]}]}";
}

TEST(AudioClipFieldTest, SceneFilesNameClipsAndABadNameSaysWhereAndWhy) {
    // The scene below refers to this clip by name, so the clip has to be made before the scene is
    // loaded.
    audio_test::MakeClip("test_second", 1.0);
    {
        test::TestWorld t;
        t.LoadText(SceneWith(R"({"type": "AudioPlayer", "clip": "test_second"})"));
        EXPECT_EQ(t.Find("Speaker").GetComponent<engine::AudioPlayer>()->Clip().Name(), "test_second");
        t.LoadText(SceneWith(R"({"type": "AudioPlayer", "clip": null})"));
        EXPECT_FALSE(t.Find("Speaker").GetComponent<engine::AudioPlayer>()->Clip());
    }
    struct Case {
        const char* component;
        const char* message;
    };
    // Each message is looked for anywhere in the error, so a row may give only the part it cares
    // about. The first stops before the list of clip names, which depends on the clips that exist
    // at the time.
    const Case cases[] = {
        {R"({"type": "AudioPlayer", "clip": "nope"})",
         "test.json: object 'Speaker': component AudioPlayer: field clip: no audio clip is called 'nope' (the clips are "},
        {R"({"type": "AudioPlayer", "clip": 3})",
         "object 'Speaker': component AudioPlayer: field clip: expected the name of an audio clip or null, found a number"},
        {R"({"type": "AudioManager", "_btnSound": "clik"})",
         "object 'Speaker': component AudioManager: field _btnSound: no audio clip is called 'clik'"},
        {R"({"type": "AudioPlayer", "volume": 1.5})", "component AudioPlayer: field volume: volume 1.5 is outside 0..1"},
        {R"({"type": "AudioPlayer", "volume": -0.1})", "field volume: volume -0.1 is outside 0..1"},
        {R"({"type": "AudioPlayer", "volume": "loud"})", "field volume: expected a volume from 0 to 1, found a string"},
    };
    for (const Case& c : cases) {
        // A new world for each row, so the count of 0 objects shows that this failed load left
        // nothing behind.
        test::TestWorld t;
        const std::string error = t.LoadError(SceneWith(c.component));
        EXPECT_NE(error.find(c.message), std::string::npos) << c.component << "\n  got: " << error;
        EXPECT_EQ(t.world().ObjectCount(), 0u) << c.component;
    }
}

TEST(WavFileTest, WritesSixteenBitPcmInARiffFile) {
    // The samples show sign and byte order: -2 is stored as fe ff, 0x1234 as 34 12 and -32768 as
    // 00 80, low byte first.
    const AudioClip clip("two", 22050, 2, {1, -2, 0x1234, -32768});
    const std::vector<uint8_t> wav = engine::EncodeWav(clip);
    // The header takes 44 bytes and four samples of 2 bytes take 8, 52 in all. It is an assertion
    // because the reads below use fixed offsets.
    ASSERT_EQ(wav.size(), 44u + 8u);
    auto text = [&](size_t at) { return std::string(wav.begin() + static_cast<long>(at), wav.begin() + static_cast<long>(at) + 4); };
    // The top byte is widened to unsigned before the shift, since moving a byte of 128 or more up
    // by 24 bits would not fit in an int.
    auto u32 = [&](size_t at) { return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | static_cast<uint32_t>(wav[at + 3]) << 24; };
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(wav[at] | wav[at + 1] << 8); };
    EXPECT_EQ(text(0), "RIFF");
    // The RIFF size leaves out the 8 bytes of the tag and of the size itself, so 52 bytes of file
    // give 44.
    EXPECT_EQ(u32(4), 44u + 8u - 8u);
    EXPECT_EQ(text(8), "WAVE");
    EXPECT_EQ(text(12), "fmt ");
    EXPECT_EQ(u16(20), 1);        // integer PCM
    EXPECT_EQ(u16(22), 2);        // channels
    EXPECT_EQ(u32(24), 22050u);   // frames a second
    // Bytes a second: 22050 frames of 4 bytes, 88200.
    EXPECT_EQ(u32(28), 22050u * 4);
    EXPECT_EQ(u16(32), 4);        // bytes a frame
    EXPECT_EQ(u16(34), 16);       // bits a sample
    EXPECT_EQ(text(36), "data");
    EXPECT_EQ(u32(40), 8u);
    EXPECT_EQ(std::vector<uint8_t>(wav.begin() + 44, wav.end()),
              (std::vector<uint8_t>{0x01, 0x00, 0xfe, 0xff, 0x34, 0x12, 0x00, 0x80}));
}

}  // namespace
