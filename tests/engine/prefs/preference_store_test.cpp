// The preference store: values by key, damaged files set aside, and writes that
// survive the process being killed at any moment.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

// Fixture that gives each test an empty directory of its own and the store path inside it. Nothing
// exists at the path until a test opens a store or writes bytes there, so each test decides what
// Open finds. Many tests open a store in an inner block and open it again after the block, so that
// later reads must come from the file.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetStderrEnabled(false);
        dir = fs::path(::testing::TempDir()) / ("prefs-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run can leave a directory behind, and process ids are reused, so leftovers are
        // cleared before the test starts.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before a following Open reads it.
    void WriteGarbage(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    fs::path dir;
    std::string path;
};

TEST_F(PreferenceStoreTest, IntsAndStringsByKeyLastAcrossReopening) {
    {
        auto store = engine::PreferenceStore::Open(path);
        EXPECT_FALSE(store->HasKey("COIN"));
        EXPECT_EQ(store->GetInt("COIN", 0), 0);
        EXPECT_TRUE(store->SetInt("COIN", 9999));
        EXPECT_TRUE(store->SetString("SETTING_VALUE", "{\"a\":1}"));
        // The second write to the same key must replace the first: after reopening, COIN reads
        // 9000 and All() holds two entries, not three.
        EXPECT_TRUE(store->SetInt("COIN", 9000));
    }
    auto store = engine::PreferenceStore::Open(path);
    EXPECT_EQ(store->GetInt("COIN"), 9000);
    EXPECT_EQ(store->GetString("SETTING_VALUE"), "{\"a\":1}");
    EXPECT_TRUE(store->SetAsidePath().empty());
    EXPECT_EQ(store->All().size(), 2u);
    EXPECT_TRUE(store->DeleteKey("COIN"));
    EXPECT_FALSE(store->HasKey("COIN"));
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_TRUE(store->All().empty());
}

TEST_F(PreferenceStoreTest, AValueOfTheOtherKindReadsAsAbsentWithOneWarning) {
    auto store = engine::PreferenceStore::Open(path);
    store->SetString("COIN", "lots");
    // Capture starts after the SetString, so only the two mismatched reads below can add lines;
    // both together may log one.
    engine::LogCapture logs;
    EXPECT_FALSE(store->GetInt("COIN").has_value());
    EXPECT_FALSE(store->GetInt("COIN").has_value());
    EXPECT_EQ(logs.Lines().size(), 1u);
    EXPECT_EQ(store->GetString("COIN"), "lots");
    store->SetInt("COIN", 5);  // a write may change the kind
    EXPECT_EQ(store->GetInt("COIN"), 5);
    EXPECT_FALSE(store->GetString("COIN").has_value());
}

TEST_F(PreferenceStoreTest, KeysAreDataNotSql) {
    auto store = engine::PreferenceStore::Open(path);
    // Pasted into SQL text, this key would close the literal and drop the table. Reading the value
    // back under the same key, with one entry in All(), shows that it was stored as plain data.
    const std::string key = "x'); DROP TABLE prefs; --";
    EXPECT_TRUE(store->SetString(key, "'\"\\"));
    EXPECT_EQ(store->GetString(key), "'\"\\");
    EXPECT_EQ(store->All().size(), 1u);
}

TEST_F(PreferenceStoreTest, DamagedOrForeignFilesAreSetAsideAndTheGameStartsFresh) {
    // The explicit length 16 keeps the NUL that ends SQLite's 16-byte header string; without it
    // the string would stop after 15 characters.
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", std::string("this is not a database at all, just words\n", 43)},
        {"sqlite header then garbage", std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a')},
        {"empty file", ""},
    };
    for (const auto& [what, bytes] : cases) {
        // Every case starts in an empty directory, so a ".damaged-1" file from the case before can
        // neither satisfy the checks nor shift the number.
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteGarbage(bytes);
        engine::LogCapture logs;
        auto store = engine::PreferenceStore::Open(path);
        if (bytes.empty()) {  // SQLite takes an empty file as a new database
            EXPECT_TRUE(store->SetAsidePath().empty()) << what;
        } else {
            EXPECT_EQ(store->SetAsidePath(), path + ".damaged-1") << what;
            EXPECT_TRUE(fs::exists(path + ".damaged-1")) << what;
            EXPECT_TRUE(logs.ContainsPart("was moved to")) << what;
        }
        EXPECT_FALSE(store->InMemory()) << what;
        EXPECT_TRUE(store->SetInt("COIN", 1)) << what;
        EXPECT_EQ(store->GetInt("COIN"), 1) << what;
    }
}

TEST_F(PreferenceStoreTest, ADatabaseOfAnotherProgramIsNotTakenOver) {
    {
        auto store = engine::PreferenceStore::Open(path);
        store->SetInt("COIN", 3);
    }
    // Make it someone else's file: another application id.
    sqlite3* db = nullptr;
    // The block above has closed the store, so this plain SQLite connection is the only one
    // changing the header.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA application_id=7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto store = engine::PreferenceStore::Open(path);
    EXPECT_TRUE(store->SetAsidePath().empty()) << "never moved";
    // The file is sound but belongs to another program, so it stays in place and the store runs in
    // memory; the COIN saved earlier is therefore not visible.
    EXPECT_TRUE(store->InMemory());
    EXPECT_FALSE(store->HasKey("COIN"));
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

TEST_F(PreferenceStoreTest, TruncatedStoreFilesNeverStopTheGame) {
    {
        auto store = engine::PreferenceStore::Open(path);
        // About 20,000 bytes of values spread the database over several pages, so the cuts below
        // fall in different parts of its structure.
        for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string whole;
    {
        std::ifstream in(path, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
    // Cuts advance by a sixteenth of the file: 40960 bytes would give 0, 2560, 5120 and so on up
    // to 38400. The first cut leaves an empty file, and the minimum step of 1 keeps the loop
    // moving if the size is below 16.
    for (size_t cut = 0; cut < whole.size(); cut += std::max<size_t>(1, whole.size() / 16)) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteGarbage(whole.substr(0, cut));
        auto store = engine::PreferenceStore::Open(path);
        // SetInt returns false for a store kept only in memory, so this also demands a working
        // file on disk after every cut.
        EXPECT_TRUE(store->SetInt("COIN", 1)) << cut;
        EXPECT_EQ(store->GetInt("COIN"), 1) << cut;
    }
}

TEST_F(PreferenceStoreTest, AnUnusablePlaceFallsBackToMemory) {
    // A regular file in the middle of the path makes opening fail whatever rights the user running
    // the test has.
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    engine::LogCapture logs;
    auto store = engine::PreferenceStore::Open((dir / "blocker" / "prefs.sqlite").string());
    EXPECT_TRUE(store->InMemory());
    EXPECT_TRUE(logs.ContainsPart("this run keeps it in memory only"));
    EXPECT_FALSE(store->SetInt("COIN", 2)) << "kept in memory, not saved";
    EXPECT_EQ(store->GetInt("COIN"), 2);
    EXPECT_EQ(logs.Lines().size(), 1u);
}

// A child process writes in a loop and reports every acknowledged write; it is
// killed at random moments. Each reopening must pass SQLite's integrity check and
// hold the last acknowledged value, or the one after it.
TEST_F(PreferenceStoreTest, AcknowledgedWritesSurviveSigkill) {
    // The fixed seed repeats the same delays on each run; where a kill lands in the writer still
    // depends on scheduling.
    std::mt19937 rng(2026);
    int32_t next = 1;
    int roundsWithWrites = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block: it writes until it is killed or calls _exit, which
        // skips the exit handlers and buffered output copied from the parent.
        if (child == 0) {
            ::close(fds[0]);
            auto store = engine::PreferenceStore::Open(path);
            for (int32_t v = next;; ++v) {
                if (!store->SetInt("COIN", v)) ::_exit(3);
                // A value is reported only after SetInt has returned true, so whatever arrives in
                // the pipe was acknowledged by the store.
                if (::write(fds[1], &v, sizeof v) != sizeof v) ::_exit(4);
            }
        }
        ::close(fds[1]);
        // If no report arrives, the expected value is the one the last round left; in round 0 that
        // is 0, the same as the GetInt fallback below.
        int32_t acknowledged = next - 1;
        int32_t v;
        // The random moment counts from the first acknowledged write, so that a
        // slow start on a loaded machine does not leave the round without writes.
        pollfd first{fds[0], POLLIN, 0};
        if (::poll(&first, 1, 10000) > 0 && ::read(fds[0], &v, sizeof v) == sizeof v) acknowledged = v;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::microseconds(std::uniform_int_distribution<int>(500, 20000)(rng));
        // Reading goes on until the deadline so that a full pipe does not block the writer and
        // leave it idle when the kill comes.
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 1) > 0 && ::read(fds[0], &v, sizeof v) == sizeof v) acknowledged = v;
        }
        ::kill(child, SIGKILL);
        while (::read(fds[0], &v, sizeof v) == sizeof v) acknowledged = v;  // written before the kill
        ::close(fds[0]);
        // Reaping the child before reopening makes sure that its file descriptors and locks are
        // gone.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        auto store = engine::PreferenceStore::Open(path);
        ASSERT_EQ(store->IntegrityReport(), "ok") << "round " << round;
        ASSERT_TRUE(store->SetAsidePath().empty()) << "round " << round;
        const int32_t saved = store->GetInt("COIN", next - 1);
        // Killed after saving 42 but before reporting it, the child leaves saved 42 and
        // acknowledged 41, which is allowed. 43 is impossible, since 42 must be reported before 43
        // is written.
        ASSERT_TRUE(saved == acknowledged || saved == acknowledged + 1)
            << "round " << round << ": saved " << saved << ", acknowledged " << acknowledged;
        if (saved >= next) ++roundsWithWrites;
        // The next child continues above the saved value, so a value at or above next can only
        // come from its own round.
        next = saved + 1;
    }
    EXPECT_GT(roundsWithWrites, 100);  // the kills did land in the middle of writing
}

}  // namespace
