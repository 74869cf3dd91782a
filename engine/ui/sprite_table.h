#pragma once
// The game's pictures as files. content/assets/sprites.json names every sprite
// the screens may show, its PNG file and, for pictures that stretch with
// rounded corners, the border they keep:
//     {"Sprites": [{"Name": "button", "File": "assets/sprites/button.png", "Border": 44}, ...]}
// Every file must be there when a session opens; the window reads them all at
// once, a headless run (which draws nothing) none.

#include <string>
#include <vector>

#include "engine/io/content.h"
#include "engine/io/fields.h"
#include "engine/ui/sprite_library.h"

namespace engine {

struct SpriteFileEntry {
    std::string Name;   // what UI images call the sprite
    std::string File;   // relative to the content folder
    float Border = 0;   // pixels

    static void DescribeFields(RecordFields<SpriteFileEntry>& f) {
        f.Add("Name", &SpriteFileEntry::Name);
        f.Add("File", &SpriteFileEntry::File);
        f.Add("Border", &SpriteFileEntry::Border);
    }
};

struct SpriteTable {
    std::vector<SpriteFileEntry> Sprites;

    std::string CheckFields() const;  // names given, once each; files given; borders not negative
    static void DescribeFields(RecordFields<SpriteTable>& f) { f.Add("Sprites", &SpriteTable::Sprites); }
};

inline constexpr const char* kSpriteTablePath = "assets/sprites.json";

enum class SpriteReading { FilesThere, Pictures };

// Puts every sprite of the table in `library`. FilesThere checks that each file
// exists; Pictures reads them too. False, with the file and why, at the first
// that fails; the library is then left as it was.
bool LoadSpriteTable(const Content& content, SpriteLibrary& library, SpriteReading reading, std::string& error);
// The same for a table already read from `tablePath` (for messages).
bool AddSpriteFiles(const Content& content, const SpriteTable& table, const std::string& tablePath,
                    SpriteLibrary& library, SpriteReading reading, std::string& error);

}  // namespace engine
