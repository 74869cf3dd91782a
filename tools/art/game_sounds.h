#pragma once
// The game's sounds as our synthesiser makes them: `hideseek asset make` writes
// each as content/assets/sounds/<name>.wav (16-bit mono at 22050 Hz). The
// names are the game's (game/ui/game_sounds.h).

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "game/ui/game_sounds.h"

namespace art {

std::shared_ptr<const engine::AudioClip> MakeClick();
std::shared_ptr<const engine::AudioClip> MakeCaught();
std::shared_ptr<const engine::AudioClip> MakeMusic();  // loops seamlessly
std::shared_ptr<const engine::AudioClip> MakeCountDown();
std::shared_ptr<const engine::AudioClip> MakeCountDownGo();
std::shared_ptr<const engine::AudioClip> MakeLastSeconds();
std::shared_ptr<const engine::AudioClip> MakeFree();
std::shared_ptr<const engine::AudioClip> MakeWin();
std::shared_ptr<const engine::AudioClip> MakeLose();

// Every clip above, in that order.
std::vector<std::shared_ptr<const engine::AudioClip>> MakeGameSounds();

}  // namespace art
