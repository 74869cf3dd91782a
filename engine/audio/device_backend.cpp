// The device backend: SDL2_mixer on the audio device. Each player gets a mixer
// channel; clips become mixer chunks through in-memory WAV data, made once per
// clip. Muting is volume 0 so that a muted player keeps its place in the clip.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/audio_local.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kBufferFrames = 1024;  // ~23 ms: short enough for a button click

// The mixer is one per process.
bool gDeviceOpen = false;

// A voice number is both an index into inUse_ and a mixer channel number, so inUse_ must stay as
// long as the number of allocated channels. Finished chunks stay in chunks_ until the backend
// goes.
class DeviceBackend : public AudioBackend {
public:
    // Channels halt before their chunks are freed, since a playing channel still reads its chunk.
    // The chunks go before the mixer closes, and the flag clears last, so that a new backend can
    // open only once the device is released.
    ~DeviceBackend() override {
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gDeviceOpen = false;
    }

    const char* Name() const override { return "device"; }

    // Takes the lowest free number and grows only when there is none. With voices 0, 1 and 2 and
    // voice 1 closed, the next open returns 1; the one after that allocates a fourth channel and
    // returns 3.
    int OpenVoice() override {
        for (size_t i = 0; i < inUse_.size(); ++i)
            if (!inUse_[i]) {
                inUse_[i] = true;
                return static_cast<int>(i);
            }
        inUse_.push_back(true);
        Mix_AllocateChannels(static_cast<int>(inUse_.size()));
        return static_cast<int>(inUse_.size() - 1);
    }

    // The slot is kept and only marked free, so the numbers of the other voices stay valid.
    // Closing twice does nothing the second time.
    void CloseVoice(int voice) override {
        if (!Valid(voice)) return;
        Mix_HaltChannel(voice);
        inUse_[static_cast<size_t>(voice)] = false;
    }

    void Start(int voice, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override {
        if (!Valid(voice) || !clip) return;
        // The chunk is looked up before the halt, so a clip that cannot be converted leaves the
        // voice's present sound playing.
        Mix_Chunk* chunk = ChunkOf(clip);
        if (!chunk) return;
        Mix_HaltChannel(voice);
        // A channel keeps its volume between sounds, so it is set before the new clip starts.
        Mix_Volume(voice, MixerVolume(volume));
        if (Mix_PlayChannel(voice, chunk, loop ? -1 : 0) < 0)
            log::Warning("audio: cannot play clip '" + clip->Name() + "': " + Mix_GetError());
    }

    void Stop(int voice) override {
        if (Valid(voice)) Mix_HaltChannel(voice);
    }
    void Pause(int voice) override {
        if (Valid(voice)) Mix_Pause(voice);
    }
    void Resume(int voice) override {
        if (Valid(voice)) Mix_Resume(voice);
    }
    void SetVolume(int voice, float volume) override {
        if (Valid(voice)) Mix_Volume(voice, MixerVolume(volume));
    }

    VoiceReport Report(int voice) const override {
        if (!Valid(voice)) return {};
        VoiceReport r;
        // The mixer counts a paused channel as playing, so a paused voice reports both sounding
        // and paused.
        r.sounding = Mix_Playing(voice) != 0;
        r.paused = r.sounding && Mix_Paused(voice) != 0;
        // Passing -1 asks for the volume without changing it.
        r.volume = static_cast<float>(Mix_Volume(voice, -1)) / MIX_MAX_VOLUME;
        return r;
    }

private:
    struct Chunk {
        std::shared_ptr<const AudioClip> clip;  // keeps the key alive
        Mix_Chunk* chunk = nullptr;
    };

    // Volumes come back in steps of 1/128: 0.3 becomes 38 (from 38.4) and is reported as about
    // 0.297.
    static int MixerVolume(float volume) {
        return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }
    bool Valid(int voice) const {
        return voice >= 0 && static_cast<size_t>(voice) < inUse_.size() && inUse_[static_cast<size_t>(voice)];
    }

    // The cache goes by the clip's address, which cannot pass to another clip while the entry
    // holds a reference. Failures are not cached, so the next start tries again.
    Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
        auto it = chunks_.find(clip.get());
        if (it != chunks_.end()) return it->second.chunk;
        const std::vector<uint8_t> wav = EncodeWav(*clip);
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // copies and converts to the device format
        if (!chunk) {
            log::Warning("audio: cannot make clip '" + clip->Name() + "' playable: " + Mix_GetError());
            return nullptr;
        }
        chunks_[clip.get()] = Chunk{clip, chunk};
        return chunk;
    }

    std::vector<bool> inUse_;
    std::map<const AudioClip*, Chunk> chunks_;
};

}  // namespace

// On failure it returns null with the reason in error, after undoing the steps that had succeeded.
std::unique_ptr<AudioBackend> OpenDeviceBackend(std::string& error) {
    if (gDeviceOpen) {
        error = "the audio device is already in use by another world";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kBufferFrames) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Starting from no channels matches the new backend's empty inUse_.
    Mix_AllocateChannels(0);  // one channel per player, as they come
    gDeviceOpen = true;
    return std::make_unique<DeviceBackend>();
}

}  // namespace engine
