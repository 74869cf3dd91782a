// Sound files as the game reads them: the WAV files an artist may bring (8- or
// 16-bit PCM, 32-bit float, mono or stereo, extra chunks), and a clear reason
// for the ones it cannot play.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/wav_file.h"

namespace {

// Builds WAV files in memory, byte by byte, and checks what the decoder makes of them. Each
// ReadCase pairs a Layout with raw sample bytes; Wav wraps the two in RIFF chunks, and the
// parameterised test hands the result to engine::DecodeWav, then compares either the 16-bit
// samples or part of the error text. Numbers go through Put, lowest byte first, so the files come
// out the same on any host. Two plain tests stand beside the table: a round trip through the
// engine's own encoder, and bytes with no RIFF header.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Tag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// The constants below fill this by position, so a field added in the middle shifts the values
// after it.
struct Layout {
    uint16_t format = 1, channels = 1, bits = 16;
    uint32_t rate = 22050;
    bool extensible = false;   // WAVE_FORMAT_EXTENSIBLE around `format`
    bool oddChunkFirst = false;  // a LIST chunk of odd length before the samples
    int cutData = 0;           // bytes the data chunk claims beyond the file
    bool noData = false;
};

// The body is built first because the RIFF size counts all that follows it, the "WAVE" tag
// included.
std::vector<uint8_t> Wav(const Layout& l, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> body;
    Tag(body, "WAVE");
    Tag(body, "fmt ");
    // The extensible form adds 2 + 2 + 4 + 2 + 14 = 24 bytes to the 16 basic ones, hence 40.
    Put(body, l.extensible ? 40 : 16, 4);
    Put(body, l.extensible ? 0xfffe : l.format, 2);
    Put(body, l.channels, 2);
    Put(body, l.rate, 4);
    Put(body, l.rate * l.channels * l.bits / 8, 4);
    Put(body, l.channels * l.bits / 8, 2);
    Put(body, l.bits, 2);
    if (l.extensible) {
        Put(body, 22, 2);        // extra bytes
        Put(body, l.bits, 2);    // valid bits
        Put(body, 0, 4);         // channel mask
        Put(body, l.format, 2);  // the sub-format's tag, then the rest of its GUID
        for (int i = 0; i < 14; ++i) body.push_back(0);
    }
    if (l.oddChunkFirst) {
        Tag(body, "LIST");
        // The size leaves out the padding byte: it says 3 and 4 bytes follow. A reader that skips
        // just 3 looks for the next chunk one byte early.
        Put(body, 3, 4);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // padded to even
    }
    if (!l.noData) {
        Tag(body, "data");
        // For kCut this is 2 + 100 = 102 while 2 bytes follow, the two numbers its refusal quotes.
        Put(body, static_cast<uint32_t>(samples.size() + static_cast<size_t>(l.cutData)), 4);
        body.insert(body.end(), samples.begin(), samples.end());
    }
    std::vector<uint8_t> out;
    Tag(out, "RIFF");
    Put(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Copies each float's bits unchanged: 1.0f is 0x3f800000 and becomes 00 00 80 3f.
std::vector<uint8_t> Floats(const std::vector<float>& values) {
    std::vector<uint8_t> out;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Put(out, bits, 4);
    }
    return out;
}

TEST(WavFiles, WhatTheGeneratorWritesReadsBackSampleForSample) {
    // Six samples in two channels make three frames. Both ends of the 16-bit range are among them,
    // so a lost sign or a clamp would show.
    const engine::AudioClip clip("tone", 22050, 2, {0, 1, -1, 32767, -32768, 1234});
    std::string error;
    const auto read = engine::DecodeWav(engine::EncodeWav(clip), "tone", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Name(), "tone");
    EXPECT_EQ(read->SampleRate(), 22050);
    EXPECT_EQ(read->Channels(), 2);
    EXPECT_EQ(read->Samples(), clip.Samples());
}

struct ReadCase {
    const char* name;
    Layout layout;
    std::vector<uint8_t> samples;
    std::vector<int16_t> expected;  // 16-bit samples, when it reads
    const char* refusal;            // part of the reason, when it does not
};

class WavReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(WavReading, ReadsWhatTheMixerPlaysAndSaysWhyForTheRest) {
    const ReadCase& c = GetParam();
    std::string error;
    const auto clip = engine::DecodeWav(Wav(c.layout, c.samples), "clip", error);
    // A null refusal means the file must read. A refused file leaves no clip, so the test returns
    // before it looks inside one.
    if (c.refusal) {
        EXPECT_FALSE(clip);
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Samples(), c.expected);
    EXPECT_EQ(clip->Channels(), c.layout.channels);
}

const Layout kStereo8{1, 2, 8, 11025, false, false, 0, false};
const Layout kFloat{3, 1, 32, 44100, false, false, 0, false};
const Layout kExtensible{1, 1, 16, 48000, true, true, 0, false};
const Layout k24Bit{1, 1, 24, 44100, false, false, 0, false};
const Layout kCut{1, 1, 16, 22050, false, false, 100, false};
const Layout kNoData{1, 1, 16, 22050, false, false, 0, true};
const Layout kSlow{1, 1, 16, 4000, false, false, 0, false};
const Layout kThreeChannels{1, 3, 16, 22050, false, false, 0, false};

// 8-bit samples are unsigned around 128, so 64 becomes (64 - 128) * 256 = -16384 and 255 becomes
// 32512. Floats scale to the 16-bit range, and 2.0 is held at 32767.
INSTANTIATE_TEST_SUITE_P(
    Files, WavReading,
    ::testing::Values(
        ReadCase{"Stereo8Bit", kStereo8, {0, 128, 255, 64}, {-32768, 0, 32512, -16384}, nullptr},
        ReadCase{"Float", kFloat, Floats({1.0f, -0.5f, 2.0f, 0.0f}), {32767, -16384, 32767, 0}, nullptr},
        ReadCase{"ExtensibleAfterAnOddChunk", kExtensible, {1, 0, 0xff, 0xff}, {1, -1}, nullptr},
        ReadCase{"TwentyFourBit", k24Bit, {0, 0, 0}, {}, "24-bit samples in format 1: the game reads 8- or 16-bit PCM or 32-bit float WAV"},
        ReadCase{"CutShort", kCut, {0, 0}, {}, "the file is cut short: its 'data' chunk claims 102 bytes, 2 are there"},
        ReadCase{"NoSamples", kNoData, {}, {}, "the file has no samples (no data chunk)"},
        ReadCase{"TooSlow", kSlow, {0, 0}, {}, "sample rate 4000 Hz is outside 8000..192000"},
        ReadCase{"ThreeChannels", kThreeChannels, {0, 0, 0, 0, 0, 0}, {}, "3 channels; a clip is mono or stereo"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(WavFiles, AFileThatIsNoWavSaysSo) {
    std::string error;
    const std::string png = "\x89PNG\r\n\x1a\n and more";
    EXPECT_FALSE(engine::DecodeWav(std::vector<uint8_t>(png.begin(), png.end()), "x", error));
    EXPECT_EQ(error, "not a WAV file (no RIFF/WAVE header)");
}

}  // namespace
