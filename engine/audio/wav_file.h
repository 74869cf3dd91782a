#pragma once
// Clips as WAV data: PCM in a RIFF file. The game's sounds are WAV files of the
// content folder; the device backend hands clips to the mixer this way, and
// `hideseek asset make` and `sound export` write them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// 16-bit PCM, the clip's rate and channels.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);
bool WriteWavFile(const std::string& path, const AudioClip& clip, std::string& error);

// A clip named `name` from WAV data: 8- or 16-bit integer PCM or 32-bit float,
// mono or stereo, 8000 to 192000 Hz (what the mixer plays as it is). Null and
// why (without the file's name) for anything else.
std::shared_ptr<const AudioClip> DecodeWav(const std::vector<uint8_t>& bytes, const std::string& name,
                                           std::string& error);

}  // namespace engine
