#pragma once
// The game's sounds, synthesised at start-up: every clip the game plays is
// named and made here, and RegisterGameSounds puts them all in the clip
// library, where scenes and the audio manager find them by name and
// `hideseek sound export` writes them out.

#include <memory>

namespace engine {
class AudioClip;
class AudioClipLibrary;
}  // namespace engine

namespace game_sounds {

inline constexpr const char* kClick = "click";            // a button
inline constexpr const char* kCaught = "caught";          // a hider is caught
inline constexpr const char* kMusic = "music";            // the looping background tune
inline constexpr const char* kCountDown = "countdown";    // each second of the head start
inline constexpr const char* kCountDownGo = "countdown_go";  // the seekers are let go
inline constexpr const char* kLastSeconds = "last_seconds";  // each of the clock's last seconds
inline constexpr const char* kFree = "free";              // a caught hider is freed
inline constexpr const char* kWin = "win";                // the player's side won the match
inline constexpr const char* kLose = "lose";              // the player's side lost it

std::shared_ptr<const engine::AudioClip> MakeClick();
std::shared_ptr<const engine::AudioClip> MakeCaught();
std::shared_ptr<const engine::AudioClip> MakeMusic();  // loops seamlessly
std::shared_ptr<const engine::AudioClip> MakeCountDown();
std::shared_ptr<const engine::AudioClip> MakeCountDownGo();
std::shared_ptr<const engine::AudioClip> MakeLastSeconds();
std::shared_ptr<const engine::AudioClip> MakeFree();
std::shared_ptr<const engine::AudioClip> MakeWin();
std::shared_ptr<const engine::AudioClip> MakeLose();

}  // namespace game_sounds

// Makes every clip and puts it in the library; before any scene loads.
void RegisterGameSounds(engine::AudioClipLibrary& library);
