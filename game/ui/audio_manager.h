#pragma once
// The game's sound: background music and sound effects. Until the audio device
// comes, it records what it was asked to play, for tests and the trace.

#include <string>
#include <vector>

#include "game/framework/singleton.h"

class AudioManager : public Vela::Base::Singleton<AudioManager> {
public:
    void ActiveMusicPlayer(bool isAcive);
    void ActiveSoundPlayer(bool isAcive);
    void PlayMusicBackground();
    void StopMusicBackground();
    void PauseMusicbackground(bool isPause);
    void PlayNPCDieSound();
    void PlayBtnClickSound();

    // What was asked, in order ("click", "caught", "music start", ...).
    const std::vector<std::string>& Asked() const { return asked_; }

private:
    void Ask(std::string what);
    std::vector<std::string> asked_;
};
