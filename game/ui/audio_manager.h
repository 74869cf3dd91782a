#pragma once
// The game's sound: one player for the background music, one for short
// effects (the button click, a character caught) and one for the match's cues
// (the count-down, the clock's last seconds, a free, a win or a loss), so that
// a cue does not cut off a catch or a click. The sound switch mutes the effects
// and the cues together; a muted player goes on playing silently, so music
// switched back on is heard from where it has got to.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_player.h"
#include "engine/core/ref.h"
#include "engine/io/component_registry.h"
#include "engine/io/fields.h"
#include "game/framework/singleton.h"
#include "game/ui/game_sounds.h"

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
    // The buttons' click, in a scene that has an AudioManager (a screen may stand without one).
    static void PlayBtnClickSound(engine::World& world) {
        if (const auto& audio = Instance(world)) audio->PlayBtnClickSound();
    }

    // ---- the match's cues, on their own player ----
    void PlayCountStartSound(bool isGo);  // a second of the head start, or the seekers let go
    void PlayLastSecondsSound();          // one of the clock's last seconds
    void PlayNPCFreeSound();              // a caught hider is freed
    void PlayEndGameSound(bool isWin);    // the player's side won or lost

    // What was asked, in order ("click", "caught", "music start", ...), for tests and the trace.
    const std::vector<std::string>& Asked() const { return asked_; }

    static void DescribeFields(engine::RecordFields<AudioManager>& f) {
        f.Add("_musicPlayer", &AudioManager::_musicPlayer).Required();
        f.Add("_soundPlayer", &AudioManager::_soundPlayer).Required();
        f.Add("_btnSound", &AudioManager::_btnSound).Required();
        f.Add("_npcDieSound", &AudioManager::_npcDieSound).Required();
        f.Add("_cuePlayer", &AudioManager::_cuePlayer);
        f.Add("_countStartSound", &AudioManager::_countStartSound);
        f.Add("_countStartGoSound", &AudioManager::_countStartGoSound);
        f.Add("_lastSecondsSound", &AudioManager::_lastSecondsSound);
        f.Add("_npcFreeSound", &AudioManager::_npcFreeSound);
        f.Add("_winSound", &AudioManager::_winSound);
        f.Add("_loseSound", &AudioManager::_loseSound);
    }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void Ask(std::string what);
    void PlayCue(const char* what, const engine::AudioClipRef& clip, float volume);

    engine::Ref<engine::AudioPlayer> _musicPlayer;
    engine::Ref<engine::AudioPlayer> _soundPlayer;
    engine::AudioClipRef _btnSound;
    engine::AudioClipRef _npcDieSound;
    // The cues name the game's own clips (taken from the session's sounds at
    // creation) unless the scene names others; a scene without a cue player
    // plays them on the effects player.
    engine::Ref<engine::AudioPlayer> _cuePlayer;
    engine::AudioClipRef _countStartSound;
    engine::AudioClipRef _countStartGoSound;
    engine::AudioClipRef _lastSecondsSound;
    engine::AudioClipRef _npcFreeSound;
    engine::AudioClipRef _winSound;
    engine::AudioClipRef _loseSound;
    std::vector<std::string> asked_;
};
