/*
 * Turns a clip into the bytes of a complete WAV file, in memory or on disk. EncodeWav lays out the
 * header and then the samples through small writers that append to one vector. WriteWavFile saves
 * exactly those bytes, so a saved file equals what EncodeWav returns for the same clip.
 */
#include "engine/audio/wav_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// Shifting puts the low byte first on any host: 44100 (0xAC44) becomes 44 AC 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));  // (insert() trips a false GCC 12 warning)
}

}  // namespace

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.Samples().size() * 2);
    const uint16_t channels = static_cast<uint16_t>(clip.Channels());
    const uint32_t rate = static_cast<uint32_t>(clip.SampleRate());
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // This size leaves out its own 8 bytes of tag and length: 100 samples make 200 data bytes, 236
    // here and 244 in all.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * 2);  // bytes per second
    // Bytes of one sample across the channels: 4 for stereo.
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : clip.Samples()) PutU16(out, static_cast<uint16_t>(s));  // little-endian, whatever the host
    return out;
}

bool WriteWavFile(const std::string& path, const AudioClip& clip, std::string& error) {
    const std::vector<uint8_t> bytes = EncodeWav(clip);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine
