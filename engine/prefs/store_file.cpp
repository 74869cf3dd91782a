#include "engine/prefs/store_file_local.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <cctype>
#include <fstream>
#include <vector>

namespace engine::store_file {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogs[] = {"-wal", "-shm", "-journal"};

std::string KindName(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block: return "a block device";
        case fs::file_type::character: return "a character device";
        default: return "not a regular file";
    }
}

// An SQLite URI for `path` with `query`: every byte but the plain ones escaped,
// so that a '?' or '#' in a folder name stays part of the path.
std::string Uri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?" + query;
}

int Open(const std::string& name, int flags, sqlite3*& db, std::string& why) {
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) why = db ? sqlite3_errmsg(db) : "cannot open";
    if (db) sqlite3_extended_result_codes(db, 1);
    return rc;
}

// Copies every page of `source` into a new database in memory.
int CopyToMemory(sqlite3* source, sqlite3*& memory, std::string& why) {
    if (const int rc = Open(":memory:", SQLITE_OPEN_READWRITE, memory, why)) return rc;
    sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main");
    if (!backup) {
        why = sqlite3_errmsg(memory);
        return sqlite3_errcode(memory);
    }
    sqlite3_backup_step(backup, -1);
    const int rc = sqlite3_backup_finish(backup);
    if (rc != SQLITE_OK) why = sqlite3_errmsg(memory);
    return rc;
}

// Reads `name` (a path or URI) with `flags` into memory.
int Snapshot(const std::string& name, int flags, sqlite3*& memory, std::string& why) {
    sqlite3* source = nullptr;
    int rc = Open(name, flags, source, why);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(source, 2000);
        rc = CopyToMemory(source, memory, why);
    }
    sqlite3_close_v2(source);
    return rc;
}

// The file and its logs copied into a private folder, read there, and the folder
// removed: SQLite may replay and rebuild the copies as it likes.
int SnapshotOfACopy(const std::string& path, sqlite3*& memory, std::string& why) {
    std::string folder = (fs::temp_directory_path() / "hideseek-prefs-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        why = "no private folder to read its log in";
        return SQLITE_CANTOPEN;
    }
    const std::string copy = folder + "/prefs.sqlite";
    std::error_code ec;
    fs::copy_file(path, copy, ec);
    for (const char* log : {"-wal", "-journal"})
        if (!ec && fs::exists(path + log)) fs::copy_file(path + log, copy + log, ec);
    int rc = SQLITE_CANTOPEN;
    if (ec)
        why = "its log cannot be copied to read it (" + ec.message() + ")";
    else
        rc = Snapshot(copy, SQLITE_OPEN_READWRITE, memory, why);
    fs::remove_all(folder, ec);
    return rc;
}

}  // namespace

std::string NotAFile(const std::string& path) {
    for (const std::string& file : {path, path + "-wal", path + "-shm", path + "-journal"}) {
        std::error_code ec;
        const fs::file_status status = fs::status(file, ec);
        if (ec || status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular) continue;
        return (file == path ? "it is " : "its " + file.substr(path.size()) + " is ") + KindName(status.type()) +
               ", not a file";
    }
    return "";
}

std::string LogOf(const std::string& path) {
    for (const char* log : {"-wal", "-journal"}) {
        std::error_code ec;
        if (fs::file_size(path + log, ec) > 0 && !ec) return path + log;
    }
    return "";
}

int ReadSnapshot(const std::string& path, bool fileAlone, sqlite3*& memory, std::string& why) {
    memory = nullptr;
    int rc;
    if (fileAlone || LogOf(path).empty()) {
        // Immutable: SQLite neither locks nor looks for a log, and makes nothing beside the file.
        rc = Snapshot(Uri(path, "immutable=1"), SQLITE_OPEN_READONLY, memory, why);
    } else {
        rc = SnapshotOfACopy(path, memory, why);
        // No room for a copy: read it in place (SQLite may need to make the log's index there).
        if (rc != SQLITE_OK && IsPlaceProblem(rc)) {
            sqlite3_close_v2(memory);
            memory = nullptr;
            rc = Snapshot(Uri(path, "mode=ro"), SQLITE_OPEN_READONLY, memory, why);
        }
    }
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(memory);
        memory = nullptr;
    }
    return rc;
}

Judgement Judge(sqlite3* snapshot, const std::string& path, bool withLog) {
    Judgement j;
    const auto damaged = [&](std::string why) {
        j.kind = Judgement::Damaged;
        j.why = std::move(why);
        return j;
    };
    std::string objects, appId, others, columns, why;
    if (QueryText(snapshot, "SELECT count(*) FROM sqlite_master", objects, why)) return damaged(why);
    if (QueryText(snapshot, "PRAGMA application_id", appId, why) ||
        QueryText(snapshot,
                  "SELECT group_concat(name, ', ') FROM (SELECT name FROM sqlite_master WHERE type = 'table'"
                  " AND name <> 'prefs' ORDER BY name)",
                  others, why) ||
        QueryText(snapshot, "SELECT group_concat(name, ', ') FROM pragma_table_info('prefs')", columns, why))
        return damaged(why);

    // Ours: marked with our id, or brand new (nothing in it but maybe our table,
    // when an earlier first start was cut short). Anything else belongs to
    // another program, however it reads.
    j.stamped = appId == std::to_string(kApplicationId);
    if (!j.stamped) {
        j.kind = Judgement::NotOurs;
        if (appId != "0") {
            j.why = "another program's database, application id " + appId;
            return j;
        }
        if (!others.empty()) {
            j.why = "another program's database, with the tables " + others;
            return j;
        }
        if (!columns.empty() && columns != "key, kind, value") {
            j.why = "another program's database, with a prefs table of its own (" + columns + ")";
            return j;
        }
    }

    // The file format versions of the header: 1 or 2. SQLite opens a file with a
    // higher write version read-only, which would stop every save for good.
    char header[20] = {};
    std::ifstream(path, std::ios::binary).read(header, sizeof header);
    for (const int at : {18, 19})
        if (header[at] != 1 && header[at] != 2)
            return damaged("damaged: its header gives the file format version " + std::to_string(header[at]) +
                           " at byte " + std::to_string(at) + ", where SQLite writes 1 or 2");

    std::string check;
    if (QueryText(snapshot, "PRAGMA quick_check", check, why)) return damaged(why);
    if (check != "ok") return damaged("damaged: " + check);
    // SQLite reads a file cut inside its last page as if the rest were zeros and
    // may find nothing wrong. The file is whole pages unless a log adds to it.
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    std::string pageSize;
    if (!withLog && !ec && !QueryText(snapshot, "PRAGMA page_size", pageSize, why)) {
        const uintmax_t page = std::strtoull(pageSize.c_str(), nullptr, 10);
        if (page == 0 || size % page != 0)
            return damaged("damaged: it ends inside a page, at byte " + std::to_string(size));
    }
    if (j.stamped && columns != "key, kind, value" && !columns.empty())
        return damaged("unexpected layout of the prefs table");
    j.kind = Judgement::Ours;
    j.fresh = !j.stamped || columns.empty();
    return j;
}

std::string AsidePath(const std::string& path) {
    std::string aside;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        aside = path + ".damaged-" + std::to_string(n);
        if (!fs::exists(aside, ec)) break;
    }
    return aside;
}

bool SetAside(const std::string& path, const std::string& aside, bool copyFile, std::string& why) {
    std::error_code ec;
    if (copyFile)
        fs::copy_file(path, aside, ec);
    else
        fs::rename(path, aside, ec);
    std::vector<const char*> moved;
    for (const char* log : kLogs) {
        if (ec) break;
        if (!fs::exists(path + log)) continue;
        fs::rename(path + log, aside + log, ec);
        if (!ec) moved.push_back(log);
    }
    if (!ec) return true;
    why = ec.message();
    std::error_code ignored;
    for (const char* log : moved) fs::rename(aside + log, path + log, ignored);
    if (copyFile)
        fs::remove(aside, ignored);
    else
        fs::rename(aside, path, ignored);
    return false;
}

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

}  // namespace engine::store_file
