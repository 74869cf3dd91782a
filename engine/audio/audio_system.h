#pragma once
// The audio of a world: the backend that makes the players heard (the device,
// or silence for headless runs and tests) and the players themselves. Installed
// once per world (InstallAudio); players find it with AudioSystem::Of.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace engine {

class AudioBackend;
class AudioPlayer;

class AudioSystem : public WorldSystem {
public:
    AudioSystem(World& world, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    static AudioSystem* Of(World& world) { return world.GetSystem<AudioSystem>(); }
    World& GetWorld() const { return world_; }
    const char* BackendName() const;  // "silent" or "device"
    // The session's sounds, which the world's code names (not owned); none: no clip has a name.
    void UseSounds(const AudioClipLibrary* sounds) { sounds_ = sounds; }
    const AudioClipLibrary* Sounds() const { return sounds_; }
    // The clip of that name; empty when there is none.
    AudioClipRef Named(const std::string& name) const;

    // ---- used by the players (and tests, through engine/audio/audio_local.h) ----
    AudioBackend& Backend() const { return *backend_; }
    void Register(AudioPlayer& player);
    void Unregister(AudioPlayer& player);

    // Players whose clip ran out stop, once per frame.
    void OnFrameEnd() override;

private:
    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioPlayer*> players_;
    const AudioClipLibrary* sounds_ = nullptr;
};

// The audio device when `useDevice` and it opens; otherwise silence, with one
// warning when the device was asked for and failed.
AudioSystem& InstallAudio(World& world, bool useDevice);

}  // namespace engine
