/*
 * Turns a sound table into named clips: each entry's path is resolved within the content, its file
 * read whole and decoded as WAV. Decoding reports only a reason, and the callers add the file or
 * table it belongs to. Clips are gathered first and registered after the last one has decoded, so
 * a failure halfway changes nothing in the library.
 */
#include "engine/audio/sound_table.h"

#include <set>

#include "engine/audio/wav_file.h"
#include "engine/io/data_asset.h"

namespace engine {

// Returns the first problem found, or an empty string when there is none.
std::string SoundTable::CheckFields() const {
    std::set<std::string> names;
    for (size_t i = 0; i < Sounds.size(); ++i) {
        const SoundFileEntry& s = Sounds[i];
        const std::string where = "Sounds[" + std::to_string(i) + "]";
        if (s.Name.empty()) return where + ": the sound has no Name";
        if (s.File.empty()) return where + " '" + s.Name + "': the sound has no File";
        // The index is that of the repeat: with click, music, click the message names Sounds[2].
        if (!names.insert(s.Name).second) return where + ": the name '" + s.Name + "' is used twice";
    }
    return "";
}

namespace {

// The clip, or null and why (without the file's name).
std::shared_ptr<const AudioClip> DecodeSoundFile(const std::string& fileSystemPath, const std::string& name,
                                                 std::string& why) {
    std::string text;
    if (!ReadFileText(fileSystemPath, text, why)) return nullptr;
    return DecodeWav(std::vector<uint8_t>(text.begin(), text.end()), name, why);
}

}  // namespace

bool ReadSoundFile(const std::string& fileSystemPath, const std::string& name, std::shared_ptr<const AudioClip>& clip,
                   std::string& error) {
    std::string why;
    // The caller's clip is overwritten on failure too, with null; error is written only then.
    clip = DecodeSoundFile(fileSystemPath, name, why);
    if (!clip) error = fileSystemPath + ": " + why;
    return clip != nullptr;
}

bool LoadSoundTable(const Content& content, AudioClipLibrary& library, std::string& error) {
    SoundTable table;
    // The && stops at a table that failed to load, so no sound file is opened and the table's own
    // error stands.
    return LoadContentDataAsset(content, kSoundTablePath, table, error) &&
           AddSoundFiles(content, table, kSoundTablePath, library, error);
}

bool AddSoundFiles(const Content& content, const SoundTable& table, const std::string& tablePath,
                   AudioClipLibrary& library, std::string& error) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (const SoundFileEntry& entry : table.Sounds) {
        std::string file, why;
        if (!content.Resolve(entry.File, file, why)) {
            error = tablePath + ": sound '" + entry.Name + "': File: " + why;
            return false;
        }
        std::shared_ptr<const AudioClip> clip = DecodeSoundFile(file, entry.Name, why);
        if (!clip) {
            error = entry.File + " (sound '" + entry.Name + "' of " + tablePath + "): " + why;
            return false;
        }
        clips.push_back(std::move(clip));
    }
    // Reached only with every clip decoded and none null, so Add has no reason to throw partway.
    for (auto& clip : clips) library.Add(std::move(clip));
    return true;
}

}  // namespace engine
