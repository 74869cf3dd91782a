#pragma once
// The game's sounds as files. content/assets/sounds.json names every clip and
// the WAV file it is read from:
//     {"Sounds": [{"Name": "click", "File": "assets/sounds/click.wav"}, ...]}
// Scenes name the clips by these names. Every clip is read when a session
// opens, in headless runs too: a match needs each clip's length, and a file
// that is missing or broken stops the run with its path.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/io/content.h"
#include "engine/io/fields.h"

namespace engine {

struct SoundFileEntry {
    std::string Name;  // what scenes call the clip
    std::string File;  // relative to the content folder

    static void DescribeFields(RecordFields<SoundFileEntry>& f) {
        f.Add("Name", &SoundFileEntry::Name);
        f.Add("File", &SoundFileEntry::File);
    }
};

struct SoundTable {
    std::vector<SoundFileEntry> Sounds;

    std::string CheckFields() const;  // names given, once each; files given
    static void DescribeFields(RecordFields<SoundTable>& f) { f.Add("Sounds", &SoundTable::Sounds); }
};

inline constexpr const char* kSoundTablePath = "assets/sounds.json";

// One sound file as a clip called `name`; false with "<file>: why" when it
// cannot be read or is no sound the game plays.
bool ReadSoundFile(const std::string& fileSystemPath, const std::string& name,
                   std::shared_ptr<const AudioClip>& clip, std::string& error);

// Reads the table and every file it names into `library` (a clip of the same
// name is replaced). False, with the file and why, at the first that fails;
// the library is then left as it was.
bool LoadSoundTable(const Content& content, AudioClipLibrary& library, std::string& error);
// The same for a table already read from `tablePath` (for messages).
bool AddSoundFiles(const Content& content, const SoundTable& table, const std::string& tablePath,
                   AudioClipLibrary& library, std::string& error);

}  // namespace engine
