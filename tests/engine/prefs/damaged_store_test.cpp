// The preference store on a damaged file, a full disk and a file it may not
// write: the game goes on, says so once, and loses nothing that was saved.

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "tests/support/folder_contents.h"

namespace {

namespace fs = std::filesystem;

// Each comparison adds 1 for a warning and 0 for a line of another level. The tests call this
// again on the same capture after further writes, which shows whether those writes added a
// warning.
int Warnings(const engine::LogCapture& logs) {
    int n = 0;
    for (const auto& l : logs.Lines()) n += l.level == engine::LogLevel::Warning;
    return n;
}

class DamagedStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetStderrEnabled(false);
        dir = fs::path(::testing::TempDir()) / ("damaged-store-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The number after ".damaged-" depends on which names are already taken, so a folder left
        // by an earlier run would shift the names the tests expect.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.sqlite").string();
    }
    void TearDown() override {
        // The kernel refuses to delete an immutable file even for root, so the flag has to come
        // off before the folder can be removed. Where the file is missing or was never flagged,
        // the call changes nothing and its result does not matter.
        SetImmutable(path, false);
        fs::remove_all(dir);
    }

    // The store as the game leaves it: its four keys, closed cleanly.
    void SaveAsTheGame() {
        // The store lives only as long as this function. Its destructor closes the file, so
        // callers can copy, damage or reopen it right away.
        auto store = engine::PreferenceStore::Open(path);
        ASSERT_TRUE(store->SetInt("COIN", 1234));
        ASSERT_TRUE(store->SetInt("LEVEL", 2));
        ASSERT_TRUE(store->SetString("SETTING_VALUE", R"({"SizeJoystick":0.5,"IsSoundOn":false,"IsMusicOn":true})"));
        ASSERT_TRUE(store->SetString("SHOP_VALUE", R"({"EquipedID":1,"ListShopItemSaveData":[{"ID":0,"Type":0},)"
                                                   R"({"ID":1,"Type":0},{"ID":2,"Type":1}]})"));
    }
    static void ExpectSavedAsTheGame(const engine::PreferenceStore& store) {
        EXPECT_EQ(store.GetInt("COIN"), 1234);
        EXPECT_EQ(store.GetInt("LEVEL"), 2);
        // The first 20 characters run up to and including the comma after 0.5, enough to tell the
        // saved settings from "{}" or a run of x, which the tests write over them. An absent key
        // becomes "" and fails the comparison without throwing.
        EXPECT_EQ(store.GetString("SETTING_VALUE").value_or("").substr(0, 20), R"({"SizeJoystick":0.5,)");
        EXPECT_TRUE(store.HasKey("SHOP_VALUE"));
    }

    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison in the calling test.
    std::string ReadFile(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary: it truncates the old file and is flushed and closed at the end of
    // the statement, so the bytes are on disk before a store opens them.
    void WriteFile(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }

    // The file as even root may not write it; false where the file system cannot.
    static bool SetImmutable(const std::string& file, bool on) {
        // Read-only access is enough to change the flags, and it is the only kind an immutable
        // file still grants, so the same call can also take the flag off again.
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        // The present flags are read first so that the others survive the change. If that read
        // fails, the && below skips the write, which would otherwise set flags built from 0.
        // Changing this flag also takes a privilege, so an ordinary user gets false here.
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }

    // The store as the game leaves it when it is killed: its values still in the
    // log (-wal) beside the file, with the log's index (-shm).
    void SaveAndGetKilled() {
        const pid_t child = ::fork();
        if (child == 0) {
            auto store = engine::PreferenceStore::Open(path).release();  // never closed
            SaveValues(*store);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    }
    static void SaveValues(engine::PreferenceStore& store) {
        store.SetInt("COIN", 1234);
        store.SetInt("LEVEL", 2);
        store.SetString("SETTING_VALUE", R"({"SizeJoystick":0.5,"IsSoundOn":false,"IsMusicOn":true})");
        store.SetString("SHOP_VALUE", R"({"EquipedID":1,"ListShopItemSaveData":[{"ID":0,"Type":0},)"
                                      R"({"ID":1,"Type":0},{"ID":2,"Type":1}]})");
    }
    std::map<std::string, std::string> Folder(const fs::path& folder) const { return test::FolderContents(folder); }
    // Root may write anything: a player is another user, in no group of root's.
    static bool BecomeNobody() {
        return ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
               ::setresuid(65534, 65534, 65534) == 0;
    }

    fs::path dir;
    std::string path;
};

// ---- a damaged file ----

TEST_F(DamagedStoreTest, ACutOrOverwrittenFileIsSetAsideWithOneWarningAndTheNextStartIsFresh) {
    SaveAsTheGame();
    ASSERT_FALSE(fs::exists(path + "-wal")) << "a clean close leaves everything in the file";
    const std::string whole = ReadFile(path);
    ASSERT_GE(whole.size(), 8192u);  // two pages at least: cuts inside the second one too
    const size_t page = 4096;

    struct Case {
        std::string what;
        std::string bytes;
    };
    std::vector<Case> cases;
    for (size_t cut : {size_t{1}, size_t{16}, size_t{50}, size_t{99}, size_t{100}, size_t{101}, page / 2, page - 1,
                       page, page + 1, page + 8, page + page / 2, whole.size() - 1})
        cases.push_back({"cut at byte " + std::to_string(cut), whole.substr(0, cut)});
    std::mt19937 rng(7);
    std::string noise(whole.size(), '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    cases.push_back({"random bytes", noise});
    cases.push_back({"zeros", std::string(whole.size(), '\0')});
    cases.push_back({"the header, then random bytes", whole.substr(0, 100) + noise.substr(100)});
    cases.push_back({"the first page, then random bytes", whole.substr(0, page) + noise.substr(page)});
    cases.push_back({"a text file", "COIN=1234\nLEVEL=2\n"});
    // The header's file format versions: a write version above 2 made SQLite open the
    // file read-only, and the game never saved again, told the file was read-only.
    for (const size_t at : {size_t{18}, size_t{19}}) {
        std::string newer = whole;
        newer[at] = 3;
        cases.push_back({"header byte " + std::to_string(at) + " is 3", newer});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteFile(c.bytes);
        {
            engine::LogCapture logs;
            auto store = engine::PreferenceStore::Open(path);
            EXPECT_EQ(Warnings(logs), 1);
            EXPECT_TRUE(logs.ContainsPart("saved data at " + path + " could not be used ("));
            EXPECT_TRUE(logs.ContainsPart("it was moved to " + path + ".damaged-1"));
            EXPECT_EQ(store->SetAsidePath(), path + ".damaged-1");
            EXPECT_TRUE(ReadFile(path + ".damaged-1") == c.bytes) << "kept as it was";
            EXPECT_FALSE(store->InMemory());
            EXPECT_FALSE(store->ReadOnly());
            EXPECT_TRUE(store->All().empty()) << "the defaults";
            EXPECT_TRUE(store->SetInt("COIN", 5));
        }
        engine::LogCapture logs;
        auto next = engine::PreferenceStore::Open(path);
        EXPECT_TRUE(logs.Lines().empty());
        EXPECT_TRUE(next->SetAsidePath().empty());
        EXPECT_EQ(next->GetInt("COIN"), 5);
        EXPECT_EQ(next->IntegrityReport(), "ok");
    }
}

TEST_F(DamagedStoreTest, EachDamagedFileGetsItsOwnPlaceAside) {
    for (int round = 1; round <= 3; ++round) {
        WriteFile("damaged " + std::to_string(round) + std::string(200, '#'));
        // The store is destroyed at the end of each round, before the next round writes new damage
        // to the same path. Round 2 finds ".damaged-1" in place and must get ".damaged-2".
        auto store = engine::PreferenceStore::Open(path);
        EXPECT_EQ(store->SetAsidePath(), path + ".damaged-" + std::to_string(round));
    }
    EXPECT_EQ(ReadFile(path + ".damaged-1").substr(0, 9), "damaged 1");
    EXPECT_EQ(ReadFile(path + ".damaged-3").substr(0, 9), "damaged 3");
}

// A log (-wal) of another database beside the store, left there by a copy or a
// restore: SQLite would take its pages for the store's own. It is set aside with
// the file exactly as they were, and the game goes on with the file alone.
TEST_F(DamagedStoreTest, AStrayLogIsSetAsideWithTheFileAsTheyWereAndTheFileIsReadWithoutIt) {
    SaveAsTheGame();
    const std::string saved = ReadFile(path);
    const std::string other = (dir / "other.db").string();
    {
        const pid_t child = ::fork();
        if (child == 0) {  // another program's database, killed with its log
            sqlite3* db = nullptr;
            sqlite3_open(other.c_str(), &db);
            sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA application_id=7; CREATE TABLE notes(t);"
                             "INSERT INTO notes VALUES ('not the player''s');", nullptr, nullptr, nullptr);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    const std::string strayLog = ReadFile(other + "-wal");
    ASSERT_GT(strayLog.size(), 0u);
    fs::copy_file(other + "-wal", path + "-wal");

    engine::LogCapture logs;
    auto store = engine::PreferenceStore::Open(path);
    EXPECT_EQ(Warnings(logs), 1);
    EXPECT_TRUE(logs.ContainsPart("saved data at " + path + " has a log (" + path + "-wal) that does not belong to it"))
        << (logs.Lines().empty() ? "" : logs.Lines()[0].text);
    EXPECT_TRUE(ReadFile(path + ".damaged-1") == saved) << "the file set aside as it was";
    EXPECT_TRUE(ReadFile(path + ".damaged-1-wal") == strayLog) << "with the log beside it";
    EXPECT_FALSE(store->ReadOnly());
    ExpectSavedAsTheGame(*store);
    EXPECT_TRUE(ReadFile(path) == saved) << "opening wrote nothing into the player's file";
    EXPECT_TRUE(store->SetInt("COIN", 77));
    store.reset();
    EXPECT_EQ(engine::PreferenceStore::Open(path)->GetInt("COIN"), 77);
}

// What is not the game's own file is never written, renamed or moved: another
// program's database, a FIFO, a folder. The game says so at once and keeps this
// run's saved data in memory.
TEST_F(DamagedStoreTest, WhatIsNotOursIsLeftAsItIsAndTheRunKeepsItsDataInMemory) {
    const auto database = [](const std::string& sql) {
        return [sql](const std::string& p) {
            sqlite3* db = nullptr;
            sqlite3_open(p.c_str(), &db);
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
        };
    };
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"a database with another application id",
         database("PRAGMA application_id=7; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                  " value NOT NULL) WITHOUT ROWID; INSERT INTO prefs VALUES ('COIN', 0, 5);"),
         "another program's database, application id 7"},
        {"a database without an application id and with tables of its own",
         database("CREATE TABLE notes(t); INSERT INTO notes VALUES ('mine');"),
         "another program's database, with the tables notes"},
        {"a database without an application id, its prefs table of another layout",
         database("CREATE TABLE prefs(name, setting); INSERT INTO prefs VALUES ('volume', 3);"),
         "another program's database, with a prefs table of its own (name, setting)"},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "it is a FIFO, not a file"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(path);
        const auto before = Folder(dir);
        // In a child with an alarm: opening a FIFO used to wait forever.
        EXPECT_EXIT(
            {
                ::alarm(10);
                engine::LogCapture logs;
                auto store = engine::PreferenceStore::Open(path);
                const bool ok = Warnings(logs) == 1 &&
                                logs.ContainsPart("saved data at " + path + " cannot be used (" + c.says +
                                                  "); it is left as it is, and this run keeps saved data in memory only") &&
                                store->InMemory() && !store->HasKey("COIN") && !store->SetInt("COIN", 9999) &&
                                store->GetInt("COIN") == 9999;
                for (const auto& l : logs.Lines()) std::fprintf(stderr, "%s\n", l.text.c_str());
                std::fprintf(stderr, ok ? "as expected\n" : "not as expected\n");
                ::_exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "as expected");
        EXPECT_EQ(Folder(dir), before) << "nothing written, renamed, moved or made beside it";
    }
}

// ---- a file that may not be written ----

TEST_F(DamagedStoreTest, AStoreThatCannotBeWrittenIsReadAndKeepsTheRunsChangesInMemory) {
    SaveAsTheGame();
    const std::string before = ReadFile(path);
    struct Case {
        const char* what;
        // Opening is a function because the second case has to flag the file first. A null result
        // means the flag could not be set and the case is skipped.
        std::function<std::unique_ptr<engine::PreferenceStore>(const std::string&)> open;
        int warnings;  // at opening
    };
    const Case cases[] = {
        {"opened read-only", [](const std::string& p) { return engine::PreferenceStore::OpenReadOnly(p); }, 0},
        {"an immutable file",
         [](const std::string& p) {
             if (!SetImmutable(p, true)) return std::unique_ptr<engine::PreferenceStore>();
             return engine::PreferenceStore::Open(p);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture logs;
        auto store = c.open(path);
        if (!store) {
            // Printed by hand because GTEST_SKIP would leave the whole test, while here only this
            // case is passed over.
            std::printf("[ SKIPPED  ] %s: this file system keeps no immutable flag\n", c.what);
            continue;
        }
        EXPECT_EQ(Warnings(logs), c.warnings);
        if (c.warnings) {
            EXPECT_TRUE(logs.ContainsPart("saved data at " + path + " cannot be written ("));
        }
        EXPECT_TRUE(store->ReadOnly());
        EXPECT_TRUE(store->SetAsidePath().empty()) << "a file that cannot be written is not damaged";
        ExpectSavedAsTheGame(*store);
        // The game plays on with its new values, told they are not saved.
        EXPECT_FALSE(store->SetInt("COIN", 34));
        EXPECT_FALSE(store->SetString("SETTING_VALUE", "{}"));
        EXPECT_FALSE(store->DeleteKey("LEVEL"));
        EXPECT_EQ(store->GetInt("COIN"), 34);
        EXPECT_EQ(store->GetString("SETTING_VALUE"), "{}");
        EXPECT_FALSE(store->HasKey("LEVEL"));
        // Four keys were saved and LEVEL is gone, which leaves COIN, SETTING_VALUE and SHOP_VALUE.
        EXPECT_EQ(store->All().size(), 3u);
        // Also 3, but of other things: the new COIN, the new SETTING_VALUE and the deletion of
        // LEVEL. A deletion that could not be saved counts as an unsaved change.
        EXPECT_EQ(store->UnsavedCount(), 3u);
        EXPECT_EQ(Warnings(logs), c.warnings) << "no warning per write";
        // The store is closed before the file is compared, so a write made while closing would be
        // noticed too. The flag must then come off before the ordinary opening below.
        store.reset();
        SetImmutable(path, false);
        EXPECT_TRUE(ReadFile(path) == before) << "the file is untouched";
        ExpectSavedAsTheGame(*engine::PreferenceStore::Open(path));
    }
}

TEST_F(DamagedStoreTest, NoPlaceForAFileKeepsTheRunsValuesInMemoryWithOneWarning) {
    // No folder can be created below a regular file, not even by root, so this place fails
    // whatever rights the tests run with.
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    engine::LogCapture logs;
    auto store = engine::PreferenceStore::Open((dir / "blocker" / "hideseek" / "prefs.sqlite").string());
    EXPECT_TRUE(store->InMemory());
    for (int coins = 0; coins < 5; ++coins) {
        EXPECT_FALSE(store->SetInt("COIN", coins));
        EXPECT_EQ(store->GetInt("COIN"), coins);
    }
    EXPECT_EQ(Warnings(logs), 1);
    EXPECT_TRUE(logs.ContainsPart("this run keeps it in memory only"));
}

// The store in a place that takes no writes: a folder and file the player may read
// and not write (WAL mode needs its -shm beside the file), or a full file system.
// Whether the game closed the store or was killed with its values still in the
// log, it reads what was saved, says once that changes will not be kept, and
// writes nothing there.
TEST_F(DamagedStoreTest, AStoreInAPlaceThatTakesNoWritesIsReadAsSaved) {
    enum class Left { Closed, KilledWithLog, KilledLogIndexGone };
    struct Place {
        const char* what;
        bool needsRoot;
    };
    const Place places[] = {{"a folder and file that may only be read", false}, {"a full file system", true}};
    for (const Place& place : places) {
        for (const Left left : {Left::Closed, Left::KilledWithLog, Left::KilledLogIndexGone}) {
            const std::string what = std::string(place.what) + (left == Left::Closed          ? ", closed"
                                                                : left == Left::KilledWithLog ? ", killed with its log"
                                                                                              : ", killed, the log's index gone");
            SCOPED_TRACE(what);
            if (place.needsRoot && ::geteuid() != 0) {
                std::printf("[ SKIPPED  ] %s: mounting a small file system needs root\n", what.c_str());
                continue;
            }
            fs::remove_all(dir);
            fs::create_directories(dir);
            const fs::path folder = place.needsRoot ? dir / "small" : dir;
            if (place.needsRoot) {
                fs::create_directories(folder);
                if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
                    std::printf("[ SKIPPED  ] %s: no tmpfs here (%s)\n", what.c_str(), std::strerror(errno));
                    continue;
                }
            }
            path = (folder / "prefs.sqlite").string();
            if (left == Left::Closed)
                SaveAsTheGame();
            else
                SaveAndGetKilled();
            if (left == Left::KilledLogIndexGone) fs::remove(path + "-shm");
            if (place.needsRoot) {
                std::ofstream fill(folder / "fill", std::ios::binary);
                const std::string block(4096, 'f');
                while (fill.write(block.data(), block.size())) fill.flush();
            } else {
                fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
                for (const auto& e : fs::directory_iterator(folder))
                    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::others_read);
            }
            const auto before = Folder(folder);
            EXPECT_EXIT(
                {
                    if (!place.needsRoot && ::geteuid() == 0 && !BecomeNobody()) ::_exit(3);
                    engine::LogCapture logs;
                    auto store = engine::PreferenceStore::Open(path);
                    // Refused at the opening, or (a full disk where the log's index is still
                    // there) at the first write: one warning either way, and nothing lost.
                    const bool read = store->GetInt("COIN") == 1234 && store->GetInt("LEVEL") == 2 &&
                                      store->HasKey("SHOP_VALUE") && !store->SetInt("COIN", 34) &&
                                      store->GetInt("COIN") == 34;
                    const bool said =
                        Warnings(logs) == 1 &&
                        (logs.ContainsPart("saved data at " + path + " cannot be written (")
                             ? logs.ContainsPart("it is read as saved, and this run's changes are kept in memory only")
                             : logs.ContainsPart("saved data could not be written to " + path + " ("));
                    for (const auto& l : logs.Lines()) std::fprintf(stderr, "%s\n", l.text.c_str());
                    std::fprintf(stderr, read && said ? "as expected\n" : "not as expected: COIN %d\n",
                                 store->GetInt("COIN", -1));
                    ::_exit(read && said ? 0 : 1);
                },
                ::testing::ExitedWithCode(0), "as expected");
            if (!place.needsRoot) {
                EXPECT_EQ(Folder(folder), before) << "nothing written, set aside or made";
            } else {
                fs::remove(folder / "fill");  // room again: what was saved is all there
                auto store = engine::PreferenceStore::Open(path);
                EXPECT_TRUE(store->SetAsidePath().empty());
                EXPECT_EQ(store->IntegrityReport(), "ok");
                ExpectSavedAsTheGame(*store);
            }
            if (place.needsRoot) ::umount2(folder.c_str(), MNT_DETACH);
            fs::permissions(folder, fs::perms::owner_all);
        }
    }
    path = (dir / "prefs.sqlite").string();
}

// ---- a full disk ----

TEST_F(DamagedStoreTest, AFullStoreRefusesWritesWithOneWarningKeepsThemInMemoryAndSavesThemWhenThereIsRoom) {
    SaveAsTheGame();
    const std::string big(6000, 'x');  // more than a page: the file must grow to take it
    {
        auto store = engine::PreferenceStore::Open(path);
        // The limit is the file's present size, so it cannot gain a page. The capture starts
        // afterwards and counts only what the writes cause.
        ASSERT_TRUE(store->LimitSize(static_cast<int64_t>(fs::file_size(path))));
        engine::LogCapture logs;
        EXPECT_FALSE(store->SetString("SETTING_VALUE", big)) << "never reported as saved";
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(store->SetString("extra" + std::to_string(i), big));
        EXPECT_EQ(Warnings(logs), 1) << "one warning, not one per write";
        EXPECT_TRUE(logs.ContainsPart("saved data could not be written to " + path + " ("));
        EXPECT_EQ(store->GetString("SETTING_VALUE"), big) << "the game goes on with its value";
        // SETTING_VALUE and the ten extra keys. The limit still holds when this store closes, so
        // none of them reaches the file.
        EXPECT_EQ(store->UnsavedCount(), 11u);
        EXPECT_EQ(store->GetInt("COIN"), 1234);
    }
    {
        // What the refused writes left: the store as it was saved, whole.
        auto store = engine::PreferenceStore::Open(path);
        EXPECT_EQ(store->IntegrityReport(), "ok");
        ExpectSavedAsTheGame(*store);
        EXPECT_FALSE(store->HasKey("extra0"));

        // Room again: the next write that succeeds takes the refused ones along.
        ASSERT_TRUE(store->LimitSize(static_cast<int64_t>(fs::file_size(path))));
        engine::LogCapture logs;
        EXPECT_FALSE(store->SetString("SETTING_VALUE", big));
        EXPECT_FALSE(store->SetString("SHOP_VALUE", big));
        // Raising the limit to 1 GiB makes room, and the small write after it must bring the count
        // of unsaved changes from 2 to 0.
        ASSERT_TRUE(store->LimitSize(int64_t{1} << 30));
        EXPECT_TRUE(store->SetInt("COIN", 77));
        EXPECT_EQ(store->UnsavedCount(), 0u);
        EXPECT_EQ(Warnings(logs), 1);
    }
    // A third opening reads from the file, so the big values cannot come from the memory of the
    // store that wrote them.
    auto store = engine::PreferenceStore::Open(path);
    EXPECT_EQ(store->GetString("SETTING_VALUE"), big);
    EXPECT_EQ(store->GetString("SHOP_VALUE"), big);
    EXPECT_EQ(store->GetInt("COIN"), 77);
}

// A purchase is two values: refused, neither is saved; and when the disk takes
// writes again, both go in one commit, never one without the other (the values
// refused before used to be written one by one, each in a commit of its own).
TEST_F(DamagedStoreTest, ValuesCommittedTogetherAreSavedWholeOrNotAtAll) {
    SaveAsTheGame();
    using Entry = engine::PreferenceStore::Entry;
    const std::string big(9000, 'x');  // two more pages than the file has room for
    {
        auto store = engine::PreferenceStore::Open(path);
        ASSERT_TRUE(store->LimitSize(static_cast<int64_t>(fs::file_size(path))));
        EXPECT_FALSE(store->SetValues({Entry::Int("COIN", 34), Entry::Text("SHOP_VALUE", big)}));
        EXPECT_EQ(store->GetInt("COIN"), 34) << "the game goes on with both";
        EXPECT_EQ(store->GetString("SHOP_VALUE"), big);
        // Room for a small write, not for the big one: the refused pair stays out whole.
        ASSERT_TRUE(store->LimitSize(static_cast<int64_t>(fs::file_size(path)) + 4096));
        EXPECT_FALSE(store->SetInt("LEVEL", 3));
    }
    {
        auto store = engine::PreferenceStore::Open(path);
        EXPECT_EQ(store->GetInt("COIN"), 1234);
        EXPECT_NE(store->GetString("SHOP_VALUE"), big);
        EXPECT_EQ(store->GetInt("LEVEL"), 2);
        EXPECT_TRUE(store->SetValues({Entry::Int("COIN", 34), Entry::Text("SHOP_VALUE", big)}));
    }
    auto store = engine::PreferenceStore::Open(path);
    EXPECT_EQ(store->GetInt("COIN"), 34);
    EXPECT_EQ(store->GetString("SHOP_VALUE"), big);
}

// Writes COIN 1..40 under a file-size limit, as a full disk refuses writes, and
// exits 0 when the game kept every value, was told which were refused, and heard
// of it once. The last acknowledged value goes to `acknowledgedFile`.
void WriteUnderAFileSizeLimit(const std::string& path, const std::string& acknowledgedFile) {
    ::signal(SIGXFSZ, SIG_IGN);  // a refused write, not a killed process
    engine::LogCapture logs;
    auto store = engine::PreferenceStore::Open(path);
    // The limit of 24576 bytes holds for each file the process writes. It is set after opening, so
    // only the loop's writes meet it.
    const rlimit limit{24 * 1024, 24 * 1024};  // a few more commits fit in the log beside the file
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int refused = 0, acknowledged = 0;
    for (int32_t v = 1; v <= 40; ++v) {
        if (store->SetInt("COIN", v))
            acknowledged = v;
        else
            ++refused;
        if (store->GetInt("COIN") != v) {
            std::fprintf(stderr, "the game lost its value %d\n", v);
            ::_exit(1);
        }
    }
    // The temporary stream is closed within the statement. That matters because _exit runs no
    // destructors and flushes no C++ streams.
    std::ofstream(acknowledgedFile) << acknowledged;
    // Without a single refusal the limit never took hold and the run would prove nothing, so that
    // fails as well.
    if (refused == 0 || Warnings(logs) != 1) {
        std::fprintf(stderr, "refused %d writes with %d warnings\n", refused, Warnings(logs));
        ::_exit(1);
    }
    // EXPECT_EXIT matches its pattern against the child's stderr. The _exit that follows leaves
    // the store unclosed, so the parent opens what an abrupt end leaves behind.
    std::fprintf(stderr, "acknowledged up to %d\n", acknowledged);
    ::_exit(0);
}

// In a child process, so that the limit binds no one else.
TEST_F(DamagedStoreTest, WritesTheOperatingSystemRefusesAreNeverReportedAsSaved) {
    SaveAsTheGame();
    // The child's memory is not shared with the parent, so the number comes back through a file.
    const std::string acknowledged = (dir / "acknowledged").string();
    EXPECT_EXIT(WriteUnderAFileSizeLimit(path, acknowledged), ::testing::ExitedWithCode(0), "acknowledged up to");
    auto store = engine::PreferenceStore::Open(path);
    EXPECT_EQ(store->IntegrityReport(), "ok");
    EXPECT_TRUE(store->SetAsidePath().empty());
    EXPECT_EQ(store->GetInt("LEVEL"), 2);
    // Both sides are compared as decimal text. Had no write been accepted, the file would say "0"
    // while the store still held 1234, so at least one write must get through.
    EXPECT_EQ(std::to_string(store->GetInt("COIN", 0)), ReadFile(acknowledged)) << "the last write reported saved";
}

}  // namespace
