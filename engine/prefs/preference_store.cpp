#include "engine/prefs/preference_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kKindInt = 0;
constexpr int kKindString = 1;
constexpr int kApplicationId = 0x48534B31;  // "HSK1": marks our files

int Exec(sqlite3* db, const char* sql, std::string& why) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) why = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return rc;
}

int QueryText(sqlite3* db, const char* sql, std::string& out, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr); rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return rc;
    }
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    } else {
        why = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return rc;
}

// Failures that come from where the file is (a full disk, no write permission, a
// lock held elsewhere), not from what is in it: the file is kept where it is.
bool IsPlaceProblem(int rc) {
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
            return true;
        case SQLITE_IOERR:
            return rc != SQLITE_IOERR_SHORT_READ;  // a short read is a cut-off file
        default:
            return false;
    }
}

// What a row holds, for messages: "text", "a number with a fraction", ...
std::string DescribeValue(int kind, int type) {
    if (kind != kKindInt && kind != kKindString) return "a value of unknown kind " + std::to_string(kind);
    const std::string held = type == SQLITE_INTEGER ? "a whole number"
                             : type == SQLITE_FLOAT  ? "a number with a fraction"
                             : type == SQLITE_TEXT   ? "text"
                             : type == SQLITE_BLOB   ? "raw bytes"
                                                     : "nothing";
    const bool asMarked = kind == kKindInt ? type == SQLITE_INTEGER : type == SQLITE_TEXT;
    return asMarked ? held : held + " marked as " + (kind == kKindInt ? "a whole number" : "text");
}

std::string ColumnText(sqlite3_stmt* st, int column) {
    const auto* t = sqlite3_column_text(st, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, column)))
             : std::string();
}

PreferenceStore* gInstalled = nullptr;

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    auto store = std::make_unique<PreferenceStore>(OpenKey{});
    std::string why;
    bool damaged = false;
    store->inMemory_ = true;
    store->path_ = ":memory:";
    if (!store->OpenFile(":memory:", false, why, damaged)) log::Error("preference store in memory failed: " + why);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const std::string& path) {
    auto store = std::make_unique<PreferenceStore>(OpenKey{});
    store->path_ = path;
    store->readOnly_ = true;
    store->writeWarned_ = true;  // nothing is ever written: no warning per change
    std::string why;
    bool damaged = false;
    if (store->OpenFile(path, true, why, damaged)) return store;
    log::Warning("saved data at " + path + " cannot be read (" + why + "); this run keeps its changes in memory only");
    store->OpenMemoryInstead();
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
    auto store = std::make_unique<PreferenceStore>(OpenKey{});
    store->path_ = path;
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);

    std::string why;
    bool damaged = false;
    if (store->OpenFile(path, false, why, damaged)) return store;
    store->Close();

    // The disk or the file refuses writes: what is saved is still worth reading.
    if (!damaged) {
        std::string readWhy;
        if (store->OpenFile(path, true, readWhy, damaged)) {
            store->readOnly_ = true;
            store->writeWarned_ = true;
            log::Warning("saved data at " + path + " cannot be written (" + why +
                         "); it is read as saved, and this run's changes are kept in memory only");
            return store;
        }
        store->Close();
        if (!damaged) {
            log::Warning("saved data cannot be kept at " + path + " (" + why + "); this run keeps it in memory only");
            store->OpenMemoryInstead();
            return store;
        }
        why = readWhy;
    }

    // Damaged or not ours: keep it for inspection, start afresh beside it.
    std::string aside;
    for (int n = 1; n < 1000; ++n) {
        aside = path + ".damaged-" + std::to_string(n);
        if (!fs::exists(aside, ec)) break;
    }
    fs::rename(path, aside, ec);
    if (ec) {
        log::Warning("saved data at " + path + " could not be used (" + why + ") nor moved aside (" + ec.message() +
                     "); this run keeps it in memory only");
        store->OpenMemoryInstead();
        return store;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
    store->setAside_ = aside;
    std::string again;
    if (store->OpenFile(path, false, again, damaged)) {
        log::Warning("saved data at " + path + " could not be used (" + why + "); it was moved to " + aside +
                     " and the game starts with fresh saved data");
        return store;
    }
    log::Warning("saved data at " + path + " could not be used (" + why + "); it was moved to " + aside +
                 ", and fresh saved data cannot be made there (" + again + "); this run keeps it in memory only");
    store->OpenMemoryInstead();
    return store;
}

bool PreferenceStore::OpenFile(const std::string& path, bool readOnly, std::string& why, bool& damaged) {
    damaged = false;
    // SQLite reads a file cut inside its last page as if the rest were zeros and
    // may find nothing wrong. The file is whole pages unless its log still holds
    // writes to replay into it.
    std::error_code sizeError, logError;
    const uintmax_t size = fs::file_size(path, sizeError);
    const uintmax_t logSize = fs::file_size(path + "-wal", logError);
    const bool wholePages = !sizeError && size > 0 && (logError || logSize == 0);
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_FULLMUTEX;
    if (const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        damaged = !IsPlaceProblem(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // Every failure below is about what the file holds unless SQLite says otherwise.
    const auto fail = [&](int rc) {
        damaged = !IsPlaceProblem(rc);
        return false;
    };

    std::string check;
    if (const int rc = QueryText(db_, "PRAGMA quick_check", check, why)) return fail(rc);
    if (check != "ok") {
        why = "damaged: " + check;
        damaged = true;
        return false;
    }
    if (wholePages) {
        std::string pageSize;
        if (const int rc = QueryText(db_, "PRAGMA page_size", pageSize, why)) return fail(rc);
        if (const uintmax_t page = std::strtoull(pageSize.c_str(), nullptr, 10); page == 0 || size % page != 0) {
            why = "damaged: it ends inside a page, at byte " + std::to_string(size);
            damaged = true;
            return false;
        }
    }
    std::string appId, tables;
    if (const int rc = QueryText(db_, "PRAGMA application_id", appId, why)) return fail(rc);
    // Ours: marked with our id, or brand new (nothing in it but maybe our table,
    // when an earlier first start was cut short).
    std::string others;
    if (const int rc = QueryText(db_, "SELECT count(*) FROM sqlite_master WHERE name <> 'prefs'", others, why))
        return fail(rc);
    if (appId != std::to_string(kApplicationId) && (appId != "0" || others != "0")) {
        why = "not a preference store of this game";
        damaged = true;
        return false;
    }
    if (const int rc = QueryText(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", tables, why))
        return fail(rc);
    if (!readOnly) {
        if (sqlite3_db_readonly(db_, "main") == 1) {  // SQLite opened it read-only: the file refuses writes
            why = "the file is read-only";
            return false;
        }
        // WAL with full sync: a write that returned survives a crash or a power cut.
        if (path != ":memory:")
            if (const int rc = Exec(db_, "PRAGMA journal_mode=WAL", why)) return fail(rc);
        if (const int rc = Exec(db_, "PRAGMA synchronous=FULL", why)) return fail(rc);
        // Only a new file is written to here: a full disk must not stop the reading of a store.
        if (tables == "0" || appId == "0") {
            if (const int rc = Exec(db_,
                                    "BEGIN IMMEDIATE;"
                                    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,"
                                    " kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
                                    "PRAGMA application_id=1213418289;"
                                    "COMMIT;",
                                    why)) {
                std::string ignored;
                Exec(db_, "ROLLBACK", ignored);
                return fail(rc);
            }
            tables = "1";
        }
    }
    if (tables == "0") return true;  // read-only and new: nothing saved yet, nothing to prepare
    std::string columns;
    if (const int rc = QueryText(db_, "SELECT group_concat(name) FROM pragma_table_info('prefs')", columns, why))
        return fail(rc);
    if (columns != "key,kind,value") {
        why = "unexpected layout of the prefs table";
        damaged = true;
        return false;
    }
    if (const int rc = Prepare(!readOnly)) {
        why = sqlite3_errmsg(db_);
        return fail(rc);
    }
    return true;
}

int PreferenceStore::Prepare(bool writable) {
    int rc = sqlite3_prepare_v2(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &select_, nullptr);
    if (rc != SQLITE_OK || !writable) return rc;
    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                            " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                            -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr);
}

void PreferenceStore::Close() {
    for (sqlite3_stmt** st : {&select_, &upsert_, &remove_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// No file at all: the values of this run live in the unsaved map, and every
// write says it was not saved.
void PreferenceStore::OpenMemoryInstead() {
    Close();
    inMemory_ = true;
    readOnly_ = true;
    writeWarned_ = true;
}

PreferenceStore::~PreferenceStore() {
    if (gInstalled == this) gInstalled = nullptr;
    // A last try for what the disk refused: there may be room by now.
    for (auto it = unsaved_.begin(); it != unsaved_.end() && Commit(it->first, it->second);) it = unsaved_.erase(it);
    Close();
}

void PreferenceStore::WarnAboutValue(std::string_view key, const std::string& message) const {
    if (warned_.insert(std::string(key)).second) log::Warning(message);
}

const PreferenceStore::Unsaved* PreferenceStore::FindUnsaved(std::string_view key) const {
    const auto it = unsaved_.find(key);
    return it == unsaved_.end() ? nullptr : &it->second;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    if (const Unsaved* u = FindUnsaved(key)) return u->has_value();
    if (!select_) return false;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(select_) == SQLITE_ROW;
    sqlite3_reset(select_);
    return found;
}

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
        const int type = sqlite3_column_type(row, 1);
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
    if (writeWarned_) return;
    writeWarned_ = true;
    log::Warning("saved data could not be written to " + path_ + " (" + why +
                 "); the game goes on with its values in memory and saves them when the disk takes writes again");
}

bool PreferenceStore::Commit(const std::string& key, const Unsaved& value) {
    sqlite3_stmt* st = value ? upsert_ : remove_;
    if (!st) return false;  // read-only: the warning came with the opening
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
    if (rc == SQLITE_DONE) return true;
    WarnWriteFailed(sqlite3_errmsg(db_));
    return false;
}

bool PreferenceStore::Change(std::string_view key, Unsaved value) {
    const std::string k(key);
    warned_.erase(k);  // a new value: a later fault in it is news
    if (!Commit(k, value)) {
        unsaved_[k] = std::move(value);
        return false;
    }
    unsaved_.erase(k);
    // The disk takes writes again: save what it refused before.
    for (auto it = unsaved_.begin(); it != unsaved_.end() && Commit(it->first, it->second);) it = unsaved_.erase(it);
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Entry e;
    e.key = key;
    e.isInt = true;
    e.intValue = value;
    return Change(key, std::move(e));
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Entry e;
    e.key = key;
    e.text = value;
    return Change(key, std::move(e));
}

bool PreferenceStore::DeleteKey(std::string_view key) { return Change(key, std::nullopt); }

bool PreferenceStore::DeleteAll() {
    std::string why;
    if (db_ && !readOnly_ && Exec(db_, "DELETE FROM prefs", why) == SQLITE_OK) {
        unsaved_.clear();
        warned_.clear();
        return true;
    }
    if (db_ && !readOnly_) WarnWriteFailed(why);
    for (const Entry& e : All()) unsaved_[e.key] = std::nullopt;
    return false;
}

bool PreferenceStore::LimitSize(int64_t bytes) {
    std::string pageSize, why;
    if (!db_ || QueryText(db_, "PRAGMA page_size", pageSize, why) != SQLITE_OK) return false;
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
            e.isInt = sqlite3_column_int(st, 1) == kKindInt;
            if (e.isInt)
                e.intValue = sqlite3_column_int64(st, 2);
            else
                e.text = ColumnText(st, 2);
            rows[e.key] = std::move(e);
        }
    }
    sqlite3_finalize(st);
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

std::string PreferenceStore::IntegrityReport() const {
    std::string out, why;
    if (!db_) return "not open";
    if (QueryText(db_, "PRAGMA integrity_check", out, why) != SQLITE_OK) return why;
    return out;
}

PreferenceStore& Preferences() {
    if (gInstalled) return *gInstalled;
    static std::unique_ptr<PreferenceStore> fallback = [] {
        log::Warning("no preference store was installed; saved data lives in memory for this run");
        return PreferenceStore::OpenInMemory();
    }();
    return *fallback;
}

void InstallPreferences(PreferenceStore* store) { gInstalled = store; }
PreferenceStore* InstalledPreferences() { return gInstalled; }

std::string DefaultPreferencePath() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::current_path();
    return (base / "hideseek" / "prefs.sqlite").string();
}

}  // namespace engine
