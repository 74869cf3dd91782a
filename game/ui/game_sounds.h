#pragma once
// The game's sounds, synthesised at start-up: the button click, the sound of a
// character being caught, and the looping background tune. Scenes name them
// "click", "caught" and "music".

#include <memory>

namespace engine {
class AudioClip;
class AudioClipLibrary;
}  // namespace engine

namespace game_sounds {

inline constexpr const char* kClick = "click";
inline constexpr const char* kCaught = "caught";
inline constexpr const char* kMusic = "music";

std::shared_ptr<const engine::AudioClip> MakeClick();
std::shared_ptr<const engine::AudioClip> MakeCaught();
std::shared_ptr<const engine::AudioClip> MakeMusic();  // loops seamlessly

}  // namespace game_sounds

// Makes the three clips and puts them in the library; before any scene loads.
void RegisterGameSounds(engine::AudioClipLibrary& library);
