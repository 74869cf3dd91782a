// Damaged saved values, key by key: cut off at every byte, every bit flipped,
// fields of the wrong JSON kind, numbers too big or negative, NUL bytes and bytes
// that are not UTF-8. The game reads what is sound in the damaged key (what came
// before a break, the fields that read), keeps the others, and says once which
// key and why; a real start does the same.

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/core/log.h"
#include "engine/io/record_json.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/text_label.h"
#include "game/ui/player_pref_manager.h"
#include "game/ui/ui_setting_controller.h"
#include "game/ui/ui_shop_controller.h"
#include "tests/support/command_test.h"
#include "tests/support/match_world.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const std::string kCoin = PlayerPrefManager::KEY_COIN, kLevel = PlayerPrefManager::KEY_LEVEL,
                  kSettings = PlayerPrefManager::KEY_SETTING_VALUE, kShop = PlayerPrefManager::KEY_SHOP_VALUE;

// The saved data of a player who has played a while; every value differs from
// its default, and no single flipped bit turns one into its default.
constexpr int32_t kCoins = 1234, kLevelIndex = 6;
const char* const kSettingsText = R"({"SizeJoystick":0.5,"IsSoundOn":false,"IsMusicOn":true})";
const char* const kShopText =
    R"({"EquipedID":3,"ListShopItemSaveData":[{"ID":0,"Type":0},{"ID":1,"Type":0},{"ID":2,"Type":1},)"
    R"({"ID":3,"Type":0},{"ID":4,"Type":1},{"ID":5,"Type":1},{"ID":6,"Type":1},{"ID":7,"Type":2}]})";

void SaveIntact(engine::PreferenceStore& store) {
    store.SetInt(kCoin, kCoins);
    store.SetInt(kLevel, kLevelIndex);
    store.SetString(kSettings, kSettingsText);
    store.SetString(kShop, kShopText);
}

// Everything the game reads, as text, read the way the game reads it.
struct Read {
    std::string settings, shop;
    int coin, level;
    bool operator==(const Read&) const = default;
};

Read ReadAsTheGame(engine::World& reader) {
    return {engine::WriteRecordJson(PlayerPrefManager::GetSettingData(reader)),
            engine::WriteRecordJson(PlayerPrefManager::GetShopData(reader)), PlayerPrefManager::Coin(reader),
            PlayerPrefManager::Level(reader)};
}

const Read& Intact() {
    static const Read intact{kSettingsText, kShopText, kCoins, kLevelIndex};
    return intact;
}
const Read& Defaults() {
    static const Read defaults{engine::WriteRecordJson(SettingSaveData(0, true, true)),
                               engine::WriteRecordJson(ShopSaveData()), 0, 0};
    return defaults;
}

std::string Field(const Read& r, const std::string& key) {
    return key == kSettings ? r.settings : key == kShop ? r.shop : key == kCoin ? std::to_string(r.coin)
                                                                                : std::to_string(r.level);
}

// What the game must read from a damaged key: `reads` (a record's text, or a
// count in decimal), with one warning when `warns`. With no `reads` the damage may
// still be a value the game could have saved: it reads as something, with one
// warning at the most.
struct Expectation {
    std::optional<std::string> reads;
    bool warns = true;
    // Instead of `reads`: what must hold of what the game read (with one warning).
    std::function<void(const std::string& read)> holds;
};
Expectation Warns(std::string reads) { return {std::move(reads), true, {}}; }
Expectation ReadsAsSaved(std::string reads) { return {std::move(reads), false, {}}; }
const Expectation kEither{std::nullopt, false, {}};

// One damaged key, the others intact: the key reads as expected, the others as
// saved, and a warning says which key and why.
void ExpectReadAround(engine::World& reader, const std::string& key, const Expectation& expected) {
    engine::LogCapture logs;
    const Read read = ReadAsTheGame(reader);
    EXPECT_EQ(ReadAsTheGame(reader), read) << "reading again reads the same";
    for (const std::string& other : {kCoin, kLevel, kSettings, kShop}) {
        if (other != key) {
            EXPECT_EQ(Field(read, other), Field(Intact(), other)) << other << " is intact";
        }
    }
    std::vector<std::string> warnings;
    for (const auto& l : logs.Lines())
        if (l.level == engine::LogLevel::Warning) warnings.push_back(l.text);
    ASSERT_LE(warnings.size(), 1u) << warnings[0];
    if (expected.reads) {
        EXPECT_EQ(Field(read, key), *expected.reads);
        ASSERT_EQ(warnings.size(), expected.warns ? 1u : 0u) << (warnings.empty() ? "" : warnings[0]);
    }
    if (expected.holds) {
        expected.holds(Field(read, key));
        ASSERT_EQ(warnings.size(), 1u);
    }
    if (warnings.empty()) return;
    // "saved KEY is damaged (why); what the game does"
    const std::string& w = warnings[0];
    EXPECT_EQ(w.rfind("saved " + key + " is damaged (", 0), 0u) << w;
    EXPECT_NE(w.find("); "), std::string::npos) << w;
    EXPECT_GT(w.find("); "), ("saved " + key + " is damaged (").size()) << "says why: " << w;
}

struct TextCase {
    std::string what, text;
    Expectation expected;
};

// What must hold of a record read from text that breaks at byte `at` (cut there,
// or a byte there that is not JSON): what came whole before it is read as saved.
using KeptBefore = std::function<void(const std::string& read, size_t at)>;
Expectation Keeps(const KeptBefore& kept, size_t at) {
    return {std::nullopt, true, [kept, at](const std::string& read) { kept(read, at); }};
}

// The damage a stored record text can suffer. Text that is not JSON of an object
// holds nothing sound: it reads as `defaults`; text that breaks off part way keeps
// what came before the break.
std::vector<TextCase> DamagedTexts(const std::string& intact, const std::string& defaults, const KeptBefore& kept) {
    std::vector<TextCase> cases;
    for (size_t cut = 0; cut < intact.size(); ++cut)
        cases.push_back({"cut at byte " + std::to_string(cut), intact.substr(0, cut), Keeps(kept, cut)});
    for (size_t bit = 0; bit < intact.size() * 8; ++bit) {
        std::string flipped = intact;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        // A flip may leave a record the game could have saved, or one with a single
        // damaged field; one that is not even JSON breaks at the flip.
        cases.push_back({"bit " + std::to_string(bit) + " flipped: " + flipped, flipped,
                         json::accept(flipped) ? kEither : Keeps(kept, bit / 8)});
    }
    const size_t name = intact.find('"') + 1;  // inside the first member name
    for (const std::string& bad : {std::string(1, '\0'), std::string("\xff"), std::string("\xc3"),
                                  std::string("\xed\xa0\x80"), std::string("\xc0\xaf"), std::string("\xf8\x88\x80\x80\x80")})
        for (size_t at : {size_t{0}, name, intact.size() / 2, intact.size()}) {
            std::string text = intact;
            text.insert(at, bad);
            cases.push_back({"bytes " + json(std::string(bad)).dump(-1, ' ', true, json::error_handler_t::replace) +
                                 " at " + std::to_string(at),
                             text, at == 0 ? Warns(defaults) : Keeps(kept, at)});
        }
    for (const char* text : {" ", "\n\t", "null", "true", "0", "\"text\"", "[]", "[{}]"})
        cases.push_back({std::string("the text ") + text, text, Warns(defaults)});
    return cases;
}

// Where in `text` the value of the member or list entry at `from` ends: the
// byte after it (its closing brace, or the comma or brace that ends a scalar).
size_t EndOfValueAt(const std::string& text, size_t from) {
    if (text[from] == '{') return text.find('}', from) + 1;
    return text.find_first_of(",}", from);
}

// Settings: a member whose value came whole before the break reads as saved; the
// others as saved or as their default.
void SettingsKeptBefore(const std::string& read, size_t at) {
    const json saved = json::parse(kSettingsText), got = json::parse(read),
               defaults = json::parse(engine::WriteRecordJson(SettingSaveData(0, true, true)));
    const std::string text = kSettingsText;
    for (const auto& [name, value] : saved.items()) {
        const size_t valueAt = text.find("\"" + name + "\":") + name.size() + 3;
        if (EndOfValueAt(text, valueAt) < at) {
            EXPECT_EQ(got[name], value) << name << " came whole before byte " << at;
        } else {
            EXPECT_TRUE(got[name] == value || got[name] == defaults[name]) << name << " reads " << got[name];
        }
    }
}

// The shop: a body whose entry came whole before the break reads as saved, and no
// body is owned that was not; the equipped body stays on if its entry came whole.
void ShopKeptBefore(const std::string& read, size_t at) {
    const json saved = json::parse(kShopText), got = json::parse(read);
    const std::string text = kShopText;
    const json& list = got["ListShopItemSaveData"];
    const json& savedList = saved["ListShopItemSaveData"];
    for (size_t i = 0; i < savedList.size(); ++i) {
        const size_t entryAt = text.find("{\"ID\":" + std::to_string(i) + ",");
        const bool whole = EndOfValueAt(text, entryAt) < at;
        if (whole) {
            ASSERT_TRUE(list.is_array() && i < list.size()) << "body " << i << " came whole before byte " << at;
            EXPECT_EQ(list[i], savedList[i]) << "body " << i << " came whole before byte " << at;
        }
        if (list.is_array() && i < list.size() && list[i]["Type"] == 0) {
            EXPECT_EQ(savedList[i]["Type"], 0) << "body " << i << " is owned, but it was not";
        }
    }
    const int equipped = saved["EquipedID"];
    const size_t equippedEntryAt = text.find("{\"ID\":" + std::to_string(equipped) + ",");
    if (EndOfValueAt(text, equippedEntryAt) < at) {
        EXPECT_EQ(got["EquipedID"], equipped);
    } else {
        EXPECT_TRUE(got["EquipedID"] == equipped || got["EquipedID"] == 0) << got["EquipedID"];
    }
}

// Every field of the record, and every object and list on the way to it, given
// each kind of JSON value in turn. `reads` says what the game reads then: the
// changed record as it is (no warning) or that part repaired and the rest kept.
using ReadOf = std::function<Expectation(const json& changed, const std::string& pointer, const std::string& value)>;
std::vector<TextCase> WrongKinds(const std::string& intact, const ReadOf& reads) {
    const std::vector<std::string> replacements = {"null", "true",       "0",           "1",      "1.5", "-1",
                                                   "2147483648", "-2147483649", "1e300",  "\"1\"", "[]", "{}"};
    const json record = json::parse(intact);
    std::vector<TextCase> cases;
    const json leaves = record.flatten();
    for (const auto& item : leaves.items()) {
        for (json::json_pointer p(item.key()); !p.empty(); p = p.parent_pointer()) {
            for (const std::string& r : replacements) {
                json changed = record;
                changed[p] = json::parse(r);
                const std::string what = p.to_string() + " = " + r;
                if (std::any_of(cases.begin(), cases.end(), [&](const TextCase& c) { return c.what == what; })) continue;
                cases.push_back({what, changed.dump(), reads(changed, p.to_string(), r)});
            }
        }
    }
    return cases;
}

// The record as the game writes it: members in its own order, floats as it prints them.
template <class Record>
std::string Normalized(const json& j, Record record) {
    std::string error;
    EXPECT_TRUE(engine::ReadRecordJson(j.dump(), record, error)) << error;
    return engine::WriteRecordJson(record);
}

class DamagedSaves : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetStderrEnabled(false);
        store = engine::PreferenceStore::OpenInMemory();
        engine::InstallPreferences(reader, store.get());
    }

    void ExpectEachTextReadAround(const std::string& key, const std::vector<TextCase>& cases) {
        for (const TextCase& c : cases) {
            SCOPED_TRACE(key + ", " + c.what);
            SaveIntact(*store);
            store->SetString(key, c.text);
            ExpectReadAround(reader, key, c.expected);
            if (HasFatalFailure() || HasFailure()) return;  // one case's story is enough
        }
    }

    std::unique_ptr<engine::PreferenceStore> store;
    engine::World reader;  // reads the store as a match's world does
};

TEST_F(DamagedSaves, TheSettingsRecordCutFlippedOrBrokenReadsWhatIsSound) {
    ExpectEachTextReadAround(kSettings, DamagedTexts(kSettingsText, Defaults().settings, SettingsKeptBefore));
    // One damaged field takes its default; the others keep what was saved.
    const json defaults = json::parse(Defaults().settings);
    const std::map<std::string, std::set<std::string>> valid = {
        {"/SizeJoystick", {"0", "1"}}, {"/IsSoundOn", {"true"}}, {"/IsMusicOn", {"true"}}};
    ExpectEachTextReadAround(kSettings, WrongKinds(kSettingsText, [&](json changed, const std::string& p,
                                                                     const std::string& value) {
                                 if (valid.at(p).count(value)) return ReadsAsSaved(Normalized(changed, SettingSaveData(0, true, true)));
                                 changed[json::json_pointer(p)] = defaults[json::json_pointer(p)];
                                 return Warns(Normalized(changed, SettingSaveData(0, true, true)));
                             }));
}

TEST_F(DamagedSaves, TheShopRecordCutFlippedOrBrokenReadsWhatIsSound) {
    ExpectEachTextReadAround(kShop, DamagedTexts(kShopText, Defaults().shop, ShopKeptBefore));
    // Body 3 is equipped; bodies 0, 1 and 3 are owned. A damaged entry (no
    // catalogue at hand) is read as locked, unless it is the equipped body, which
    // is owned; its ID, written but never read back, may be any whole number and
    // is its place when damaged. A bad equipped ID equips the first owned body.
    const auto reads = [](json changed, const std::string& p, const std::string& value) -> Expectation {
        const json intact = json::parse(kShopText);
        auto& list = changed["ListShopItemSaveData"];
        const bool whole = value != "1.5" && value != "1e300" && value != "2147483648" && value != "-2147483649" &&
                           value != "null" && value != "true" && value != "\"1\"" && value != "[]" && value != "{}";
        if (p == "/EquipedID") {
            if (value == "0" || value == "1") return ReadsAsSaved(changed.dump());
            changed["EquipedID"] = 0;
            return Warns(changed.dump());
        }
        if (p == "/ListShopItemSaveData") {
            if (value == "null" || value == "[]") return ReadsAsSaved(changed.dump());
            changed["ListShopItemSaveData"] = nullptr;
            return Warns(changed.dump());
        }
        const int entry = std::stoi(p.substr(std::string("/ListShopItemSaveData/").size()));
        const std::string member = p.substr(p.rfind('/') + 1);
        if (member == "ID" && whole) return ReadsAsSaved(changed.dump());
        if (member == "ID") {
            list[entry]["ID"] = entry;
            return Warns(changed.dump());
        }
        if (member == "Type" && (value == "0" || value == "1")) {
            if (entry != 3 || value == "0") return ReadsAsSaved(changed.dump());
            changed["EquipedID"] = 0;  // the equipped body no longer owned
            return Warns(changed.dump());
        }
        // The whole entry, or its Type, damaged.
        list[entry] = {{"ID", member == "Type" ? intact["ListShopItemSaveData"][entry]["ID"] : json(entry)},
                       {"Type", entry == 3 ? 0 : 2}};
        return Warns(changed.dump());
    };
    ExpectEachTextReadAround(kShop, WrongKinds(kShopText, reads));
}

// The counts as whole numbers of the wrong sign, and as other kinds of value.
TEST_F(DamagedSaves, TheCountsFlippedNegativeOrOfTheWrongKindReadAsZero) {
    for (const std::string& key : {kCoin, kLevel}) {
        const int32_t intact = key == kCoin ? kCoins : kLevelIndex;
        for (int bit = 0; bit < 32; ++bit) {
            const auto flipped = static_cast<int32_t>(static_cast<uint32_t>(intact) ^ (1u << bit));
            SCOPED_TRACE(key + " = " + std::to_string(flipped));
            SaveIntact(*store);
            store->SetInt(key, flipped);
            ExpectReadAround(reader, key, flipped < 0 ? Warns("0") : ReadsAsSaved(std::to_string(flipped)));
        }
        for (const int32_t v : {-1, std::numeric_limits<int32_t>::min()}) {
            SCOPED_TRACE(key + " = " + std::to_string(v));
            SaveIntact(*store);
            store->SetInt(key, v);
            ExpectReadAround(reader, key, Warns("0"));
        }
        for (const std::string& text : {std::to_string(intact), std::string(""), std::string("12\0", 3), std::string("\xff")}) {
            SCOPED_TRACE(key + " as text " + json(text).dump(-1, ' ', true, json::error_handler_t::replace));
            SaveIntact(*store);
            store->SetString(key, text);
            ExpectReadAround(reader, key, Warns("0"));
        }
    }
    SaveIntact(*store);
    store->SetInt(kCoin, std::numeric_limits<int32_t>::max());  // a rich player, not a damaged one
    EXPECT_EQ(PlayerPrefManager::Coin(reader), std::numeric_limits<int32_t>::max());
}

// Values the store's own calls never write: SQLite types and kind marks that do
// not match, and whole numbers beyond 32 bits, written straight into the file.
class DamagedRows : public test::CommandTest {
protected:
    void Write(const std::string& key, int kind, const std::function<void(sqlite3_stmt*)>& bindValue) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(prefs.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE prefs SET kind = ?1, value = ?2 WHERE key = ?3", -1, &st, nullptr),
                  SQLITE_OK);
        sqlite3_bind_int(st, 1, kind);
        bindValue(st);
        sqlite3_bind_text(st, 3, key.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    void SaveIntactFile() {
        auto store = engine::PreferenceStore::Open(prefs);
        SaveIntact(*store);
    }
};

TEST_F(DamagedRows, RowsOfTheWrongTypeOrSizeReadAsTheDefaultsOfTheirKey) {
    engine::log::SetStderrEnabled(false);
    struct Case {
        std::string what, key;
        int kind;  // 0 whole number, 1 text
        std::function<void(sqlite3_stmt*)> bind;
        bool mustFallBack;
    };
    const auto integer = [](int64_t v) { return [v](sqlite3_stmt* st) { sqlite3_bind_int64(st, 2, v); }; };
    const auto text = [](std::string t) {
        return [t](sqlite3_stmt* st) { sqlite3_bind_text(st, 2, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT); };
    };
    const auto blob = [](std::string b) {
        return [b](sqlite3_stmt* st) { sqlite3_bind_blob(st, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT); };
    };
    const auto real = [](double v) { return [v](sqlite3_stmt* st) { sqlite3_bind_double(st, 2, v); }; };
    std::vector<Case> cases;
    for (const std::string& key : {kCoin, kLevel}) {
        const int64_t intact = key == kCoin ? kCoins : kLevelIndex;
        for (int bit = 31; bit < 64; ++bit) {  // the 64-bit whole number SQLite keeps, beyond 32 bits
            const auto v = static_cast<int64_t>(static_cast<uint64_t>(intact) ^ (uint64_t{1} << bit));
            cases.push_back({"= " + std::to_string(v), key, 0, integer(v), true});
        }
        cases.push_back({"as a fraction", key, 0, real(12.5), true});
        cases.push_back({"as bytes", key, 0, blob(std::string("\x04\xd2", 2)), true});
        cases.push_back({"marked as text", key, 1, integer(intact), true});
        cases.push_back({"of an unknown kind", key, 7, integer(intact), true});
    }
    for (const std::string& key : {kSettings, kShop}) {
        const std::string intact = key == kSettings ? kSettingsText : kShopText;
        cases.push_back({"as bytes", key, 1, blob(intact), true});
        cases.push_back({"as a whole number", key, 1, integer(5), true});
        cases.push_back({"marked as a whole number", key, 0, text(intact), true});
        cases.push_back({"as it was saved", key, 1, text(intact), false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.what);
        SaveIntactFile();
        Write(c.key, c.kind, c.bind);
        auto store = engine::PreferenceStore::Open(prefs);
        engine::World reader;
        engine::InstallPreferences(reader, store.get());
        ExpectReadAround(reader, c.key, c.mustFallBack ? Warns(Field(Defaults(), c.key)) : ReadsAsSaved(Field(Intact(), c.key)));
    }
}

// ---- in the game ----

struct InGameCase {
    const char* what;
    std::string key;
    std::function<void(engine::PreferenceStore&)> damage;
};

void PrintTo(const InGameCase& c, std::ostream* os) { *os << c.what; }

class DamagedSavesInGame : public ::testing::TestWithParam<InGameCase> {};

// A match from its loading through its first seconds, the shop and the
// settings: every screen that reads saved data, most of them more than once.
TEST_P(DamagedSavesInGame, TheGamePlaysOnTheDefaultsOfTheDamagedKeyWithOneWarning) {
    const InGameCase& c = GetParam();
    test::TestWorld t(test::ShippedContentRoot());
    SaveIntact(t.prefs());
    c.damage(t.prefs());
    engine::LogCapture logs;
    t.LoadText(test::MatchScene({}));
    t.StepSeconds(1);
    for (const char* screen : {"Screens/ShopScreen", "Screens/SettingScreen"}) {
        t.Find(screen).SetActive(true);
        t.Step(2);
        t.Find(screen).SetActive(false);
        t.Step();
    }

    int warnings = 0;
    for (const auto& l : logs.Lines()) warnings += l.level == engine::LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(logs.ContainsPart("saved " + c.key + " is damaged ("));
    EXPECT_EQ(t.Find("Screens/HUD/JoystickArea/Ring").GetTransform().LocalScale().x, c.key == kSettings ? 1.0f : 1.5f)
        << "the joystick at the saved size, or the default";
    EXPECT_EQ(t.Find("Player").GetComponent<PlayerController>()->IndexBody(), c.key == kShop ? 0 : 3)
        << "the equipped body, or the first";
    EXPECT_EQ(t.Find("Screens/Coins/CoinText").GetComponent<engine::TextLabel>()->Text(),
              c.key == kCoin ? "0" : std::to_string(kCoins));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DamagedSavesInGame,
    ::testing::Values(
        InGameCase{"SettingsCut", kSettings, [](engine::PreferenceStore& s) { s.SetString(kSettings, "{\"SizeJoy"); }},
        InGameCase{"SettingsOutOfRange", kSettings,
                   [](engine::PreferenceStore& s) {
                       s.SetString(kSettings, R"({"SizeJoystick":-40,"IsSoundOn":true,"IsMusicOn":true})");
                   }},
        InGameCase{"ShopEquipsALockedBody", kShop,
                   [](engine::PreferenceStore& s) {
                       std::string text = kShopText;
                       text.replace(text.find("\"EquipedID\":3"), 13, "\"EquipedID\":7");
                       s.SetString(kShop, text);
                   }},
        InGameCase{"ShopNotUtf8", kShop, [](engine::PreferenceStore& s) { s.SetString(kShop, "{\"\xff\":1}"); }},
        InGameCase{"CoinsAsText", kCoin, [](engine::PreferenceStore& s) { s.SetString(kCoin, "1234"); }},
        InGameCase{"CoinsNegative", kCoin, [](engine::PreferenceStore& s) { s.SetInt(kCoin, -1234); }}),
    [](const auto& row) { return std::string(row.param.what); });

// One damaged body or setting in a game played on: the shop and the settings
// screen show everything else as saved, and their next save writes it all back,
// the damaged part repaired (a body from the catalogue, a setting its default),
// rather than a new player's record over what the player owns.
TEST(DamagedSavesRepaired, TheNextSaveKeepsEverythingSoundAndRepairsTheDamagedPart) {
    struct Case {
        const char* what;
        std::string key, damaged, savedAfter;
        std::function<void(test::TestWorld&)> change;
    };
    std::string shop = kShopText;
    shop.replace(shop.find("{\"ID\":1,\"Type\":0}"), 17, "{\"ID\":1,\"Type\":9}");  // the Bear, free in the catalogue
    std::string shopAfter = kShopText;
    shopAfter.replace(shopAfter.find("\"EquipedID\":3"), 13, "\"EquipedID\":0");
    const Case cases[] = {
        {"a body of an unknown type", kShop, shop, shopAfter,
         [](test::TestWorld& t) {
             auto& screen = *t.Find("Screens/ShopScreen").GetComponent<UIShopController>();
             EXPECT_EQ(screen.ListShopItem.at(1)->GetShopItemData().Type, ShopItemType::FREE) << "as the catalogue has it";
             EXPECT_EQ(screen.ListShopItem.at(3)->GetShopItemData().Type, ShopItemType::FREE) << "still owned";
             screen.SelectItemClick(0);
         }},
        {"a joystick size beyond the slider", kSettings, R"({"SizeJoystick":7,"IsSoundOn":false,"IsMusicOn":true})",
         R"({"SizeJoystick":0,"IsSoundOn":false,"IsMusicOn":false})",
         [](test::TestWorld& t) {
             EXPECT_FALSE(t.Find("Screens/SettingScreen/SoundButton/On").ActiveSelf()) << "sound stays off";
             t.Find("Screens/SettingScreen").GetComponent<UISettingController>()->btnMusic_Click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld t(test::ShippedContentRoot());
        SaveIntact(t.prefs());
        t.prefs().SetString(c.key, c.damaged);
        engine::LogCapture logs;
        t.LoadText(test::MatchScene({}));
        t.StepSeconds(1);
        const std::string screen = c.key == kShop ? "Screens/ShopScreen" : "Screens/SettingScreen";
        t.Find(screen).SetActive(true);
        t.Step(2);
        c.change(t);
        EXPECT_EQ(t.prefs().GetString(c.key), c.savedAfter);
        EXPECT_TRUE(logs.ContainsPart("saved " + c.key + " is damaged (")) << "said once";
        EXPECT_TRUE(logs.ContainsPart(", the rest is kept"));
    }
}

// ---- a real start of the game ----

class DamagedSavesAtStart : public DamagedRows {
protected:
    std::vector<std::string> WarningLines(const std::string& err) {
        std::vector<std::string> lines;
        for (const std::string& l : Lines(err))
            if (l.rfind("warning: ", 0) == 0) lines.push_back(l);
        return lines;
    }
};

TEST_F(DamagedSavesAtStart, AHeadlessStartSaysOnceWhichKeyIsDamagedAndKeepsTheOthers) {
    const std::string start = "--headless --level 0 --frames 120 --seed 3 --prefs " + prefs;
    struct Case {
        std::string key;
        int kind;
        std::string value;
    };
    // Settings nested 100,000 deep before another key overflowed the stack at every start.
    const std::string deep =
        "{\"SizeJoystick\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"IsSoundOn\":true}";
    for (const Case& c : {Case{kSettings, 1, "{\"SizeJoystick\":0.5,\"IsSou"}, Case{kShop, 1, std::string("{\"EquipedID\":3\0}", 16)},
                          Case{kCoin, 1, "lots"}, Case{kSettings, 1, deep}}) {
        SCOPED_TRACE(c.key);
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveIntactFile();
        Write(c.key, c.kind, [&](sqlite3_stmt* st) {
            sqlite3_bind_text(st, 2, c.value.data(), static_cast<int>(c.value.size()), SQLITE_TRANSIENT);
        });
        const test::Outcome r = Hideseek(start);
        EXPECT_EQ(r.status, 0) << r.err;
        const auto warnings = WarningLines(r.err);
        ASSERT_EQ(warnings.size(), 1u) << r.err;
        EXPECT_EQ(warnings[0].rfind("warning: saved " + c.key + " is damaged (", 0), 0u) << warnings[0];
        // The damaged value stays as it was until the game writes that key anew.
        const std::string dump = Hideseek("prefs dump --prefs " + prefs).out;
        const json saved = json::parse(dump);
        for (const std::string& key : {kSettings, kShop, kCoin}) {
            if (key == c.key) continue;
            EXPECT_EQ(saved[key].is_string() ? saved[key].get<std::string>() : saved[key].dump(), Field(Intact(), key))
                << key;
        }
    }
}

TEST_F(DamagedSavesAtStart, AGarbledFileIsSetAsideOnceAndTheNextStartUsesTheFreshOne) {
    const std::string start = "--headless --level 0 --frames 60 --prefs " + prefs;
    std::ofstream(prefs, std::ios::binary) << "SQLite format 3" << std::string(5000, '\x17');
    const test::Outcome first = Hideseek(start);
    EXPECT_EQ(first.status, 0) << first.err;
    const auto warnings = WarningLines(first.err);
    ASSERT_EQ(warnings.size(), 1u) << first.err;
    EXPECT_NE(warnings[0].find("moved to " + prefs + ".damaged-1"), std::string::npos) << warnings[0];
    EXPECT_TRUE(fs::exists(prefs + ".damaged-1"));
    const test::Outcome second = Hideseek(start);
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(WarningLines(second.err).empty()) << second.err;
    EXPECT_FALSE(fs::exists(prefs + ".damaged-2"));
    EXPECT_EQ(Hideseek("prefs get COIN --prefs " + prefs).out, "9999\n") << "a new player's balance";
}

}  // namespace
