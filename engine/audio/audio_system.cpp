/*
 * Joins a world's players to the one backend that the system owns, and settles them at the end of
 * each frame. Players enter and leave the list themselves; it holds plain pointers, so a player
 * must unregister before it goes.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_local.h"
#include "engine/audio/audio_player.h"
#include "engine/core/log.h"

namespace engine {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() = default;

const char* AudioSystem::BackendName() const { return backend_->Name(); }

void AudioSystem::Register(AudioPlayer& player) {
    // One entry per player, however often it registers.
    if (std::find(players_.begin(), players_.end(), &player) == players_.end()) players_.push_back(&player);
}

void AudioSystem::Unregister(AudioPlayer& player) { std::erase(players_, &player); }

void AudioSystem::OnFrameEnd() {
    for (size_t i = 0; i < players_.size(); ++i) players_[i]->Settle();
}

AudioClipRef AudioSystem::Named(const std::string& name) const {
    return AudioClipRef(sounds_ ? sounds_->Find(name) : nullptr);
}

AudioSystem& InstallAudio(World& world, bool useDevice) {
    // The first installation wins: a later call gets the same system, whatever it asks for.
    if (AudioSystem* existing = AudioSystem::Of(world)) return *existing;
    std::unique_ptr<AudioBackend> backend;
    if (useDevice) {
        std::string why;
        backend = OpenDeviceBackend(why);
        if (!backend) log::Warning("audio: the audio device cannot be opened (" + why + "); the game plays silently");
    }
    // Covers both a device not asked for and one that failed to open.
    if (!backend) backend = MakeSilentBackend();
    return world.AddSystem<AudioSystem>(world, std::move(backend));
}

}  // namespace engine
