#pragma once
// The preference store: ints and strings by key, one SQLite file per user.
// Every write is committed before it returns. A damaged file is set aside
// (renamed "<file>.damaged-N") as it is, with a warning, and the game goes on with
// a fresh store; another program's file, or something that is not a file, is left
// alone and the run keeps its saved data in memory; a file that cannot be written
// is read, and the run's changes are kept in memory. None of them stops the game.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class World;

class PreferenceStore {
public:
    static std::unique_ptr<PreferenceStore> Open(const std::string& path);
    // Reads the file and its log as the game would, and never writes, moves or
    // makes anything: changes are kept in memory. For tools that only look.
    static std::unique_ptr<PreferenceStore> OpenReadOnly(const std::string& path);
    static std::unique_ptr<PreferenceStore> OpenInMemory();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    const std::string& Path() const { return path_; }
    bool InMemory() const { return inMemory_; }
    bool ReadOnly() const { return readOnly_; }
    // Where a damaged file was moved when this store was opened; empty if none.
    const std::string& SetAsidePath() const { return setAside_; }
    // The file found at the path could not be used, and the store holds nothing
    // of it (another program's, not a file, unreadable, or damaged and left where
    // it is); the warning at opening said why.
    bool Unusable() const { return unusable_; }

    bool HasKey(std::string_view key) const;
    // Absent when the key is missing or holds the other kind of value.
    std::optional<int32_t> GetInt(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    int32_t GetInt(std::string_view key, int32_t fallback) const { return GetInt(key).value_or(fallback); }
    std::string GetString(std::string_view key, std::string_view fallback) const {
        return GetString(key).value_or(std::string(fallback));
    }

    // True once the value is committed. When the disk refuses, false: the value
    // is kept in memory and read back for the rest of the run, and written with
    // the next write that succeeds. The first refusal of a run logs one warning.
    bool SetInt(std::string_view key, int32_t value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    struct Entry;
    // Several values in one transaction: all of them are committed, or none is (and
    // all are kept in memory as one refused change). What must never be saved
    // half, as a purchase's coins and body.
    bool SetValues(const std::vector<Entry>& values);
    bool DeleteAll();
    // Changes the disk has refused so far and that are only in memory.
    size_t UnsavedCount() const { return unsaved_.size(); }

    // Caps the file at `bytes` (rounded down to whole pages); a write that would
    // grow it beyond fails as on a full disk.
    bool LimitSize(int64_t bytes);

    // Logs `message` unless a warning about `key` was logged since the key was
    // last written: a damaged value is reported once, however often it is read.
    void WarnAboutValue(std::string_view key, const std::string& message) const;

    struct Entry {
        std::string key;
        bool isInt = false;
        int64_t intValue = 0;
        std::string text;

        static Entry Int(std::string_view key, int32_t value) { return {std::string(key), true, value, {}}; }
        static Entry Text(std::string_view key, std::string_view value) {
            return {std::string(key), false, 0, std::string(value)};
        }
    };
    std::vector<Entry> All() const;

    // SQLite's full integrity check; "ok" or what it found.
    std::string IntegrityReport() const;

private:
    struct OpenKey {};  // only the Open functions make stores

public:
    explicit PreferenceStore(OpenKey) {}

private:
    // A value only in memory; no value: deleted.
    using Unsaved = std::optional<Entry>;

    bool OpenForWriting(const std::string& path, bool fresh, std::string& why);
    void UseSnapshot(sqlite3* snapshot);  // takes it over
    int Prepare(bool writable);           // SQLITE_OK or the failure
    void Close();
    void OpenMemoryInstead();
    bool Write(const std::string& key, const Unsaved& value);
    bool CommitUnsaved();
    bool Change(std::vector<std::pair<std::string, Unsaved>> changes);
    void WarnWriteFailed(const std::string& why);
    template <class F>
    void ReadRow(std::string_view key, const F& onRow) const;
    const Unsaved* FindUnsaved(std::string_view key) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::string path_;
    std::string setAside_;
    bool inMemory_ = false;
    bool readOnly_ = false;
    bool unusable_ = false;
    bool writeWarned_ = false;
    std::map<std::string, Unsaved, std::less<>> unsaved_;
    mutable std::set<std::string, std::less<>> warned_;
};

// The store a world's saved data uses, installed by its host (from its
// session). Until one is, a store in memory stands in (with a warning), so that
// nothing is written by accident.
PreferenceStore& Preferences(World& world);
void InstallPreferences(World& world, PreferenceStore* store);  // not owned; nullptr uninstalls
PreferenceStore* InstalledPreferences(World& world);          // nullptr when none is

// $XDG_DATA_HOME/hideseek/prefs.sqlite, or ~/.local/share/hideseek/prefs.sqlite.
std::string DefaultPreferencePath();

}  // namespace engine
