/*
 * Fills a SpriteLibrary from a sprite table in two passes. The first resolves and checks the
 * table's files, reading them if pictures are wanted, and gathers the results in a local list. The
 * second moves that list into the library. The failure returns all lie in the first pass, which is
 * why a refused table adds no sprites.
 */
#include "engine/ui/sprite_table.h"

#include <filesystem>
#include <set>

#include "engine/io/data_asset.h"
#include "engine/render/png_file.h"

namespace engine {

std::string SpriteTable::CheckFields() const {
    std::set<std::string> names;
    for (size_t i = 0; i < Sprites.size(); ++i) {
        const SpriteFileEntry& s = Sprites[i];
        const std::string where = "Sprites[" + std::to_string(i) + "]";
        if (s.Name.empty()) return where + ": the sprite has no Name";
        if (s.File.empty()) return where + " '" + s.Name + "': the sprite has no File";
        if (s.Border < 0) return where + " '" + s.Name + "': Border is negative";
        // insert reports false in second for a name already in the set, so of two sprites with one
        // name the later index is reported.
        if (!names.insert(s.Name).second) return where + ": the name '" + s.Name + "' is used twice";
    }
    return "";
}

bool LoadSpriteTable(const Content& content, SpriteLibrary& library, SpriteReading reading, std::string& error) {
    SpriteTable table;
    return LoadContentDataAsset(content, kSpriteTablePath, table, error) &&
           AddSpriteFiles(content, table, kSpriteTablePath, library, reading, error);
}

bool AddSpriteFiles(const Content& content, const SpriteTable& table, const std::string& tablePath,
                    SpriteLibrary& library, SpriteReading reading, std::string& error) {
    struct Found {
        const SpriteFileEntry* entry;
        std::string file;
        Image image;
    };
    std::vector<Found> found;
    for (const SpriteFileEntry& entry : table.Sprites) {
        const std::string where = entry.File + " (sprite '" + entry.Name + "' of " + tablePath + "): ";
        Found f{&entry, "", {}};
        std::string why;
        if (!content.Resolve(entry.File, f.file, why)) {
            error = where + why;
            return false;
        }
        std::error_code ec;
        // The error_code overloads report trouble through ec instead of throwing; a folder under
        // this name exists but is refused here.
        if (!std::filesystem::is_regular_file(f.file, ec)) {
            error = where + (std::filesystem::exists(f.file, ec) ? "is not a file" : "no such file");
            return false;
        }
        if (reading == SpriteReading::Pictures && !ReadPng(f.file, f.image, why)) {
            // The prefix is cut because the message already starts with the table's own name for
            // the file.
            const std::string named = f.file + ": ";  // ReadPng names the file first
            error = where + (why.rfind(named, 0) == 0 ? why.substr(named.size()) : why);
            return false;
        }
        found.push_back(std::move(f));
    }
    for (Found& f : found) {
        // With FilesThere nothing was read and the image is still empty, so the sprite goes in by
        // its path.
        if (f.image.Empty())
            library.AddFile(f.entry->Name, f.file, f.entry->Border);
        else
            library.AddImage(f.entry->Name, std::move(f.image), f.entry->Border);
    }
    return true;
}

}  // namespace engine
