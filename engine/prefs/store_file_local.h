#pragma once
// Inside the preference store: looking at a store file before anything may write
// to it. Whether a file is ours and sound is judged on a copy in memory, read
// without writing or creating anything beside the file, so that a file that is
// damaged, someone else's, or paired with a log (-wal) that is not its own is
// never changed by the looking.

#include <string>

#include <sqlite3.h>

namespace engine::store_file {

constexpr int kApplicationId = 0x48534B31;  // "HSK1": marks our files

// "" when `path` and its logs are regular files or absent; else what stands
// there instead: "it is a FIFO, not a file", "its -wal is a folder, not a file".
std::string NotAFile(const std::string& path);

// The log beside the file (-wal or -journal) that still holds something, or "".
std::string LogOf(const std::string& path);

// A copy in memory of the store as saved: the file and what its log adds, or the
// file alone. The log is read from a private copy of the two. SQLITE_OK, or the
// failure with `why`.
int ReadSnapshot(const std::string& path, bool fileAlone, sqlite3*& memory, std::string& why);

struct Judgement {
    enum Kind { Ours, NotOurs, Damaged } kind = Damaged;
    std::string why;     // for NotOurs and Damaged
    bool stamped = false;  // carries our application id
    bool fresh = false;    // ours, with nothing made in it yet: no table, or no id
};

// What the snapshot of `path` is. `withLog`: the snapshot holds what a log added,
// so the file's own size says nothing about cut pages.
Judgement Judge(sqlite3* snapshot, const std::string& path, bool withLog);

// The first free "<path>.damaged-N".
std::string AsidePath(const std::string& path);

// Moves (or, with `copyFile`, copies) the file and moves its logs to `aside`, as
// they are. False with `why` when that cannot be done; whatever was moved is then
// moved back.
bool SetAside(const std::string& path, const std::string& aside, bool copyFile, std::string& why);

// Failures that come from where the file is (a full disk, no write permission, a
// lock held elsewhere), not from what is in it.
bool IsPlaceProblem(int rc);

int Exec(sqlite3* db, const char* sql, std::string& why);
int QueryText(sqlite3* db, const char* sql, std::string& out, std::string& why);

}  // namespace engine::store_file
