#pragma once
// `hideseek asset make`: every picture, sound and body file the game ships,
// made by our generators. The game reads only the files; these make them again
// when a generator changes. A file an artist has made in place of one of these
// is listed in content/assets/handmade.txt and left alone.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/image.h"

namespace art {

// One file the generators make, by its content path. One of the three is set.
struct MadeAsset {
    std::string path;                              // "assets/sprites/button.png"
    engine::Image picture;                         // a PNG
    std::shared_ptr<const engine::AudioClip> sound;  // a WAV, 16-bit PCM
    std::string text;                              // a body file
};

// Every file, in a fixed order: sprites, portraits, sounds, bodies.
std::vector<MadeAsset> MakeAssets();

inline constexpr const char* kHandmadeList = "assets/handmade.txt";
// The content paths of content/assets/handmade.txt (one a line; # starts a
// comment); none when there is no list.
std::set<std::string> ReadHandmadeList(const std::string& contentRoot);

// Writes every file under `contentRoot` but the hand-made ones. `report` hears
// each path and whether it was written (false: left as the artist made it).
bool WriteAssets(const std::string& contentRoot, const std::function<void(const std::string&, bool)>& report,
                 std::string& error);

}  // namespace art
