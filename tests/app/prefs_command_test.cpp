// hideseek prefs: looking changes nothing, what it prints is what the game reads
// (with the game's warning), and a value the game would refuse is not set.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "tests/support/command_test.h"
#include "tests/support/folder_contents.h"

namespace {

namespace fs = std::filesystem;
using test::Outcome;

// Drives the `prefs` command against a store that each test first puts into a chosen state. Save
// and SaveReal write that state directly, Prefs then runs the command on the same path, and the
// tests compare its status, output and errors with what they expect. Folder takes a picture of the
// directory before and after, which is how the tests show that a look or a refusal left no mark.
// Stores opened here are closed before the command runs, because each lives only inside its helper
// or case.
class PrefsCommand : public test::CommandTest {
protected:
    // Silences the log of the test process only; the command's own warnings still come back in
    // Outcome::err, where the tests look for them.
    void SetUp() override {
        CommandTest::SetUp();
        engine::log::SetStderrEnabled(false);
    }
    // Runs `prefs ARGS` on the test's store, given up on after 10 s (a FIFO used to hang it).
    Outcome Prefs(const std::string& args) { return Hideseek("prefs " + args + " --prefs '" + prefs + "'", 10); }
    // The coins go in first and the texts after, so a "COIN" entry in texts replaces the whole
    // number with text. That is how the "coins as text" case gets its damaged value.
    void Save(const std::map<std::string, std::string>& texts, int32_t coins = 1234) {
        auto store = engine::PreferenceStore::Open(prefs);
        store->SetInt("COIN", coins);
        for (const auto& [key, text] : texts) store->SetString(key, text);
    }
    // A value written as SQLite holds it, past the store's own calls: 12.5 as a number with a fraction.
    void SaveReal(const std::string& key, double value) {
        // The statement is an UPDATE, so the row must exist already: with no such key SQLite still
        // answers SQLITE_DONE and nothing is saved. Call Save first, as the fraction case does.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(prefs.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?1 WHERE key = ?2", -1, &st, nullptr);
        sqlite3_bind_double(st, 1, value);
        sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        // The statement has to be finalized before the close, since sqlite3_close refuses a
        // connection that still has one open.
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // The names "out" and "err" are left out of the picture; anything else that appears, vanishes
    // or changes in the folder makes two pictures differ.
    std::map<std::string, std::string> Folder() const { return test::FolderContents(dir, {"out", "err"}); }
};

// A valid record of eight bodies, 0 to 7, with body 3 equipped. Other cases are cut from it by
// position: character 13 is the equipped digit, so a change to the text before it breaks those
// cases.
const char* const kShop = R"({"EquipedID":3,"ListShopItemSaveData":[{"ID":0,"Type":0},{"ID":1,"Type":0},)"
                          R"({"ID":2,"Type":1},{"ID":3,"Type":0},{"ID":4,"Type":1},{"ID":5,"Type":1},)"
                          R"({"ID":6,"Type":1},{"ID":7,"Type":2}]})";

// What stands at the path is looked at and left exactly as it was.
TEST_F(PrefsCommand, LookingCreatesMovesAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<void()> make;
        int status;        // of get and dump
        const char* says;  // on stderr
    };
    // Each make runs in an empty folder and puts something different at the store's path. The
    // damaged file begins like an SQLite database and goes on with junk, so the opening text alone
    // cannot pass it. Opening a FIFO to read normally waits for a writer, hence the time limit in
    // Prefs.
    const Case cases[] = {
        {"no saved data", [] {}, 1, "there is no saved data at"},
        {"a damaged file", [this] { std::ofstream(prefs) << "SQLite format 3" << std::string(5000, '\x17'); }, 1,
         "cannot be used (damaged"},
        {"another program's database",
         [this] {
             // Made with plain SQLite calls, so it is a sound database that merely has a table the
             // store does not know.
             sqlite3* db = nullptr;
             sqlite3_open(prefs.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes(t)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         1, "another program's database"},
        {"a folder", [this] { fs::create_directory(prefs); }, 1, "it is a folder, not a file"},
        {"a FIFO", [this] { ::mkfifo(prefs.c_str(), 0600); }, 1, "it is a FIFO, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        // Taken after make and before either command, and compared once both have run, so a change
        // by get or by dump shows.
        const auto before = Folder();
        for (const char* verb : {"get COIN", "dump"}) {
            const Outcome r = Prefs(verb);
            EXPECT_EQ(r.status, c.status) << verb << ": " << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << verb << ": " << r.err;
            EXPECT_EQ(r.out, "") << verb;
        }
        EXPECT_EQ(Folder(), before) << "nothing made, moved or written";
    }
}

// get and dump print what the game reads, with the warning it gives.
TEST_F(PrefsCommand, PrintsWhatTheGameReadsWithItsWarning) {
    // `out` is the whole of what get prints, with its newline; `warning` is only the beginning of
    // the expected message.
    struct Case {
        const char* what;
        std::function<void()> save;
        std::string key, out, warning;  // no warning: ""
    };
    // Damaged values still give status 0: the command prints the value the game falls back to and
    // puts the reason on stderr. In the settings case only SizeJoystick falls back, from 7 to 0,
    // while the two switches keep their saved values.
    const Case cases[] = {
        {"coins as saved", [this] { Save({}); }, "COIN", "1234\n", ""},
        {"coins as text", [this] { Save({{"COIN", "5000"}}); }, "COIN", "0\n",
         "warning: saved COIN is damaged (it holds text, not a whole number); the default is used"},
        {"coins with a fraction",
         [this] {
             Save({});
             SaveReal("COIN", 12.5);
         },
         "COIN", "0\n", "warning: saved COIN is damaged (it holds a number with a fraction"},
        {"a cone palette that does not exist", [this] {
             Save({});
             engine::PreferenceStore::Open(prefs)->SetInt("CONE_PALETTE", 3);
         }, "CONE_PALETTE", "0\n",
         "warning: saved CONE_PALETTE is damaged (3 is neither 0 nor 1); 0 is used"},
        {"settings with the joystick beyond the slider",
         [this] { Save({{"SETTING_VALUE", R"({"SizeJoystick":7,"IsSoundOn":false,"IsMusicOn":true})"}}); },
         "SETTING_VALUE", "{\"SizeJoystick\":0,\"IsSoundOn\":false,\"IsMusicOn\":true}\n",
         "warning: saved SETTING_VALUE is damaged (SizeJoystick 7 is outside 0 to 1); SizeJoystick takes its default 0, "
         "the rest is kept"},
        {"a body of an unknown type, read as the shop reads it",
         [this] {
             std::string shop = kShop;
             // The 17 characters replaced are exactly body 1's entry. Its unknown type 9 is
             // expected to read as 0, so the output equals the untouched kShop.
             shop.replace(shop.find(R"({"ID":1,"Type":0})"), 17, R"({"ID":1,"Type":9})");
             Save({{"SHOP_VALUE", shop}});
         },
         "SHOP_VALUE", std::string(kShop) + "\n",
         "warning: saved SHOP_VALUE is damaged (ListShopItemSaveData[1].Type: 9 is not a value of ShopItemType"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.save();
        const Outcome r = Prefs("get " + c.key);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        if (c.warning.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            // rfind with position 0 matches only at the very start, so the warning must come first
            // but may run on.
            EXPECT_EQ(r.err.rfind(c.warning, 0), 0u) << r.err;
        }
        const Outcome dump = Prefs("dump");
        EXPECT_EQ(dump.status, 0);
        std::string value = c.out.substr(0, c.out.size() - 1);
        // dump writes one JSON object in which numbers stand bare and records are strings. A
        // record's quotes therefore need a backslash: {"SizeJoystick":0 is looked for as
        // "{\"SizeJoystick\":0.
        if (c.key != "COIN" && c.key != "CONE_PALETTE") value = "\"" + std::regex_replace(value, std::regex("\""), "\\\"") + "\"";
        EXPECT_NE(dump.out.find("\"" + c.key + "\":" + value), std::string::npos) << dump.out;
        // With no warning expected this passes whatever stderr holds, as an empty text is found at
        // 0.
        EXPECT_EQ(dump.err.find(c.warning), 0u) << dump.err;
    }
}

// set refuses, with status 1 and the reason, every value the game would read as
// damaged, and leaves the saved value as it was.
TEST_F(PrefsCommand, SetRefusesWhatTheGameWouldRefuse) {
    // 50,000 nested arrays, far past the limit of 256 levels. The value is about 100,000
    // characters in a single argument, and Linux caps one argument at 128 KiB, so it cannot grow
    // much.
    const std::string deep = "{\"SizeJoystick\":" + std::string(50000, '[') + std::string(50000, ']') +
                             ",\"IsSoundOn\":true,\"IsMusicOn\":true}";
    struct Case {
        std::string key, value, says;
    };
    // The shop rows fail for different reasons: 99 is past the record's own eight entries, 7 is in
    // the list but not owned, and 12 comes with no list at all, so it is judged against the
    // catalogue.
    const Case cases[] = {
        {"COIN", "-5", "COIN -5 is negative"},
        {"COIN", "lots", "COIN holds a whole number, not 'lots'"},
        {"LEVEL", "2.5", "LEVEL holds a whole number, not '2.5'"},
        {"CONE_PALETTE", "2", "CONE_PALETTE is 0 (the game's colours) or 1 (colour-safe), not '2'"},
        {"SETTING_VALUE", R"({"SizeJoystick":7,"IsSoundOn":true,"IsMusicOn":true})", "SizeJoystick 7 is outside 0 to 1"},
        {"SETTING_VALUE", R"({"IsSoundOn":1})", "IsSoundOn: expected true or false"},
        {"SETTING_VALUE", deep, "JSON nests more than 256 levels deep"},
        {"SHOP_VALUE", std::string(kShop).replace(13, 1, "99"), "EquipedID 99 is beyond its list of 8 bodies"},
        {"SHOP_VALUE", std::string(kShop).replace(13, 1, "7"), "EquipedID 7 names a body that is not owned"},
        {"SHOP_VALUE", R"({"EquipedID":12,"ListShopItemSaveData":null})", "the catalogue has no body 12"},
    };
    // Good values are saved first, so that a refused set has something it could spoil.
    Save({{"SETTING_VALUE", R"({"SizeJoystick":0.5,"IsSoundOn":false,"IsMusicOn":true})"}, {"SHOP_VALUE", kShop}});
    const auto before = Folder();
    for (const Case& c : cases) {
        // The value is cut to 80 characters because the deeply nested one would flood a failure
        // message.
        SCOPED_TRACE(c.key + " " + c.value.substr(0, 80));
        const Outcome r = Prefs("set " + c.key + " '" + c.value + "'");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("hideseek: " + c.key + " is not set: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(Folder(), before);
    // Accepted values come after the comparison because they do change the store. They sit on the
    // edges of their ranges, a joystick of 1 and no coins, so a check that is too strict fails
    // here.
    EXPECT_EQ(Prefs("set SETTING_VALUE '{\"SizeJoystick\":1,\"IsSoundOn\":true,\"IsMusicOn\":true}'").status, 0);
    EXPECT_EQ(Prefs("set COIN 0").status, 0);
}

}  // namespace
