#pragma once
// The game's sound: one player for the background music and one for short
// effects (the button click, a character caught). Switching either off mutes
// it; a muted player goes on playing silently, so music switched back on is
// heard from where it has got to.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_player.h"
#include "engine/core/ref.h"
#include "engine/io/component_registry.h"
#include "engine/io/fields.h"
#include "game/framework/singleton.h"

class AudioManager : public Vela::Base::Singleton<AudioManager> {
public:
    void ActiveMusicPlayer(bool isAcive);
    void ActiveSoundPlayer(bool isAcive);
    // From the beginning of the clip, also when it was playing.
    void PlayMusicBackground();
    void StopMusicBackground();
    // true pauses; false resumes from where it was paused.
    void PauseMusicbackground(bool isPause);
    // A new effect cuts off the one before; the volume stays as it is.
    void PlaySound(const engine::AudioClipRef& clip);
    void PlayNPCDieSound();    // at volume 1.0
    void PlayBtnClickSound();  // at volume 0.5

    // What was asked, in order ("click", "caught", "music start", ...), for tests and the trace.
    const std::vector<std::string>& Asked() const { return asked_; }

    static void DescribeFields(engine::RecordFields<AudioManager>& f) {
        f.Add("_musicPlayer", &AudioManager::_musicPlayer);
        f.Add("_soundPlayer", &AudioManager::_soundPlayer);
        f.Add("_btnSound", &AudioManager::_btnSound);
        f.Add("_npcDieSound", &AudioManager::_npcDieSound);
    }

protected:
    void OnFirstFrame() override;

private:
    void Ask(std::string what);

    engine::Ref<engine::AudioPlayer> _musicPlayer;
    engine::Ref<engine::AudioPlayer> _soundPlayer;
    engine::AudioClipRef _btnSound;
    engine::AudioClipRef _npcDieSound;
    std::vector<std::string> asked_;
};
