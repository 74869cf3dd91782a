#pragma once
// Inside the audio system: what a backend does with the players' requests. The
// players keep the playback state (engine/audio/audio_player.h); a backend only
// makes it heard, or not. Engine code and tests only.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_player.h"

namespace engine {

// One voice per player; a voice plays one clip at a time.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;  // "silent", "device"
    virtual int OpenVoice() = 0;
    virtual void CloseVoice(int voice) = 0;  // stops it; the number may be given out again
    // Starts the clip from its beginning, replacing what the voice played.
    virtual void Start(int voice, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual VoiceReport Report(int voice) const = 0;
};

std::unique_ptr<AudioBackend> MakeSilentBackend();
// The audio device through SDL2_mixer; nullptr and why when it cannot be opened.
std::unique_ptr<AudioBackend> OpenDeviceBackend(std::string& error);

}  // namespace engine
