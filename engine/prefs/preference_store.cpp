/*
 * Serves a game's saved ints and strings from two layers: rows in an SQLite table, and a map of
 * uncommitted changes laid over them. Reads by key ask the map first and run the prepared select
 * when it has no entry. Setters and single deletes put their change in the map, then try to commit
 * the whole map, which is emptied only on success, so a refused change is retried with the next
 * one. The Open functions prepare the statements beforehand; a null select_ means no table to
 * read, a null upsert_ no way to write. The last functions tie a store to a World and build the
 * default path.
 */
#include "engine/prefs/preference_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/store_file_local.h"

namespace engine {

namespace fs = std::filesystem;
using store_file::Exec;
using store_file::QueryText;

namespace {

// These numbers are stored in the kind column, so changing them would make existing rows read as
// the wrong kind.
constexpr int kKindInt = 0;
constexpr int kKindString = 1;
// What a row holds, for messages: "text", "a number with a fraction", ...
std::string DescribeValue(int kind, int type) {
    // Kind 0 with a text value gives "text marked as a whole number"; kind 7 gives "a value of
    // unknown kind 7".
    if (kind != kKindInt && kind != kKindString) return "a value of unknown kind " + std::to_string(kind);
    const std::string held = type == SQLITE_INTEGER ? "a whole number"
                             : type == SQLITE_FLOAT  ? "a number with a fraction"
                             : type == SQLITE_TEXT   ? "text"
                             : type == SQLITE_BLOB   ? "raw bytes"
                                                     : "nothing";
    const bool asMarked = kind == kKindInt ? type == SQLITE_INTEGER : type == SQLITE_TEXT;
    return asMarked ? held : held + " marked as " + (kind == kKindInt ? "a whole number" : "text");
}

// The byte count keeps text with embedded zero bytes whole, and it is asked for after the text so
// that it measures the UTF-8 form. NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* st, int column) {
    const auto* t = sqlite3_column_text(st, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, column)))
             : std::string();
}

}  // namespace

PreferenceStore::~PreferenceStore() {
    // A last try for what the disk refused: there may be room by now.
    if (!unsaved_.empty()) CommitUnsaved();
    // Comes after the commit, which still needs the connection and its statements.
    Close();
}

void PreferenceStore::WarnAboutValue(std::string_view key, const std::string& message) const {
    if (warned_.insert(std::string(key)).second) log::Warning(message);
}

// Has three outcomes: nullptr when nothing is pending, a pointer to an empty optional for a
// pending delete, and a pointer to a value for a pending write. The pointer lasts only until the
// entry leaves unsaved_.
const PreferenceStore::Unsaved* PreferenceStore::FindUnsaved(std::string_view key) const {
    const auto it = unsaved_.find(key);
    return it == unsaved_.end() ? nullptr : &it->second;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    // A pending delete answers false here even while the old row is still in the file.
    if (const Unsaved* u = FindUnsaved(key)) return u->has_value();
    if (!select_) return false;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(select_) == SQLITE_ROW;
    // Ends the read that the found row would otherwise keep open on the connection.
    sqlite3_reset(select_);
    return found;
}

// Runs onRow while the row is current. The callback must copy what it keeps and must not use
// select_ itself, because the reset at the end invalidates the columns. A missing key ends in
// SQLITE_DONE and stays silent; other failures warn.
template <class F>
void PreferenceStore::ReadRow(std::string_view key, const F& onRow) const {
    if (!select_) return;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW)
        onRow(sqlite3_column_int(select_, 0), select_);
    else if (rc != SQLITE_DONE)
        WarnAboutValue(key, "saved " + std::string(key) + " cannot be read (" + sqlite3_errmsg(db_) +
                                "); the default is used");
    sqlite3_reset(select_);
}

std::optional<int32_t> PreferenceStore::GetInt(std::string_view key) const {
    if (const Unsaved* u = FindUnsaved(key)) {
        if (!*u || !(*u)->isInt) return std::nullopt;
        return static_cast<int32_t>((*u)->intValue);
    }
    std::optional<int32_t> result;
    ReadRow(key, [&](int kind, sqlite3_stmt* row) {
        // The type is read before the value, since a conversion by SQLite can make a later type
        // answer meaningless.
        const int type = sqlite3_column_type(row, 1);
        // Read as 64 bits so the range check sees the real number: 3000000000 is reported as out
        // of range, where a cut to 32 bits would pass as -1294967296.
        const int64_t v = sqlite3_column_int64(row, 1);
        if (kind != kKindInt || type != SQLITE_INTEGER)
            WarnAboutValue(key, "saved " + std::string(key) + " is damaged (it holds " + DescribeValue(kind, type) +
                                    ", not a whole number); the default is used");
        else if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            WarnAboutValue(key, "saved " + std::string(key) + " is damaged (" + std::to_string(v) +
                                    " is out of range); the default is used");
        else
            result = static_cast<int32_t>(v);
    });
    return result;
}

std::optional<std::string> PreferenceStore::GetString(std::string_view key) const {
    if (const Unsaved* u = FindUnsaved(key)) {
        if (!*u || (*u)->isInt) return std::nullopt;
        return (*u)->text;
    }
    std::optional<std::string> result;
    ReadRow(key, [&](int kind, sqlite3_stmt* row) {
        const int type = sqlite3_column_type(row, 1);
        // The value column has no declared type, so SQLite stores whatever it is given; the kind
        // mark and the actual type must both say text.
        if (kind != kKindString || type != SQLITE_TEXT) {
            WarnAboutValue(key, "saved " + std::string(key) + " is damaged (it holds " + DescribeValue(kind, type) +
                                    ", not text); the default is used");
            return;
        }
        result = ColumnText(row, 1);
    });
    return result;
}

void PreferenceStore::WarnWriteFailed(const std::string& why) {
    // The flag is never cleared, and stores opened without write access start with it set.
    if (writeWarned_) return;
    writeWarned_ = true;
    log::Warning("saved data could not be written to " + path_ + " (" + why +
                 "); the game goes on with its values in memory and saves them when the disk takes writes again");
}

// One row written or deleted, inside the transaction of CommitUnsaved.
bool PreferenceStore::Write(const std::string& key, const Unsaved& value) {
    // An empty optional selects the delete, which has only the key to bind.
    sqlite3_stmt* st = value ? upsert_ : remove_;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
        sqlite3_bind_int(st, 2, value->isInt ? kKindInt : kKindString);
        if (value->isInt)
            sqlite3_bind_int64(st, 3, value->intValue);
        else
            sqlite3_bind_text(st, 3, value->text.data(), static_cast<int>(value->text.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

// Everything only in memory, committed in one transaction: the change just made
// and whatever the disk refused before, so that what belongs together is never
// saved in part.
bool PreferenceStore::CommitUnsaved() {
    if (!upsert_) return false;  // read-only: the warning came with the opening
    std::string why;
    // IMMEDIATE takes the write lock at once, so a lock held elsewhere fails here and not halfway
    // through the rows.
    bool ok = Exec(db_, "BEGIN IMMEDIATE", why) == SQLITE_OK;
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
        ok = Write(it->first, it->second);
        if (!ok) why = sqlite3_errmsg(db_);
    }
    ok = ok && Exec(db_, "COMMIT", why) == SQLITE_OK;
    if (!ok) {
        // A failed BEGIN opens no transaction, and SQLite rolls some failures back itself. One
        // that is still open must be ended, or the next BEGIN would fail. The rollback's own
        // message is dropped so that why keeps the first cause.
        if (!sqlite3_get_autocommit(db_)) {
            std::string ignored;
            Exec(db_, "ROLLBACK", ignored);
        }
        WarnWriteFailed(why);
        return false;
    }
    unsaved_.clear();
    return true;
}

// When a key occurs twice in changes, the later one wins.
bool PreferenceStore::Change(std::vector<std::pair<std::string, Unsaved>> changes) {
    for (auto& [key, value] : changes) {
        warned_.erase(key);  // a new value: a later fault in it is news
        unsaved_[key] = std::move(value);
    }
    return CommitUnsaved();
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) { return SetValues({Entry::Int(key, value)}); }

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return SetValues({Entry::Text(key, value)});
}

bool PreferenceStore::SetValues(const std::vector<Entry>& values) {
    std::vector<std::pair<std::string, Unsaved>> changes;
    for (const Entry& e : values) changes.emplace_back(e.key, e);
    return Change(std::move(changes));
}

bool PreferenceStore::DeleteKey(std::string_view key) { return Change({{std::string(key), std::nullopt}}); }

bool PreferenceStore::DeleteAll() {
    std::string why;
    // Deletes directly, without the map. Pending changes are older than this call, so on success
    // they are dropped, not written.
    if (db_ && !readOnly_ && Exec(db_, "DELETE FROM prefs", why) == SQLITE_OK) {
        unsaved_.clear();
        warned_.clear();
        return true;
    }
    if (db_ && !readOnly_) WarnWriteFailed(why);
    // The rows are still in the file, so each visible key gets a pending delete that hides it and
    // is retried by the next commit. All() returns a copy, which lets the loop change unsaved_.
    for (const Entry& e : All()) unsaved_[e.key] = std::nullopt;
    return false;
}

bool PreferenceStore::LimitSize(int64_t bytes) {
    std::string pageSize, why;
    if (!db_ || QueryText(db_, "PRAGMA page_size", pageSize, why) != SQLITE_OK) return false;
    // With 4096-byte pages, 10000 bytes gives 2 pages. Both lower bounds matter: one page is the
    // least allowed, and an unparsable page size must not divide by zero.
    const int64_t pages = std::max<int64_t>(1, bytes / std::max<int64_t>(1, std::atoll(pageSize.c_str())));
    return Exec(db_, ("PRAGMA max_page_count=" + std::to_string(pages)).c_str(), why) == SQLITE_OK;
}

std::vector<PreferenceStore::Entry> PreferenceStore::All() const {
    std::map<std::string, Entry, std::less<>> rows;
    sqlite3_stmt* st = nullptr;
    if (db_ && select_ &&
        sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            Entry e;
            e.key = ColumnText(st, 0);
            // Any kind but 0 is listed as text, without the checks or warnings of the getters.
            e.isInt = sqlite3_column_int(st, 1) == kKindInt;
            if (e.isInt)
                e.intValue = sqlite3_column_int64(st, 2);
            else
                e.text = ColumnText(st, 2);
            rows[e.key] = std::move(e);
        }
    }
    sqlite3_finalize(st);
    // Pending changes go on last, so they replace or remove the saved rows of the same key.
    for (const auto& [key, value] : unsaved_) {
        if (value)
            rows[key] = *value;
        else
            rows.erase(key);
    }
    std::vector<Entry> entries;
    for (auto& [key, e] : rows) entries.push_back(std::move(e));
    return entries;
}

// QueryText reads one row, so the result is the first line of the check, or the error when the
// check cannot run.
std::string PreferenceStore::IntegrityReport() const {
    std::string out, why;
    if (!db_) return "not open";
    if (QueryText(db_, "PRAGMA integrity_check", out, why) != SQLITE_OK) return why;
    return out;
}

namespace {

// The installed store is borrowed and must outlive its use here; the fallback is owned.
struct WorldPreferences {
    PreferenceStore* installed = nullptr;
    std::unique_ptr<PreferenceStore> fallback;
};

}  // namespace

PreferenceStore& Preferences(World& world) {
    WorldPreferences& p = world.State<WorldPreferences>();
    // Checked on every call, so a store installed later takes over from the fallback. Values
    // already in the fallback are not carried across.
    if (p.installed) return *p.installed;
    // Made once and then reused, so the warning comes once and earlier values can be read back.
    if (!p.fallback) {
        log::Warning("no preference store was installed; saved data lives in memory for this run");
        p.fallback = PreferenceStore::OpenInMemory();
    }
    return *p.fallback;
}

void InstallPreferences(World& world, PreferenceStore* store) { world.State<WorldPreferences>().installed = store; }
PreferenceStore* InstalledPreferences(World& world) { return world.State<WorldPreferences>().installed; }

std::string DefaultPreferencePath() {
    fs::path base;
    // A relative XDG_DATA_HOME such as "data" is passed over, as if unset. With HOME=/home/u the
    // result is then /home/u/.local/share/hideseek/prefs.sqlite; with neither variable usable, the
    // current folder is the base.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::current_path();
    return (base / "hideseek" / "prefs.sqlite").string();
}

}  // namespace engine
