/*
 * Builds the three "asset" commands: checking one content file, writing the generated assets, and
 * creating a new data asset. AssetCommand binds a verb's operands to one shared AssetFlags, so
 * parsing the command line fills the struct and the verb's Run function then reads it. A problem
 * with a file goes through Failed, which prints it and gives status 1, while an unknown type or
 * menu name is thrown as a UsageError. Checking goes from the file's extension or place to its
 * type, then to that type's own validation, then to the files a table names.
 */
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/commands.h"
#include "app/host_flags.h"
#include "game/register_game.h"
#include "engine/audio/sound_table.h"
#include "engine/core/image.h"
#include "engine/io/content.h"
#include "engine/io/data_asset_registry.h"
#include "engine/render/materials.h"
#include "engine/render/png_file.h"
#include "engine/ui/sprite_table.h"
#include "game/characters/body_data.h"
#include "tools/art/make_assets.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// The content folder a file belongs to: the nearest folder above it that holds
// project.json; else the one given, or the default.
std::string ContentRootOf(const std::string& file, const std::string& given) {
    // With an error_code these calls do not throw: a folder that cannot be read counts as one
    // without project.json. For C/assets/bodies/a.json the search looks in C/assets/bodies, then
    // C/assets, then C.
    std::error_code ec;
    for (fs::path dir = fs::absolute(file, ec).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_regular_file(dir / "project.json", ec)) return dir.string();
        // The parent of a root folder is the root itself, so without this stop the loop would not
        // end.
        if (dir == dir.parent_path()) break;
    }
    return given.empty() ? engine::Content::FindDefaultRoot(nullptr) : given;
}

// The data asset kind a file of the content folder is, by where it lies.
std::string KindByPlace(const std::string& file, const std::string& root) {
    std::error_code ec;
    // When no relative path can be made this is empty, matches none of the places below and ends
    // as EventDataAsset.
    const fs::path rel = fs::relative(fs::absolute(file, ec), root, ec);
    // generic_string() writes forward slashes on every platform, which the comparisons below rely
    // on.
    const std::string path = rel.generic_string();
    if (path == engine::kSpriteTablePath) return "SpriteTable";
    if (path == engine::kSoundTablePath) return "SoundTable";
    if (path == "assets/shop.json") return "ShopDataAsset";
    // Searching backwards from position 0 makes this a prefix test: assets/bodies/a.json passes,
    // old/assets/bodies/a.json does not.
    if (path.rfind("assets/bodies/", 0) == 0) return "BodyData";
    return "EventDataAsset";
}

// Gives back the exit status so that a caller can report and leave in one statement. Status 1
// keeps a bad file apart from the 2 of a usage mistake.
int Failed(const std::string& error) {
    std::fprintf(stderr, "hideseek: %s\n", error.c_str());
    return 1;
}

int ValidatePicture(const std::string& file) {
    engine::Image image;
    std::string error;
    if (!engine::ReadPng(file, image, error)) return Failed(error);
    std::printf("%s: a picture of %d x %d pixels\n", file.c_str(), image.width, image.height);
    return 0;
}

int ValidateSound(const std::string& file) {
    std::shared_ptr<const engine::AudioClip> clip;
    std::string error;
    // The clip is named by the file name without folder and extension, so sounds/step.wav is read
    // as "step".
    if (!engine::ReadSoundFile(file, fs::path(file).stem().string(), clip, error)) return Failed(error);
    std::printf("%s: %.2f s at %d Hz, %s\n", file.c_str(), clip->Duration(), clip->SampleRate(),
                clip->Channels() == 1 ? "mono" : "stereo");
    return 0;
}

// A table is checked with every file it names: each must be there and read;
// a body with the materials its parts name.
bool CheckTableFiles(const std::string& typeName, const std::string& file, const engine::Content& content,
                     std::string& error) {
    if (typeName == "SpriteTable") {
        engine::SpriteTable table;
        // The library is dropped on return: what counts is whether the reading succeeds. The table
        // has to load first, and && skips the files it names when it does not.
        engine::SpriteLibrary scratch;
        return engine::LoadDataAssetFile(file, table, error) &&
               engine::AddSpriteFiles(content, table, file, scratch, engine::SpriteReading::Pictures, error);
    }
    if (typeName == "SoundTable") {
        engine::SoundTable table;
        engine::AudioClipLibrary scratch;
        return engine::LoadDataAssetFile(file, table, error) && engine::AddSoundFiles(content, table, file, scratch, error);
    }
    if (typeName == "BodyData") {
        BodyData body;
        engine::MaterialTable materials;
        if (!engine::LoadDataAssetFile(file, body, error) || !engine::LoadMaterials(content, materials, error)) return false;
        // The message doubles as the result: empty counts as success, anything else gets the file
        // name put before it and fails the check.
        error = UnknownBodyMaterial(body, materials);
        if (!error.empty()) error = file + ": " + error;
        return error.empty();
    }
    return true;
}

// One struct serves the three verbs: file holds the FILE of validate or the MENU_PATH of new,
// typeName is set by validate, dir by make and new. An empty string means the word was not given.
struct AssetFlags {
    std::string file, typeName, dir;
    CommonFlags common;
};

int RunValidate(const AssetFlags& f) {
    const std::string& file = f.file;
    std::string typeName = f.typeName;
    const std::string& contentRoot = f.common.contentRoot;
    const std::string extension = fs::path(file).extension().string();
    // Pictures and sounds are not data assets, so they leave before a content folder is looked
    // for. Giving --type skips both shortcuts, and the file is then checked as that type whatever
    // its extension.
    if (typeName.empty() && extension == ".png") return ValidatePicture(file);
    if (typeName.empty() && extension == ".wav") return ValidateSound(file);

    // The file's own content folder comes before --content, so a table is checked against the
    // files that lie beside it.
    const engine::Content content(ContentRootOf(file, contentRoot));
    if (typeName.empty()) typeName = KindByPlace(file, content.Root());
    const engine::DataAssetType* type = GameAssetTypes().Find(typeName);
    if (!type) throw UsageError{"no data asset type '" + typeName + "'"};
    std::string error;
    if (!type->validateFile(file, &content, error)) return Failed(error);
    // Comes after validateFile, so the asset itself has passed before the files it names are
    // opened.
    if (!CheckTableFiles(typeName, file, content, error)) return Failed(error);
    std::printf("%s: a good %s%s\n", file.c_str(), typeName.c_str(), type->writesBack ? ", checked and written back" : "");
    return 0;
}

int RunMake(const AssetFlags& f) {
    // DIR wins over --content, and --content over the default folder.
    std::string root = f.dir.empty() ? f.common.contentRoot : f.dir;
    if (root.empty()) root = engine::Content::FindDefaultRoot(nullptr);
    int written = 0, kept = 0;
    std::string error;
    // WriteAssets reports through the callback, which prints a line and raises one of the two
    // counters. Three calls with `wrote` true and one with false end as 3 files made and 1 left as
    // it is.
    const bool ok = art::WriteAssets(
        root,
        [&](const std::string& path, bool wrote) {
            std::printf("%s %s\n", wrote ? "made" : "kept (hand-made)", path.c_str());
            (wrote ? written : kept)++;
        },
        error);
    if (!ok) return Failed(error);
    std::printf("%d files made in %s, %d hand-made left as they are\n", written, root.c_str(), kept);
    return 0;
}

int RunNew(const AssetFlags& f) {
    const std::string& menu = f.file;
    const std::string dir = f.dir.empty() ? "." : f.dir;
    const auto& registry = GameAssetTypes();
    const engine::DataAssetType* type = registry.FindByMenu(menu);
    if (!type) {
        std::string known;
        // The menu paths are quoted because they may hold spaces; two types are listed as "A/B",
        // "C/D".
        for (const auto* t : registry.All()) known += (known.empty() ? "" : ", ") + ("\"" + t->menuPath + "\"");
        throw UsageError{"the asset menu has no \"" + menu + "\" (it has " + known + ")"};
    }
    const fs::path file = fs::path(dir) / (type->defaultFileName + ".json");
    std::error_code ec;
    // Asked before createFile, so an asset already there is refused and not replaced. If the
    // question itself fails, exists() says false and createFile is tried.
    if (fs::exists(file, ec)) return Failed(file.string() + " exists already");
    std::string error;
    if (!type->createFile(file.string(), error)) return Failed(error);
    std::printf("%s created\n", file.string().c_str());
    return 0;
}

// asset VERB, its operands and flags declared by `declare`, which runs `run`.
Command AssetCommand(const std::string& verb, const std::string& synopsis, std::string about,
                     const std::function<void(FlagTable&, AssetFlags&)>& declare, int (*run)(const AssetFlags&)) {
    // The readers that `declare` adds hold references into *f, while c.run holds the shared
    // pointer. This keeps the struct alive while the Command is copied and moved; its flags must
    // not be parsed once run is gone.
    auto f = std::make_shared<AssetFlags>();
    Command c;
    c.words = {"asset", verb};
    c.synopsis = "asset " + verb + " " + synopsis;
    c.about = std::move(about);
    declare(c.flags, *f);
    AddCommonFlags(c.flags, f->common);
    c.run = [f, run] { return run(*f); };
    return c;
}

}  // namespace

// FILE and MENU_PATH are given a message for when they are missing, which makes them required; DIR
// has none and may be left out.
std::vector<Command> AssetCommands() {
    return {
        AssetCommand("validate", "FILE [--type NAME]",
                     "Check a content file and say what is wrong with it, with its path: a picture (.png), a sound "
                     "(.wav), a body (assets/bodies/), the sprite or sound table with every file it names, the shop "
                     "catalogue with its body files; a data asset's edit checks run as the editor runs them, and the "
                     "asset is written back. The kind is told by where the file lies in its content folder (else "
                     "EventDataAsset); --type NAME says it.",
                     [](FlagTable& t, AssetFlags& f) {
                         t.Take("FILE", f.file, "asset validate needs a FILE")
                             .Text("--type", "NAME", "the data asset type, instead of the one the file's place says",
                                   f.typeName);
                     },
                     RunValidate),
        AssetCommand("make", "[DIR]",
                     "Write the generated pictures, sounds and bodies into the content folder (DIR, or --content's, "
                     "or the one beside the build), but the files listed in assets/handmade.txt "
                     "(docs/making-content.md).",
                     [](FlagTable& t, AssetFlags& f) { t.Take("DIR", f.dir); }, RunMake),
        AssetCommand("new", "MENU_PATH [DIR]",
                     "Create a new data asset of the kind the asset menu names, in DIR (default: here), e.g. hideseek "
                     "asset new \"Firebase Data/Event Data\" content/assets",
                     [](FlagTable& t, AssetFlags& f) {
                         t.Take("MENU_PATH", f.file, "asset new needs a MENU_PATH such as \"Firebase Data/Event Data\"")
                             .Take("DIR", f.dir);
                     },
                     RunNew),
    };
}

}  // namespace app
