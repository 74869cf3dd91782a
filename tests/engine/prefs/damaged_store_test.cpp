// The preference store on a damaged file, a full disk and a file it may not
// write: the game goes on, says so once, and loses nothing that was saved.

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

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
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.sqlite").string();
    }
    void TearDown() override {
        SetImmutable(path, false);
        fs::remove_all(dir);
    }

    // The store as the game leaves it: its four keys, closed cleanly.
    void SaveAsTheGame() {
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
        EXPECT_EQ(store.GetString("SETTING_VALUE").value_or("").substr(0, 20), R"({"SizeJoystick":0.5,)");
        EXPECT_TRUE(store.HasKey("SHOP_VALUE"));
    }

    std::string ReadFile(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }

    // The file as even root may not write it; false where the file system cannot.
    static bool SetImmutable(const std::string& file, bool on) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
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
        auto store = engine::PreferenceStore::Open(path);
        EXPECT_EQ(store->SetAsidePath(), path + ".damaged-" + std::to_string(round));
    }
    EXPECT_EQ(ReadFile(path + ".damaged-1").substr(0, 9), "damaged 1");
    EXPECT_EQ(ReadFile(path + ".damaged-3").substr(0, 9), "damaged 3");
}

// ---- a file that may not be written ----

TEST_F(DamagedStoreTest, AStoreThatCannotBeWrittenIsReadAndKeepsTheRunsChangesInMemory) {
    SaveAsTheGame();
    const std::string before = ReadFile(path);
    struct Case {
        const char* what;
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
        EXPECT_EQ(store->All().size(), 3u);
        EXPECT_EQ(store->UnsavedCount(), 3u);
        EXPECT_EQ(Warnings(logs), c.warnings) << "no warning per write";
        store.reset();
        SetImmutable(path, false);
        EXPECT_TRUE(ReadFile(path) == before) << "the file is untouched";
        ExpectSavedAsTheGame(*engine::PreferenceStore::Open(path));
    }
}

TEST_F(DamagedStoreTest, NoPlaceForAFileKeepsTheRunsValuesInMemoryWithOneWarning) {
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

// ---- a full disk ----

TEST_F(DamagedStoreTest, AFullStoreRefusesWritesWithOneWarningKeepsThemInMemoryAndSavesThemWhenThereIsRoom) {
    SaveAsTheGame();
    const std::string big(6000, 'x');  // more than a page: the file must grow to take it
    {
        auto store = engine::PreferenceStore::Open(path);
        ASSERT_TRUE(store->LimitSize(static_cast<int64_t>(fs::file_size(path))));
        engine::LogCapture logs;
        EXPECT_FALSE(store->SetString("SETTING_VALUE", big)) << "never reported as saved";
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(store->SetString("extra" + std::to_string(i), big));
        EXPECT_EQ(Warnings(logs), 1) << "one warning, not one per write";
        EXPECT_TRUE(logs.ContainsPart("saved data could not be written to " + path + " ("));
        EXPECT_EQ(store->GetString("SETTING_VALUE"), big) << "the game goes on with its value";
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
        ASSERT_TRUE(store->LimitSize(int64_t{1} << 30));
        EXPECT_TRUE(store->SetInt("COIN", 77));
        EXPECT_EQ(store->UnsavedCount(), 0u);
        EXPECT_EQ(Warnings(logs), 1);
    }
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
    std::ofstream(acknowledgedFile) << acknowledged;
    if (refused == 0 || Warnings(logs) != 1) {
        std::fprintf(stderr, "refused %d writes with %d warnings\n", refused, Warnings(logs));
        ::_exit(1);
    }
    std::fprintf(stderr, "acknowledged up to %d\n", acknowledged);
    ::_exit(0);
}

// In a child process, so that the limit binds no one else.
TEST_F(DamagedStoreTest, WritesTheOperatingSystemRefusesAreNeverReportedAsSaved) {
    SaveAsTheGame();
    const std::string acknowledged = (dir / "acknowledged").string();
    EXPECT_EXIT(WriteUnderAFileSizeLimit(path, acknowledged), ::testing::ExitedWithCode(0), "acknowledged up to");
    auto store = engine::PreferenceStore::Open(path);
    EXPECT_EQ(store->IntegrityReport(), "ok");
    EXPECT_TRUE(store->SetAsidePath().empty());
    EXPECT_EQ(store->GetInt("LEVEL"), 2);
    EXPECT_EQ(std::to_string(store->GetInt("COIN", 0)), ReadFile(acknowledged)) << "the last write reported saved";
}

}  // namespace
