#include "game/ui/audio_manager.h"

#include "game/match/match_trace.h"

void AudioManager::Ask(std::string what) {
    match_trace::Value("sound", "asked", what);
    asked_.push_back(std::move(what));
}

void AudioManager::ActiveMusicPlayer(bool isAcive) { Ask(isAcive ? "music on" : "music off"); }
void AudioManager::ActiveSoundPlayer(bool isAcive) { Ask(isAcive ? "sound on" : "sound off"); }
void AudioManager::PlayMusicBackground() { Ask("music start"); }
void AudioManager::StopMusicBackground() { Ask("music stop"); }
void AudioManager::PauseMusicbackground(bool isPause) { Ask(isPause ? "music pause" : "music resume"); }
void AudioManager::PlayNPCDieSound() { Ask("caught"); }
void AudioManager::PlayBtnClickSound() { Ask("click"); }
