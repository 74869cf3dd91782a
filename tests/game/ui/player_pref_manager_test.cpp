// Saved data: keys, records, their defaults and their exact JSON texts.

#include <gtest/gtest.h>

#include "engine/ui/text_label.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/player_pref_manager.h"
#include "tests/support/test_world.h"

namespace {

// With no key stored, the getters still return complete records. Both switches read as on, so a
// first start of the game is audible.
TEST(PlayerPrefManagerTest, AStoreWithNoKeysGivesTheDefaults) {
    test::TestWorld t;
    EXPECT_EQ(PlayerPrefManager::Coin(t.world()), 0);
    EXPECT_EQ(PlayerPrefManager::Level(t.world()), 0);
    const SettingSaveData s = PlayerPrefManager::GetSettingData(t.world());
    EXPECT_EQ(s.SizeJoystick, 0);
    EXPECT_TRUE(s.IsSoundOn);
    EXPECT_TRUE(s.IsMusicOn);
    const ShopSaveData shop = PlayerPrefManager::GetShopData(t.world());
    EXPECT_EQ(shop.EquipedID, 0);
    // The list is optional. Without a value it means that no shop record was read, which is not
    // the same as a saved list with no items.
    EXPECT_FALSE(shop.ListShopItemSaveData.has_value());
}

TEST(PlayerPrefManagerTest, TheTwoRecordsAreStoredAsExactlyThisText) {
    test::TestWorld t;
    // The arguments are size, sound, music. The two switches differ, so swapping them in the
    // constructor or in the writer would show in the text.
    PlayerPrefManager::SetSettingData(t.world(), SettingSaveData(0.5f, true, false));
    // Names, order and the lack of spaces all count. Renaming a field here would leave records
    // already saved under the old name unread.
    EXPECT_EQ(t.prefs().GetString("SETTING_VALUE"), R"({"SizeJoystick":0.5,"IsSoundOn":true,"IsMusicOn":false})");

    ShopSaveData shop;
    shop.EquipedID = 1;
    // The types go into the text as numbers, FREE as 0 and BUY as 1. Reordering the enumerators
    // would change the meaning of every record already saved.
    shop.ListShopItemSaveData = std::vector<ShopItemSaveData>{
        {0, ShopItemType::FREE}, {1, ShopItemType::FREE}, {2, ShopItemType::BUY}};
    PlayerPrefManager::SetShopData(t.world(), shop);
    EXPECT_EQ(t.prefs().GetString("SHOP_VALUE"),
              R"({"EquipedID":1,"ListShopItemSaveData":[{"ID":0,"Type":0},{"ID":1,"Type":0},{"ID":2,"Type":1}]})");

    const ShopSaveData back = PlayerPrefManager::GetShopData(t.world());
    EXPECT_EQ(back.EquipedID, 1);
    // This stops the test on a wrong size, because the lines below index up to element 2 without a
    // check.
    ASSERT_EQ(back.ListShopItemSaveData->size(), 3u);
    EXPECT_EQ((*back.ListShopItemSaveData)[2].Type, ShopItemType::BUY);
    EXPECT_EQ((*back.ListShopItemSaveData)[1].ID, 1);
}

TEST(PlayerPrefManagerTest, BlankTextGivesTheDefaultsWithOneWarningPerKey) {
    // The game never saves a blank record: one is a value cut off.
    for (const char* blank : {"", "   ", "\n\t "}) {
        // Each text gets its own world and log, so the counts below belong to that text alone.
        test::TestWorld t;
        engine::LogCapture logs;
        t.prefs().SetString("SETTING_VALUE", blank);
        t.prefs().SetString("SHOP_VALUE", blank);
        // Both keys are read three times, six reads in all. The later reads must still give the
        // defaults but add no further line to the log.
        for (int read = 0; read < 3; ++read) {
            EXPECT_TRUE(PlayerPrefManager::GetSettingData(t.world()).IsMusicOn);
            EXPECT_FALSE(PlayerPrefManager::GetShopData(t.world()).ListShopItemSaveData);
        }
        EXPECT_EQ(logs.Count("saved SETTING_VALUE is damaged (it is empty); the defaults are used"), 1);
        EXPECT_EQ(logs.Count("saved SHOP_VALUE is damaged (it is empty); the defaults are used"), 1);
        // The total is checked too, so a warning with any other wording fails the test.
        EXPECT_EQ(logs.Lines().size(), 2u);
    }
}

TEST(PlayerPrefManagerTest, DamagedTextGivesTheDefaultsOfWhatDoesNotReadAndAWarning) {
    // Each text is tried as the settings record. The number 1e400 is more than a double can hold,
    // so it counts as damage and the size stays 0.
    const struct {
        const char* text;
        float size;  // the joystick size read
    } damaged[] = {{"{\"SizeJoystick\":0.5,\"IsSou", 0.5f},  // cut off: what came before the cut is kept
                   {"{\"SizeJoystick\":0.5", 0},             // the cut may have shortened the number
                   {"null", 0},
                   {"[1,2]", 0},
                   {R"({"IsSoundOn":"yes"})", 0},
                   {R"({"SizeJoystick":1e400})", 0}};
    for (const auto& [text, size] : damaged) {
        test::TestWorld t;
        engine::LogCapture logs;
        t.prefs().SetString("SETTING_VALUE", text);
        // The shop record is damaged in another way: it is well-formed JSON with text where a
        // number belongs. EquipedID then falls back to 0.
        t.prefs().SetString("SHOP_VALUE", R"({"EquipedID":"one"})");
        const SettingSaveData s = PlayerPrefManager::GetSettingData(t.world());
        EXPECT_EQ(s.SizeJoystick, size) << text;
        // This holds for every row: the switch is missing, cut off in its name, or given as the
        // text "yes", and each time the default of true is used.
        EXPECT_TRUE(s.IsSoundOn) << text;
        EXPECT_EQ(PlayerPrefManager::GetShopData(t.world()).EquipedID, 0) << text;
        // Only the start of the message is compared, since the reason given in it depends on the
        // text.
        EXPECT_TRUE(logs.ContainsPart("saved SETTING_VALUE is damaged")) << text;
        EXPECT_TRUE(logs.ContainsPart("saved SHOP_VALUE is damaged")) << text;
    }
}

// The cones' palette lives under a key of its own: a store from before it reads
// as the game's own colours, and the settings record keeps exactly its text.
TEST(PlayerPrefManagerTest, TheConePaletteHasAKeyOfItsOwnAndAnOldStoreReadsAsOff) {
    test::TestWorld t;
    PlayerPrefManager::SetSettingData(t.world(), SettingSaveData(0.5f, true, false));
    // The record's text is taken before the palette is first written, to be compared after it.
    const std::string settings = t.prefs().GetString("SETTING_VALUE", "");
    EXPECT_EQ(PlayerPrefManager::ConePalette(t.world()), 0);
    // With a second argument ConePalette writes, with the world alone it reads. Coin and Level
    // follow the same pattern.
    PlayerPrefManager::ConePalette(t.world(), 1);
    EXPECT_EQ(PlayerPrefManager::ConePalette(t.world()), 1);
    // The palette is stored as a plain whole number, not as JSON like the two records.
    EXPECT_EQ(t.prefs().GetInt("CONE_PALETTE"), 1);
    EXPECT_EQ(t.prefs().GetString("SETTING_VALUE", ""), settings);
    EXPECT_EQ(settings, R"({"SizeJoystick":0.5,"IsSoundOn":true,"IsMusicOn":false})");
    PlayerPrefManager::ConePalette(t.world(), 0);
    EXPECT_EQ(PlayerPrefManager::ConePalette(t.world()), 0);

    // Values the game never saves read as off, with one warning however often they are read.
    struct Damaged {
        // This picks which of the next two fields is stored: text through SetString, or number
        // through SetInt. The other one is ignored.
        bool asText;
        int number;
        const char* text;
        const char* warning;
    };
    // The numbers 2 and -1 lie just outside the two valid values, one on each side. The text "1"
    // is refused as well, though it looks like a valid number, because the kind of the stored
    // value counts.
    for (const Damaged d : {Damaged{false, 2, "", "saved CONE_PALETTE is damaged (2 is neither 0 nor 1); 0 is used"},
                            Damaged{false, -1, "", "saved CONE_PALETTE is damaged (-1 is neither 0 nor 1); 0 is used"},
                            Damaged{true, 0, "1", "saved CONE_PALETTE is damaged (it holds text, not a whole number); the default is used"}}) {
        test::TestWorld w;
        engine::LogCapture logs;
        if (d.asText)
            w.prefs().SetString("CONE_PALETTE", d.text);
        else
            w.prefs().SetInt("CONE_PALETTE", d.number);
        for (int read = 0; read < 3; ++read) EXPECT_EQ(PlayerPrefManager::ConePalette(w.world()), 0) << d.warning;
        // On failure the first logged line is printed. The check for an empty log comes first
        // because front() must not be called on an empty list.
        EXPECT_EQ(logs.Count(d.warning), 1) << (logs.Lines().empty() ? std::string("no line") : logs.Lines().front().text);
        EXPECT_EQ(logs.Lines().size(), 1u);
    }
}

TEST(PlayerPrefManagerTest, EachReadIsANewRecordThatChangesNothingStored) {
    test::TestWorld t;
    PlayerPrefManager::SetSettingData(t.world(), SettingSaveData(0.25f, false, true));
    SettingSaveData a = PlayerPrefManager::GetSettingData(t.world());
    const SettingSaveData b = PlayerPrefManager::GetSettingData(t.world());
    // Only the first copy is changed. The second copy, and a third read made afterwards, show that
    // neither another record nor the store follows it.
    a.IsMusicOn = false;
    a.SizeJoystick = 3;
    EXPECT_FALSE(a.IsMusicOn);
    EXPECT_TRUE(b.IsMusicOn);
    // 0.25 is exact in binary, so it comes back from the text unchanged and can be compared for
    // equality.
    EXPECT_EQ(b.SizeJoystick, 0.25f);
    EXPECT_TRUE(PlayerPrefManager::GetSettingData(t.world()).IsMusicOn);
}

TEST(PlayerPrefManagerTest, CoinWritesGoToTheCoinLabelWhenAScreenManagerExists) {
    test::TestWorld t;
    PlayerPrefManager::Coin(t.world(), 40);  // no screen manager: only stored
    EXPECT_EQ(t.prefs().GetInt("COIN"), 40);

    // This is the smallest scene that has a coin label: _textCoin finds it by its id. The label
    // starts as "?", so the number seen later can only come from the write.
    t.LoadText(R"({"format": "hideseek-scene", "name": "T", "objects": [
        {"name": "Screens", "components": [{"type": "CanvasManager", "_textCoin": {"ref": "coin"}}],
         "children": [{"id": "coin", "name": "Coin", "components": [{"type": "TextLabel", "text": "?"}]}]}]})");
    // The same call now does two things, storing the number and showing it on the label. Both are
    // checked below.
    PlayerPrefManager::Coin(t.world(), 9999);
    EXPECT_EQ(t.Find("Screens/Coin").GetComponent<engine::TextLabel>()->Text(), "9999");
    EXPECT_EQ(PlayerPrefManager::Coin(t.world()), 9999);
    PlayerPrefManager::Level(t.world(), 3);
    EXPECT_EQ(PlayerPrefManager::Level(t.world()), 3);
}

}  // namespace
