/*
 * Generates the game's pictures, sounds and body files in memory and writes them under a content
 * root. MakeAssets pairs each result with its content path, and WriteAssets matches those paths
 * against the set from ReadHandmadeList before it touches the disk. Everything is generated before
 * the first write, hand-made entries included.
 */
#include "tools/art/make_assets.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/audio/wav_file.h"
#include "engine/io/content.h"
#include "engine/render/png_file.h"
#include "tools/art/body_file.h"
#include "tools/art/body_recipes.h"
#include "tools/art/game_sounds.h"
#include "tools/art/ui_sprites.h"

namespace art {

namespace {

namespace fs = std::filesystem;

constexpr int kPortraitSize = 128;  // pixels; the shop shows it at 380 canvas units, on a 1080-wide reference

std::string Lower(std::string s) {
    // Taken as unsigned char because std::tolower is undefined for negative char values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::vector<MadeAsset> MakeAssets() {
    std::vector<MadeAsset> made;
    for (const std::string& name : UiSpriteNames()) made.push_back({"assets/sprites/" + name + ".png", DrawUiSprite(name), nullptr, ""});
    // Names that differ only in case would share one path, and the later file would overwrite the
    // earlier.
    for (const BodyRecipe& recipe : BodyRecipes())
        made.push_back({"assets/sprites/portraits/" + Lower(recipe.Name) + ".png", DrawBodyPortrait(recipe, kPortraitSize),
                        nullptr, ""});
    for (auto& clip : MakeGameSounds()) made.push_back({"assets/sounds/" + clip->Name() + ".wav", {}, clip, ""});
    for (const BodyRecipe& recipe : BodyRecipes())
        made.push_back({"assets/bodies/" + Lower(recipe.Name) + ".json", {}, nullptr, BodyFileText(MakeBody(recipe))});
    return made;
}

std::set<std::string> ReadHandmadeList(const std::string& contentRoot) {
    std::set<std::string> paths;
    // If the list can't be opened the loop never runs, so the set is empty and every file gets
    // written.
    std::ifstream in(fs::path(contentRoot) / kHandmadeList);
    for (std::string line; std::getline(in, line);) {
        // With no '#', find gives npos and substr keeps the whole line. "a/b.png  # mine" becomes
        // "a/b.png" after the trim, which also drops the '\r' of CRLF files.
        line = line.substr(0, line.find('#'));
        const auto first = line.find_first_not_of(" \t\r"), last = line.find_last_not_of(" \t\r");
        if (first != std::string::npos) paths.insert(line.substr(first, last - first + 1));
    }
    return paths;
}

bool WriteAssets(const std::string& contentRoot, const std::function<void(const std::string&, bool)>& report,
                 std::string& error) {
    const std::set<std::string> handmade = ReadHandmadeList(contentRoot);
    for (const MadeAsset& asset : MakeAssets()) {
        // An exact string match: a listed path needs the same case and forward slashes.
        if (handmade.count(asset.path)) {
            report(asset.path, false);
            continue;
        }
        const fs::path file = fs::path(contentRoot) / asset.path;
        std::error_code ec;
        // A directory that already exists is no error here.
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            error = file.parent_path().string() + ": " + ec.message();
            return false;
        }
        // The member that is set picks the writer; text is the fallback.
        const bool written = !asset.picture.Empty() ? engine::WritePng(file.string(), asset.picture, error)
                             : asset.sound         ? engine::WriteWavFile(file.string(), *asset.sound, error)
                                                   : engine::WriteFileText(file.string(), asset.text, error);
        // The first failure ends the run, and files already written stay.
        if (!written) {
            if (asset.text.size() && error.find(file.string()) == std::string::npos) error = file.string() + ": " + error;
            return false;
        }
        report(asset.path, true);
    }
    return true;
}

}  // namespace art
