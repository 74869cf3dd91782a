#pragma once
// The preference store: ints and strings by key, one SQLite file per user.
// Every write is committed before it returns. A file that cannot be opened or is
// damaged is set aside (renamed "<file>.damaged-N") with a warning, and the game
// goes on with a fresh store; it never stops the game.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    static std::unique_ptr<PreferenceStore> Open(const std::string& path);
    static std::unique_ptr<PreferenceStore> OpenInMemory();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    const std::string& Path() const { return path_; }
    bool InMemory() const { return inMemory_; }
    // Where a damaged file was moved when this store was opened; empty if none.
    const std::string& SetAsidePath() const { return setAside_; }

    bool HasKey(std::string_view key) const;
    // Absent when the key is missing or holds the other kind of value.
    std::optional<int32_t> GetInt(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    int32_t GetInt(std::string_view key, int32_t fallback) const { return GetInt(key).value_or(fallback); }
    std::string GetString(std::string_view key, std::string_view fallback) const {
        return GetString(key).value_or(std::string(fallback));
    }

    // True once the value is committed; false (with one warning) when the disk refuses.
    bool SetInt(std::string_view key, int32_t value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    struct Entry {
        std::string key;
        bool isInt = false;
        int64_t intValue = 0;
        std::string text;
    };
    std::vector<Entry> All() const;

    // SQLite's full integrity check; "ok" or what it found.
    std::string IntegrityReport() const;

private:
    struct OpenKey {};  // only Open and OpenInMemory make stores

public:
    explicit PreferenceStore(OpenKey) {}

private:
    bool OpenFile(const std::string& path, std::string& why);
    bool Prepare();
    void Close();
    bool Write(std::string_view key, int kind, const int64_t* intValue, const std::string_view* text);
    void WarnOnce(const std::string& key, const std::string& message) const;
    template <class F>
    void ReadRow(std::string_view key, const F& onRow) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::string path_;
    std::string setAside_;
    bool inMemory_ = false;
    mutable bool writeFailing_ = false;
    mutable std::set<std::string> warned_;
};

// The store the game's saved data uses. Until the host installs one, a store in
// memory stands in (with a warning), so that nothing is written by accident.
PreferenceStore& Preferences();
void InstallPreferences(PreferenceStore* store);  // not owned; nullptr uninstalls

// $XDG_DATA_HOME/hideseek/prefs.sqlite, or ~/.local/share/hideseek/prefs.sqlite.
std::string DefaultPreferencePath();

}  // namespace engine
