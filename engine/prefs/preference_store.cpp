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

bool Exec(sqlite3* db, const char* sql, std::string& why) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    why = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
    } else if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_finalize(st);
    return true;
}

PreferenceStore* gInstalled = nullptr;

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    auto store = std::make_unique<PreferenceStore>(OpenKey{});
    std::string why;
    store->inMemory_ = true;
    store->path_ = ":memory:";
    if (!store->OpenFile(":memory:", why)) log::Error("preference store in memory failed: " + why);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
    auto store = std::make_unique<PreferenceStore>(OpenKey{});
    store->path_ = path;
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);

    std::string why;
    if (store->OpenFile(path, why)) return store;

    // Damaged or not ours: keep it for inspection, start afresh beside it.
    store->Close();
    std::string aside;
    for (int n = 1; n < 1000; ++n) {
        aside = path + ".damaged-" + std::to_string(n);
        if (!fs::exists(aside, ec)) break;
    }
    fs::rename(path, aside, ec);
    if (!ec) {
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
        store->setAside_ = aside;
        log::Warning("saved data at " + path + " could not be used (" + why + "); it was moved to " + aside +
                     " and the game starts with fresh saved data");
        std::string again;
        if (store->OpenFile(path, again)) return store;
        why = again;
    }
    log::Warning("saved data cannot be kept at " + path + " (" + why + "); this run keeps it in memory only");
    store->Close();
    store->inMemory_ = true;
    std::string memoryWhy;
    store->OpenFile(":memory:", memoryWhy);
    return store;
}

bool PreferenceStore::OpenFile(const std::string& path, std::string& why) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    std::string check;
    if (!QueryText(db_, "PRAGMA quick_check", check, why)) return false;
    if (check != "ok") {
        why = "damaged: " + check;
        return false;
    }
    std::string appId;
    if (!QueryText(db_, "PRAGMA application_id", appId, why)) return false;
    // Ours: marked with our id, or brand new (nothing in it but maybe our table,
    // when an earlier first start was cut short).
    std::string others;
    if (!QueryText(db_, "SELECT count(*) FROM sqlite_master WHERE name <> 'prefs'", others, why)) return false;
    if (appId != std::to_string(kApplicationId) && (appId != "0" || others != "0")) {
        why = "not a preference store of this game";
        return false;
    }
    // WAL with full sync: a write that returned survives a crash or a power cut.
    if (path != ":memory:" && !Exec(db_, "PRAGMA journal_mode=WAL", why)) return false;
    if (!Exec(db_, "PRAGMA synchronous=FULL", why)) return false;
    if (!Exec(db_,
              "BEGIN IMMEDIATE;"
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,"
              " kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
              "PRAGMA application_id=1213418289;"
              "COMMIT;",
              why)) {
        std::string ignored;
        Exec(db_, "ROLLBACK", ignored);
        return false;
    }
    std::string columns;
    if (!QueryText(db_, "SELECT group_concat(name) FROM pragma_table_info('prefs')", columns, why)) return false;
    if (columns != "key,kind,value") {
        why = "unexpected layout of the prefs table";
        return false;
    }
    return Prepare() || (why = sqlite3_errmsg(db_), false);
}

bool PreferenceStore::Prepare() {
    return sqlite3_prepare_v2(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &select_, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(db_,
                              "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                              " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                              -1, &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr) == SQLITE_OK;
}

void PreferenceStore::Close() {
    for (sqlite3_stmt** st : {&select_, &upsert_, &remove_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

PreferenceStore::~PreferenceStore() {
    if (gInstalled == this) gInstalled = nullptr;
    Close();
}

void PreferenceStore::WarnOnce(const std::string& key, const std::string& message) const {
    if (warned_.insert(key).second) log::Warning(message);
}

bool PreferenceStore::HasKey(std::string_view key) const {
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
        WarnOnce(std::string(key), "saved value '" + std::string(key) + "' cannot be read (" + sqlite3_errmsg(db_) + ")");
    sqlite3_reset(select_);
}

std::optional<int32_t> PreferenceStore::GetInt(std::string_view key) const {
    std::optional<int32_t> result;
    ReadRow(key, [&](int kind, sqlite3_stmt* row) {
        const int64_t v = sqlite3_column_int64(row, 1);
        if (kind != kKindInt || sqlite3_column_type(row, 1) != SQLITE_INTEGER)
            WarnOnce(std::string(key), "saved value '" + std::string(key) + "' is not a whole number; the default is used");
        else if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            WarnOnce(std::string(key), "saved value '" + std::string(key) + "' is out of range; the default is used");
        else
            result = static_cast<int32_t>(v);
    });
    return result;
}

std::optional<std::string> PreferenceStore::GetString(std::string_view key) const {
    std::optional<std::string> result;
    ReadRow(key, [&](int kind, sqlite3_stmt* row) {
        if (kind != kKindString || sqlite3_column_type(row, 1) != SQLITE_TEXT) {
            WarnOnce(std::string(key), "saved value '" + std::string(key) + "' is not text; the default is used");
            return;
        }
        const auto* t = sqlite3_column_text(row, 1);
        result = std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(row, 1)));
    });
    return result;
}

bool PreferenceStore::Write(std::string_view key, int kind, const int64_t* intValue, const std::string_view* text) {
    if (!upsert_) return false;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, kind);
    if (intValue)
        sqlite3_bind_int64(upsert_, 3, *intValue);
    else
        sqlite3_bind_text(upsert_, 3, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) {
        if (!writeFailing_)
            log::Warning("saved data could not be written to " + path_ + " (" + sqlite3_errmsg(db_) +
                         "); the game goes on, later changes may be lost");
        writeFailing_ = true;
        return false;
    }
    writeFailing_ = false;
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
    const int64_t v = value;
    return Write(key, kKindInt, &v, nullptr);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, kKindString, nullptr, &value);
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    if (!remove_) return false;
    sqlite3_reset(remove_);
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(remove_) == SQLITE_DONE;
    sqlite3_reset(remove_);
    return ok;
}

bool PreferenceStore::DeleteAll() {
    std::string why;
    return db_ && Exec(db_, "DELETE FROM prefs", why);
}

std::vector<PreferenceStore::Entry> PreferenceStore::All() const {
    std::vector<Entry> entries;
    if (!db_) return entries;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &st, nullptr) != SQLITE_OK)
        return entries;
    while (sqlite3_step(st) == SQLITE_ROW) {
        Entry e;
        e.key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        e.isInt = sqlite3_column_int(st, 1) == kKindInt;
        if (e.isInt) {
            e.intValue = sqlite3_column_int64(st, 2);
        } else {
            const auto* t = sqlite3_column_text(st, 2);
            e.text = t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, 2)))
                       : std::string();
        }
        entries.push_back(std::move(e));
    }
    sqlite3_finalize(st);
    return entries;
}

std::string PreferenceStore::IntegrityReport() const {
    std::string out, why;
    if (!db_) return "not open";
    if (!QueryText(db_, "PRAGMA integrity_check", out, why)) return why;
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
