/*
 * Decodes WAV bytes into a 16-bit clip and encodes a clip as WAV. Decoding walks the chunks after
 * the 12-byte header: it remembers the format, skips chunks it does not know, and ends at the
 * first data chunk with a clip or an error. Encoding writes a fixed 44-byte header and then the
 * samples. Numbers are built and split byte by byte, lowest first, so the host's byte order plays
 * no part.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace engine {

namespace {

// Lowest byte first: 0x12345678 goes out as 78 56 34 12.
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

uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xfffe;

struct WavFormat {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
};

// The caller lets only 8, 16 and 32 bits through, so width is never 0. Bytes short of a whole
// sample are dropped: 5 bytes of 16-bit data give 2 samples.
std::vector<int16_t> ToPcm16(const uint8_t* data, size_t bytes, const WavFormat& f) {
    const size_t width = f.bits / 8u;
    std::vector<int16_t> out(bytes / width);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* s = data + i * width;
        if (f.format == kFormatFloat) {
            float v;
            const uint32_t bitsOf = GetU32(s);
            // Copies the bit pattern into the float; a cast would convert the number instead.
            std::memcpy(&v, &bitsOf, sizeof v);
            // NaN and infinities become silence rather than full scale; other values are clamped,
            // so the rounded result fits 16 bits.
            const float scaled = std::clamp(std::isfinite(v) ? v : 0.0f, -1.0f, 1.0f) * 32767.0f;
            out[i] = static_cast<int16_t>(std::lround(scaled));
        } else if (f.bits == 8) {
            // Moves the middle from 128 to 0: 0 gives -32768, 128 gives 0 and 255 gives 32512.
            out[i] = static_cast<int16_t>((static_cast<int>(s[0]) - 128) * 256);  // 8-bit WAV is unsigned
        } else {
            out[i] = static_cast<int16_t>(GetU16(s));
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<const AudioClip> DecodeWav(const std::vector<uint8_t>& bytes, const std::string& name,
                                           std::string& error) {
    // The length is tested first, so both tags lie within the bytes.
    if (bytes.size() < 12 || !IsTag(bytes.data(), "RIFF") || !IsTag(bytes.data() + 8, "WAVE")) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return nullptr;
    }
    WavFormat f;
    bool haveFormat = false;
    // Fewer than 8 bytes left cannot hold a chunk header and end the walk without an error.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = GetU32(chunk + 4);
        const size_t body = at + 8;
        // Compared with what is left, not as body + size, which could overflow where size_t has 32
        // bits. The loop condition keeps body within the data.
        if (size > bytes.size() - body) {
            error = "the file is cut short: its '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                    "' chunk claims " + std::to_string(size) + " bytes, " + std::to_string(bytes.size() - body) +
                    " are there";
            return nullptr;
        }
        if (IsTag(chunk, "fmt ")) {
            // The fields read below end 16 bytes into the body; their offsets from chunk are 8
            // higher because of the chunk's header.
            if (size < 16) {
                error = "its format chunk is too short";
                return nullptr;
            }
            f.format = GetU16(chunk + 8);
            f.channels = GetU16(chunk + 10);
            f.rate = GetU32(chunk + 12);
            f.bits = GetU16(chunk + 22);
            // A shorter extensible chunk keeps its own tag and is refused when the data chunk
            // comes.
            if (f.format == kFormatExtensible && size >= 40) f.format = GetU16(chunk + 32);  // the sub-format's tag
            haveFormat = true;
        } else if (IsTag(chunk, "data")) {
            if (!haveFormat) {
                error = "its samples come before their format";
                return nullptr;
            }
            const bool pcm = f.format == kFormatPcm && (f.bits == 8 || f.bits == 16);
            const bool floats = f.format == kFormatFloat && f.bits == 32;
            if (!pcm && !floats) {
                error = std::to_string(f.bits) + "-bit samples in format " + std::to_string(f.format) +
                        ": the game reads 8- or 16-bit PCM or 32-bit float WAV";
                return nullptr;
            }
            try {
                // The clip's constructor judges rate, channels and whole frames; its exception
                // becomes an error message like the others here.
                return std::make_shared<const AudioClip>(name, static_cast<int>(f.rate), static_cast<int>(f.channels),
                                                         ToPcm16(chunk + 8, size, f));
            } catch (const std::invalid_argument& e) {
                error = e.what();
                return nullptr;
            }
        }
        // A 5-byte body at 20 puts the next chunk at 26. If the last pad byte is absent, the
        // position passes the end and the loop stops.
        at = body + size + (size & 1u);  // chunks are padded to an even length
    }
    error = haveFormat ? "the file has no samples (no data chunk)" : "the file has no format chunk";
    return nullptr;
}

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.Samples().size() * 2);
    const uint16_t channels = static_cast<uint16_t>(clip.Channels());
    const uint32_t rate = static_cast<uint32_t>(clip.SampleRate());
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 for the WAVE tag, 24 for the format chunk, 8 for the data
    // header, then the samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, channels);
    PutU32(out, rate);
    // Stereo at 44100 Hz gives 44100 * 2 * 2 = 176400.
    PutU32(out, rate * channels * 2);  // bytes per second
    // Bytes per frame: 2 for mono, 4 for stereo.
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : clip.Samples()) PutU16(out, static_cast<uint16_t>(s));  // little-endian, whatever the host
    return out;
}

bool WriteWavFile(const std::string& path, const AudioClip& clip, std::string& error) {
    const std::vector<uint8_t> bytes = EncodeWav(clip);
    // Binary mode keeps sample bytes that look like line ends from being translated on platforms
    // that do so.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine
