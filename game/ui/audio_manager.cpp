/*
 * Drives one player for music and one for effects, noting requests in a list and in the trace
 * before acting on them. The saved switches are applied on the first frame, through the same
 * methods used for later changes.
 */
#include "game/ui/audio_manager.h"

#include "game/match/match_trace.h"
#include "game/ui/player_pref_manager.h"

// The trace has to read the text first, because the move gives it away to the list.
void AudioManager::Ask(std::string what) {
    match_trace::Value("sound", "asked", what);
    asked_.push_back(std::move(what));
}

void AudioManager::OnFirstFrame() {
    // The saved switches hold from the start; the music itself waits for the loading screen.
    const SettingSaveData settings = PlayerPrefManager::GetSettingData();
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
}

void AudioManager::PlayMusicBackground() {
    Ask("music start");
    // A restart therefore logs "music start" and then "music stop", though the music plays on.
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

// Called directly, this logs nothing and keeps the last volume, such as 0.5 after a click.
void AudioManager::PlaySound(const engine::AudioClipRef& clip) {
    if (_soundPlayer->IsPlaying()) _soundPlayer->Stop();
    _soundPlayer->SetClip(clip);
    _soundPlayer->Play();
}

void AudioManager::PlayNPCDieSound() {
    Ask("caught");
    _soundPlayer->SetVolume(1.0f);
    PlaySound(_npcDieSound);
}

void AudioManager::PlayBtnClickSound() {
    Ask("click");
    _soundPlayer->SetVolume(0.5f);
    PlaySound(_btnSound);
}
