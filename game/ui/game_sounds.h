#pragma once
// The names of the clips the game plays. The clips are WAV files of the
// content folder, listed in content/assets/sounds.json; tools/art makes the
// shipped ones (`hideseek asset make`).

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

}  // namespace game_sounds
