#pragma once
// Clips as WAV data: 16-bit PCM in a RIFF file. The device backend hands clips
// to the mixer this way, and `hideseek sound export` writes them to listen to.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

std::vector<uint8_t> EncodeWav(const AudioClip& clip);
bool WriteWavFile(const std::string& path, const AudioClip& clip, std::string& error);

}  // namespace engine
