// Opening the preference store. Nothing is written to a file until it has been
// judged ours and sound on a copy in memory: a damaged file is set aside as it
// is, another program's file is left alone, a log that is not the file's own is
// set aside with the file, and a file that may not be written is read as saved.

#include <filesystem>
#include <utility>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/store_file_local.h"

namespace engine {

namespace fs = std::filesystem;
using store_file::Judgement;

namespace {

// A copy in memory of the store as saved, and what it is.
struct Look {
    sqlite3* snapshot = nullptr;
    int rc = SQLITE_OK;  // SQLITE_OK, or why it could not be read
    std::string why;
    Judgement judgement;

    Look() = default;
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;
    ~Look() { sqlite3_close_v2(snapshot); }
    sqlite3* Take() { return std::exchange(snapshot, nullptr); }
    // The disk or the system kept it from being read; what is in it is not known.
    bool Unreadable() const { return rc != SQLITE_OK && store_file::IsPlaceProblem(rc); }
};

void LookAt(const std::string& path, bool fileAlone, Look& look) {
    look.rc = store_file::ReadSnapshot(path, fileAlone, look.snapshot, look.why);
    if (look.rc == SQLITE_OK)
        look.judgement = store_file::Judge(look.snapshot, path, !fileAlone && !store_file::LogOf(path).empty());
    else
        look.judgement = {Judgement::Damaged, "damaged: " + look.why};
}

// A log beside the file that is not its own: with it the file is damaged or
// someone else's, without it the file is ours. Then `alone` is the file alone.
bool LogIsStray(const std::string& path, const Look& withLog, Look& alone) {
    if (store_file::LogOf(path).empty() || withLog.Unreadable() || withLog.judgement.kind == Judgement::Ours)
        return false;
    LookAt(path, true, alone);
    return alone.rc == SQLITE_OK && alone.judgement.kind == Judgement::Ours && alone.judgement.stamped;
}

bool NothingSaved(const std::string& path) {
    std::error_code ec;
    return !fs::exists(path, ec) || (fs::file_size(path, ec) == 0 && store_file::LogOf(path).empty());
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    auto store = std::make_unique<PreferenceStore>(OpenKey{});
    store->inMemory_ = true;
    store->path_ = ":memory:";
    std::string why;
    if (!store->OpenForWriting(":memory:", true, why)) log::Error("preference store in memory failed: " + why);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
    auto store = std::make_unique<PreferenceStore>(OpenKey{});
    store->path_ = path;
    const auto keepInMemory = [&](const std::string& message) {
        log::Warning(message);
        store->OpenMemoryInstead();
        return std::move(store);
    };
    // The file is there, and this run cannot use it.
    const auto giveUp = [&](const std::string& message) {
        store->unusable_ = true;
        return keepInMemory(message);
    };
    // Not ours to touch: never written, renamed or moved.
    const auto leaveAlone = [&](const std::string& why) {
        return giveUp("saved data at " + path + " cannot be used (" + why +
                      "); it is left as it is, and this run keeps saved data in memory only");
    };
    if (const std::string what = store_file::NotAFile(path); !what.empty()) return leaveAlone(what);
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);

    std::string why;
    if (NothingSaved(path)) {  // an empty file is what a first start cut short leaves
        if (store->OpenForWriting(path, true, why)) return store;
        return keepInMemory("saved data cannot be kept at " + path + " (" + why + "); this run keeps it in memory only");
    }

    Look look;
    LookAt(path, false, look);
    if (look.Unreadable())
        return giveUp("saved data at " + path + " cannot be read (" + look.why +
                      "); this run keeps saved data in memory only");
    if (Look alone; LogIsStray(path, look, alone)) {
        const std::string log = store_file::LogOf(path), aside = store_file::AsidePath(path);
        const std::string stray = "saved data at " + path + " has a log (" + log + ") that does not belong to it (" +
                                  look.judgement.why + ")";
        if (!store_file::SetAside(path, aside, true, why)) {
            log::Warning(stray + " and that cannot be moved aside (" + why +
                         "); it is read without that log, and this run's changes are kept in memory only");
            store->UseSnapshot(alone.Take());
            return store;
        }
        store->setAside_ = aside;
        log::Warning(stray + "; the file and its log were moved to " + aside +
                     " as they were, and the game goes on with the file without that log");
        std::swap(look.snapshot, alone.snapshot);
        look.judgement = alone.judgement;
    }
    if (look.judgement.kind == Judgement::NotOurs) return leaveAlone(look.judgement.why);
    if (look.judgement.kind == Judgement::Damaged) {
        // Kept for inspection, exactly as it is; the game starts afresh beside it.
        const std::string aside = store_file::AsidePath(path);
        const std::string what = "saved data at " + path + " could not be used (" + look.judgement.why + ")";
        if (!store_file::SetAside(path, aside, false, why))
            return giveUp(what + " nor moved aside (" + why + "); this run keeps it in memory only");
        store->setAside_ = aside;
        if (!store->OpenForWriting(path, true, why))
            return keepInMemory(what + "; it was moved to " + aside + ", and fresh saved data cannot be made there (" +
                                why + "); this run keeps it in memory only");
        log::Warning(what + "; it was moved to " + aside + " and the game starts with fresh saved data");
        return store;
    }

    // Ours and sound.
    if (store->OpenForWriting(path, look.judgement.fresh, why)) return store;
    log::Warning("saved data at " + path + " cannot be written (" + why +
                 "); it is read as saved, and this run's changes are kept in memory only");
    store->UseSnapshot(look.Take());
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const std::string& path) {
    auto store = std::make_unique<PreferenceStore>(OpenKey{});
    store->path_ = path;
    store->readOnly_ = true;
    store->writeWarned_ = true;  // nothing is ever written: no warning per change
    const auto unusable = [&](const std::string& why, const std::string& theGame = "") {
        log::Warning("saved data at " + path + " cannot be used (" + why + "); it is left as it is" +
                     (theGame.empty() ? "" : " (" + theGame + ")"));
        store->unusable_ = true;
        store->OpenMemoryInstead();
        return std::move(store);
    };
    if (const std::string what = store_file::NotAFile(path); !what.empty()) return unusable(what);
    if (NothingSaved(path)) {
        store->OpenMemoryInstead();
        return store;
    }
    Look look;
    LookAt(path, false, look);
    if (look.Unreadable()) return unusable("it cannot be read: " + look.why);
    if (Look alone; LogIsStray(path, look, alone)) {
        log::Warning("saved data at " + path + " has a log (" + store_file::LogOf(path) +
                     ") that does not belong to it (" + look.judgement.why +
                     "); it is read without that log, as the game reads it once it has moved the two aside");
        store->UseSnapshot(alone.Take());
        return store;
    }
    if (look.judgement.kind == Judgement::NotOurs)
        return unusable(look.judgement.why, "the game leaves it alone too, and keeps saved data in memory");
    if (look.judgement.kind == Judgement::Damaged)
        return unusable(look.judgement.why, "the game moves it aside and starts with fresh saved data");
    store->UseSnapshot(look.Take());
    return store;
}

bool PreferenceStore::OpenForWriting(const std::string& path, bool fresh, std::string& why) {
    Close();
    const int flags = SQLITE_OPEN_READWRITE | (fresh ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    why.clear();
    const auto fail = [&] {
        if (why.empty()) why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        Close();
        return false;
    };
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) return fail();
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_db_readonly(db_, "main") == 1) {  // SQLite opened it read-only: the file refuses writes
        why = "the file is read-only";
        return fail();
    }
    // WAL with full sync: a write that returned survives a crash or a power cut.
    if (path != ":memory:")
        if (store_file::Exec(db_, "PRAGMA journal_mode=WAL", why) != SQLITE_OK) return fail();
    if (store_file::Exec(db_, "PRAGMA synchronous=FULL", why) != SQLITE_OK) return fail();
    // Only a new file is written to here: a full disk must not stop the reading of a store.
    if (fresh) {
        const std::string stamp = "BEGIN IMMEDIATE;"
                                  "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,"
                                  " kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
                                  "PRAGMA application_id=" +
                                  std::to_string(store_file::kApplicationId) + ";COMMIT;";
        if (store_file::Exec(db_, stamp.c_str(), why) != SQLITE_OK) {
            std::string ignored;
            store_file::Exec(db_, "ROLLBACK", ignored);
            return fail();
        }
    }
    if (Prepare(true) != SQLITE_OK) return fail();
    return true;
}

// Reads the copy in memory of a file that may not be written: the run's changes
// stay in memory, and every write says it was not saved.
void PreferenceStore::UseSnapshot(sqlite3* snapshot) {
    Close();
    db_ = snapshot;
    readOnly_ = true;
    writeWarned_ = true;
    if (Prepare(false) != SQLITE_OK) Close();  // no table yet: nothing saved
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

}  // namespace engine
