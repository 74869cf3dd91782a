/*
 * Turns the game's sound requests into calls on up to three players and keeps a list of them in
 * order. Requests made by name go through Ask before a player is touched, so the list tells what
 * was wanted, even when the sound is muted. Clips and saved switches are set up at creation and on
 * the first frame.
 */
#include "game/ui/audio_manager.h"

#include "engine/audio/audio_system.h"
#include "game/match/match_trace.h"
#include "game/ui/player_pref_manager.h"

void AudioManager::Ask(std::string what) {
    match_trace::Value(GetWorld(), "sound", "asked", what);
    asked_.push_back(std::move(what));
}

void AudioManager::OnCreate() {
    Singleton::OnCreate();
    const engine::AudioSystem* audio = engine::AudioSystem::Of(GetWorld());
    if (!audio) return;
    // Only clips the scene left empty are filled in, so a scene's own choice wins.
    for (auto [clip, name] : {std::pair{&_countStartSound, game_sounds::kCountDown}, {&_countStartGoSound, game_sounds::kCountDownGo},
                              {&_lastSecondsSound, game_sounds::kLastSeconds}, {&_npcFreeSound, game_sounds::kFree},
                              {&_winSound, game_sounds::kWin}, {&_loseSound, game_sounds::kLose}})
        if (!*clip) *clip = audio->Named(name);
}

void AudioManager::OnFirstFrame() {
    // The saved switches hold from the start; the music itself waits for the loading screen.
    const SettingSaveData settings = PlayerPrefManager::GetSettingData(GetWorld());
    ActiveMusicPlayer(settings.IsMusicOn);
    ActiveSoundPlayer(settings.IsSoundOn);
}

void AudioManager::ActiveMusicPlayer(bool isAcive) {
    Ask(isAcive ? "music on" : "music off");
    _musicPlayer->SetMute(!isAcive);
}

void AudioManager::ActiveSoundPlayer(bool isAcive) {
    Ask(isAcive ? "sound on" : "sound off");
    _soundPlayer->SetMute(!isAcive);
    if (_cuePlayer) _cuePlayer->SetMute(!isAcive);
}

void AudioManager::PlayMusicBackground() {
    Ask("music start");
    // Restarting music that is playing records "music start" and then "music stop", in that order.
    if (_musicPlayer->IsPlaying()) StopMusicBackground();
    _musicPlayer->Play();
}

void AudioManager::StopMusicBackground() {
    Ask("music stop");
    _musicPlayer->Stop();
}

void AudioManager::PauseMusicbackground(bool isPause) {
    Ask(isPause ? "music pause" : "music resume");
    if (isPause)
        _musicPlayer->Pause();
    else
        _musicPlayer->Resume();
}

void AudioManager::PlaySound(const engine::AudioClipRef& clip) {
    if (_soundPlayer->IsPlaying()) _soundPlayer->Stop();
    _soundPlayer->SetClip(clip);
    _soundPlayer->Play();
}

void AudioManager::PlayNPCDieSound() {
    Ask("caught");
    // Clicks and catches share this player, and PlaySound leaves its volume alone, so each sets
    // its own first; otherwise a catch after a click would play at 0.5.
    _soundPlayer->SetVolume(1.0f);
    PlaySound(_npcDieSound);
}

void AudioManager::PlayBtnClickSound() {
    Ask("click");
    _soundPlayer->SetVolume(0.5f);
    PlaySound(_btnSound);
}

// ---- the match's cues ----

void AudioManager::PlayCue(const char* what, const engine::AudioClipRef& clip, float volume) {
    Ask(what);
    // On the shared effects player a cue does cut off a click or a catch, and its volume stays
    // until the next sound sets another.
    engine::AudioPlayer& player = _cuePlayer ? *_cuePlayer : *_soundPlayer;
    player.SetVolume(volume);
    if (player.IsPlaying()) player.Stop();
    player.SetClip(clip);
    player.Play();
}

void AudioManager::PlayCountStartSound(bool isGo) {
    if (isGo)
        PlayCue("count go", _countStartGoSound, 0.8f);
    else
        PlayCue("count", _countStartSound, 0.7f);
}

void AudioManager::PlayLastSecondsSound() { PlayCue("last seconds", _lastSecondsSound, 0.8f); }
void AudioManager::PlayNPCFreeSound() { PlayCue("free", _npcFreeSound, 0.8f); }
void AudioManager::PlayEndGameSound(bool isWin) { PlayCue(isWin ? "win" : "lose", isWin ? _winSound : _loseSound, 1.0f); }
