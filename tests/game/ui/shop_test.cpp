// The shop: a cell per body of the shipped catalogue, previews, purchases with
// coins, equipping, the saved shop record, and the body portraits.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/host/autopilot.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/sprite_table.h"
#include "game/ui/audio_manager.h"
#include "game/ui/player_pref_manager.h"
#include "game/ui/ui_shop_controller.h"
#include "tests/support/match_world.h"

namespace {

using test::MatchWorld;

// The catalogue size is stated here as well as in the content, so a body added to the catalogue
// has to be added here and to the table of expected types. Ids run from 0 to 7.
constexpr int kBodies = 8;
// These ids double as indexes into ListShopItem. The price is repeated from the catalogue because
// two tests set the balance from it: 2500 is just enough and 2499 is one short.
constexpr int kRobot = 2, kRobotCost = 2500, kGhost = 6, kAstronaut = 7;

// googletest builds a fresh fixture for each test, so coins, the saved record and the log of
// sounds start anew. A test that needs another balance or record writes it to the prefs before
// Open(); afterwards it acts through Press() or calls the controller's click handlers directly,
// then reads the scene back by path.
class Shop : public ::testing::Test {
protected:
    // Tries the button before each step and stops stepping once a press lands, for at most 300
    // frames. The return type must stay void because ASSERT_TRUE returns from the function it
    // stands in; a failure here therefore ends Open() and not the calling test.
    void Open() {
        t.ToReady();
        // The start screen's own button, once the loading screen has gone from over it.
        for (int i = 0; i < 300 && !finger.PressButton("Shop"); ++i) t.Step();
        t.Step(2);
        ASSERT_TRUE(t.Find("Screens/ShopScreen").ActiveSelf());
    }
    UIShopController& shop() { return *t.Find("Screens/ShopScreen").GetComponent<UIShopController>(); }
    // Takes the id as a position in the list, which holds because the first test checks that cell
    // n carries ID n. An id outside the list throws from at().
    ShopItem& cell(int id) { return *shop().ListShopItem.at(static_cast<size_t>(id)); }
    // Gives a path relative to the list, such as "ShopItem 2/BuyButton". Press() takes it as it
    // is, while Shown() and Usable() put the full screen path in front.
    std::string CellPath(int id, const char* part) { return "ShopItem " + std::to_string(id) + "/" + part; }
    bool Shown(int id, const char* part) { return t.Find("Screens/ShopScreen/List/" + CellPath(id, part)).ActiveSelf(); }
    // Differs from Shown(): a buy button the player can't afford stays visible but is not usable.
    // The part named must carry a UIButton, since the pointer is dereferenced without a check.
    bool Usable(int id, const char* part) {
        return t.Find("Screens/ShopScreen/List/" + CellPath(id, part)).GetComponent<engine::UIButton>()->IsUsable();
    }
    // Steps one frame after the press, so the checks that follow see its result.
    void Press(const std::string& name) {
        ASSERT_TRUE(finger.PressButton(name)) << name;
        t.Step();
    }
    const std::string& Text(const char* path) { return t.Find(path).GetComponent<engine::TextLabel>()->Text(); }
    std::string Background(int id) {
        return t.Find("Screens/ShopScreen/List/ShopItem " + std::to_string(id)).GetComponent<engine::UIImage>()->Sprite();
    }
    // Gives the child index of the active preview, which equals the body id, but only if exactly
    // one is active. Otherwise the result is negative and still tells the count: none gives -100,
    // two give -102. Neither can be mistaken for a body.
    int PreviewShown() {
        engine::SceneObject& preview = t.Find("Screens/ShopScreen/Preview");
        int shown = -1, count = 0;
        for (int i = 0; i < preview.ChildCount(); ++i)
            if (preview.Child(i).ActiveSelf()) shown = i, ++count;
        return count == 1 ? shown : -100 - count;
    }
    // Counts over everything asked for since the world began, so tests take a count first and
    // compare the difference.
    int Clicks() {
        const auto& asked = AudioManager::Instance(t.world())->Asked();
        return static_cast<int>(std::count(asked.begin(), asked.end(), "click"));
    }
    // The default can't be confused with a record, so a test can tell that the key was not written
    // at all.
    std::string Saved() { return t.prefs().GetString(PlayerPrefManager::KEY_SHOP_VALUE, "<none>"); }

    // Must stay declared before finger, whose initializer uses this world.
    MatchWorld t;
    engine::Autopilot finger{t.world()};
};

TEST_F(Shop, ANewPlayerSeesTheCatalogueWithTheFirstBodyOnAndNothingSaved) {
    Open();
    ASSERT_EQ(shop().ListShopItem.size(), static_cast<size_t>(kBodies));
    // Indexed by body id: 0 and 1 are free, 2 to 6 are for sale and 7 is locked.
    const ShopItemType expected[kBodies] = {ShopItemType::FREE, ShopItemType::FREE, ShopItemType::BUY,
                                            ShopItemType::BUY,  ShopItemType::BUY,  ShopItemType::BUY,
                                            ShopItemType::BUY,  ShopItemType::LOCK};
    for (int id = 0; id < kBodies; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(cell(id).GetShopItemData().ID, id);
        EXPECT_EQ(cell(id).GetShopItemData().Type, expected[id]);
        const bool free = expected[id] == ShopItemType::FREE, buy = expected[id] == ShopItemType::BUY;
        EXPECT_EQ(Shown(id, "BuyButton"), buy);
        EXPECT_EQ(Shown(id, "SelectButton"), free && id != 0);  // the equipped one offers no select
        EXPECT_EQ(Shown(id, "Lock"), !free && !buy);
        // The same element serves two states: it marks the equipped body and also covers the
        // locked one. Only its label tells them apart, hence the two text checks below.
        EXPECT_EQ(Shown(id, "Equiped"), id == 0 || (!free && !buy));
    }
    EXPECT_EQ(Text("Screens/ShopScreen/List/ShopItem 0/Equiped/Label"), "EQUIPED");
    EXPECT_EQ(Text("Screens/ShopScreen/List/ShopItem 7/Equiped/Label"), "LOCK");
    EXPECT_EQ(t.Find("Screens/ShopScreen/List/ShopItem 7/Picture").GetComponent<engine::UIImage>()->Sprite(), "lock");
    EXPECT_EQ(t.Find("Screens/ShopScreen/List/ShopItem 3/Picture").GetComponent<engine::UIImage>()->Sprite(),
              "portrait/Cat");
    EXPECT_EQ(Background(0), "cell_selected");
    EXPECT_EQ(PreviewShown(), 0);
    EXPECT_EQ(Text("Screens/ShopScreen/ItemName"), "Bunny");
    EXPECT_EQ(Text("Screens/ShopScreen/ShopCoins"), "9999");
    // Ghost costs exactly the starting balance, which the test with the missing previews relies on
    // to buy it.
    EXPECT_EQ(Text("Screens/ShopScreen/List/ShopItem 6/Cost"), "9999");
    // Opening the shop fills in the defaults on screen but writes no record.
    EXPECT_EQ(Saved(), "<none>");
}

TEST_F(Shop, BuyingAtExactlyTheBalanceLeavesNothingEquipsSavesAndDressesThePlayer) {
    // Set before the shop opens. With balance and price both 2500, a comparison that demanded more
    // coins than the price would refuse this purchase.
    t.prefs().SetInt(PlayerPrefManager::KEY_COIN, kRobotCost);
    Open();
    const int clicks = Clicks();
    EXPECT_TRUE(Usable(kRobot, "BuyButton"));
    Press(CellPath(kRobot, "BuyButton"));
    EXPECT_EQ(PlayerPrefManager::Coin(t.world()), 0);
    EXPECT_EQ(Text("Screens/ShopScreen/ShopCoins"), "0");
    EXPECT_EQ(Text("Screens/Coins/CoinText"), "0");
    EXPECT_EQ(Clicks() - clicks, 2);  // the purchase, then the equip it runs
    EXPECT_FALSE(Shown(kRobot, "BuyButton"));
    EXPECT_FALSE(Shown(kRobot, "SelectButton"));
    EXPECT_TRUE(Shown(kRobot, "Equiped"));
    // Body 0 is still owned but no longer equipped, so its select button comes back.
    EXPECT_TRUE(Shown(0, "SelectButton"));
    EXPECT_EQ(Background(0), "cell");
    EXPECT_EQ(PreviewShown(), kRobot);
    // The whole text is compared, so key order and spacing count too. Against the starting
    // catalogue only body 2 has changed, from Type 1 (BUY) to Type 0 (FREE): a purchase is stored
    // as a change of type, and the record lists all eight bodies.
    EXPECT_EQ(Saved(),
              R"({"EquipedID":2,"ListShopItemSaveData":[{"ID":0,"Type":0},{"ID":1,"Type":0},{"ID":2,"Type":0},)"
              R"({"ID":3,"Type":1},{"ID":4,"Type":1},{"ID":5,"Type":1},{"ID":6,"Type":1},{"ID":7,"Type":2}]})");
    EXPECT_EQ(t.player().IndexBody(), kRobot);
    for (int id : {3, 4, 5, 6}) EXPECT_FALSE(Usable(id, "BuyButton")) << id;  // nothing left to pay with
}

TEST_F(Shop, OneCoinShortTheBuyButtonIsNotUsableAndABuyDoesNothing) {
    t.prefs().SetInt(PlayerPrefManager::KEY_COIN, kRobotCost - 1);
    Open();
    EXPECT_FALSE(Usable(kRobot, "BuyButton"));
    const int clicks = Clicks();
    // Calls the handler directly because the button can't be pressed. This exercises the handler's
    // own check of the balance, apart from the state of the button.
    shop().BuyItemClick(kRobot);
    // A refused purchase still clicks once; the second click of a successful one comes from the
    // equip, which doesn't run here.
    EXPECT_EQ(Clicks() - clicks, 1);
    EXPECT_EQ(PlayerPrefManager::Coin(t.world()), kRobotCost - 1);
    EXPECT_EQ(cell(kRobot).GetShopItemData().Type, ShopItemType::BUY);
    EXPECT_EQ(Saved(), "<none>");
}

TEST_F(Shop, TappingACellPreviewsItAndALockedOneIsRefusedEverything) {
    Open();
    Press("ShopItem 3");  // the cell itself
    EXPECT_EQ(Background(3), "cell_selected");
    EXPECT_EQ(Background(0), "cell");
    EXPECT_EQ(PreviewShown(), 3);
    EXPECT_EQ(Text("Screens/ShopScreen/ItemName"), "Cat");
    EXPECT_EQ(shop().SaveData().EquipedID, 0);  // previewed, not equipped

    const int coins = PlayerPrefManager::Coin(t.world());
    // All three handlers are called past the buttons. Cell 3 was previewed beforehand so that a
    // refusal shows as no change at all, rather than as a return to the equipped body 0.
    shop().ItemClick(kAstronaut);
    shop().BuyItemClick(kAstronaut);
    shop().SelectItemClick(kAstronaut);
    EXPECT_EQ(Background(3), "cell_selected");
    EXPECT_EQ(Background(kAstronaut), "cell");
    EXPECT_EQ(PreviewShown(), 3);
    EXPECT_EQ(PlayerPrefManager::Coin(t.world()), coins);
    EXPECT_EQ(shop().SaveData().EquipedID, 0);
    EXPECT_EQ(Saved(), "<none>");
}

TEST_F(Shop, SelectingAnOwnedBodyMovesTheMarkAndSavesOnlyTheEquip) {
    Open();
    Press(CellPath(1, "SelectButton"));
    EXPECT_TRUE(Shown(1, "Equiped"));
    EXPECT_FALSE(Shown(0, "Equiped"));
    EXPECT_EQ(PlayerPrefManager::Coin(t.world()), 9999);
    // Fifteen characters reach just past the comma after the id, so 1 is matched as the whole
    // number and 10 would fail.
    EXPECT_EQ(Saved().substr(0, 15), R"({"EquipedID":1,)");
    EXPECT_EQ(t.player().IndexBody(), 1);
}

TEST_F(Shop, EquippingABodyWithoutAPreviewEquipsAndSavesButKeepsThePreview) {
    Open();  // the previews are made as the shop first shows, one a catalogue entry
    // Only possible after Open(), as nothing exists to destroy before it. The two removed are the
    // last children, 6 and 7, so indexes 0 to 5 still match body ids in PreviewShown().
    t.Find("Screens/ShopScreen/Preview/Ghost").Destroy();
    t.Find("Screens/ShopScreen/Preview/Astronaut").Destroy();
    t.Step();
    shop().BuyItemClick(kGhost);  // 9999: the whole starting balance
    EXPECT_EQ(PlayerPrefManager::Coin(t.world()), 0);
    EXPECT_EQ(shop().SaveData().EquipedID, kGhost);
    // The equip goes through, yet the preview and the name stay together on body 0, so the screen
    // doesn't show one body under another's name.
    EXPECT_EQ(PreviewShown(), 0);
    EXPECT_EQ(Text("Screens/ShopScreen/ItemName"), "Bunny");
    EXPECT_EQ(t.player().IndexBody(), kGhost);
}

TEST_F(Shop, TheBackButtonClosesTheShop) {
    Open();
    const int clicks = Clicks();
    Press("ShopScreen/BackButton");
    EXPECT_FALSE(t.Find("Screens/ShopScreen").ActiveSelf());
    EXPECT_EQ(Clicks() - clicks, 1);
}

// One saved record and what the shop should make of it: equipped is the id expected after loading,
// robot and dino are the types expected in cells 2 and 5, and warns says whether a warning is due.
struct SavedShopCase {
    const char* name;
    const char* saved;
    int equipped;
    ShopItemType robot, dino;
    bool warns;
};

// Adds only the parameter interface, because Shop already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class SavedShop : public Shop, public ::testing::WithParamInterface<SavedShopCase> {};

TEST_P(SavedShop, TheCellsFollowTheSavedRecordAndDamageFallsBackWithAWarning) {
    const SavedShopCase c = GetParam();
    t.prefs().SetString(PlayerPrefManager::KEY_SHOP_VALUE, c.saved);
    // Starts listening before Open(), where the record is read and the warnings arise.
    engine::LogCapture logs;
    Open();
    EXPECT_EQ(shop().SaveData().EquipedID, c.equipped);
    EXPECT_TRUE(Shown(c.equipped, "Equiped"));
    EXPECT_EQ(cell(kRobot).GetShopItemData().Type, c.robot);
    EXPECT_EQ(cell(5).GetShopItemData().Type, c.dino);
    const bool warned = std::any_of(logs.Lines().begin(), logs.Lines().end(),
                                    [](const auto& l) { return l.level == engine::LogLevel::Warning; });
    EXPECT_EQ(warned, c.warns);
    EXPECT_EQ(t.prefs().GetString(PlayerPrefManager::KEY_SHOP_VALUE, ""), c.saved);  // nothing rewritten until an equip
}

// A record from a smaller catalogue keeps what it has: body 2 stays owned and equipped, while body
// 5, which it doesn't mention, comes out as BUY, with a warning. An equipped id of 42 falls back
// to 0, as does text that is not JSON, both with a warning. An empty list counts as a new player
// instead: its equipped id 3 is dropped without one.
INSTANTIATE_TEST_SUITE_P(
    Records, SavedShop,
    ::testing::Values(
        SavedShopCase{"Whole",
                      R"({"EquipedID":5,"ListShopItemSaveData":[{"ID":0,"Type":0},{"ID":1,"Type":0},{"ID":2,"Type":1},)"
                      R"({"ID":3,"Type":1},{"ID":4,"Type":1},{"ID":5,"Type":0},{"ID":6,"Type":1},{"ID":7,"Type":2}]})",
                      5, ShopItemType::BUY, ShopItemType::FREE, false},
        SavedShopCase{"EmptyListStartsAfresh", R"({"EquipedID":3,"ListShopItemSaveData":[]})", 0, ShopItemType::BUY,
                      ShopItemType::BUY, false},
        SavedShopCase{"FromASmallerCatalogue",
                      R"({"EquipedID":2,"ListShopItemSaveData":[{"ID":0,"Type":0},{"ID":1,"Type":0},{"ID":2,"Type":0}]})",
                      2, ShopItemType::FREE, ShopItemType::BUY, true},
        SavedShopCase{"EquipsABodyThatDoesNotExist", R"({"EquipedID":42,"ListShopItemSaveData":[{"ID":0,"Type":0}]})", 0,
                      ShopItemType::BUY, ShopItemType::BUY, true},
        SavedShopCase{"NotJson", "{EquipedID:", 0, ShopItemType::BUY, ShopItemType::BUY, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ShopCatalogue, EditsNumberTheEntriesInOrder) {
    ShopDataAsset asset;
    // The second entry has ID 5 at position 1, so OnEdited() has one number to correct, and it
    // logs one line.
    asset.ListItemData = {ShopItemData(0, "A", ShopItemType::FREE, "a", 0), ShopItemData(5, "B", ShopItemType::BUY, "b", 10)};
    engine::LogCapture logs;
    asset.OnEdited();
    EXPECT_EQ(asset.ListItemData[1].ID, 1);
    EXPECT_EQ(logs.Lines().size(), 1u);
    const ShopItemData copy(asset.ListItemData[1]);
    EXPECT_EQ(copy.ItemName, "B");
    EXPECT_EQ(copy.Cost, 10);
}

TEST(BodyPortraits, EveryShopBodyHasItsOwnPortrait) {
    engine::SpriteLibrary library;
    std::string error;
    ASSERT_TRUE(engine::LoadSpriteTable(engine::Content(test::ShippedContentRoot()), library,
                                        engine::SpriteReading::Pictures, error))
        << error;
    MatchWorld t;
    t.ToReady();
    t.Find("Screens/ShopScreen").SetActive(true);
    t.Step(2);
    auto& shop = *t.Find("Screens/ShopScreen").GetComponent<UIShopController>();
    // Holds whole pixel buffers, so two bodies with the same picture under different names
    // collapse into one entry and the sizes differ at the end.
    std::set<std::vector<uint8_t>> distinct;
    for (auto& cell : shop.ListShopItem) {
        // Read from the cell's data and not from its Picture element, which shows "lock" on the
        // locked cell.
        const std::string& sprite = cell->GetShopItemData().Sprite;
        auto image = library.Find(sprite);
        ASSERT_TRUE(image) << sprite;
        EXPECT_EQ(image->width, 128);
        EXPECT_EQ(image->At(0, 0).a, 0);                     // a round portrait: clear corners
        EXPECT_GT(image->At(64, 64).a, 0.99f) << sprite;     // and a solid middle
        distinct.insert(image->pixels);
    }
    EXPECT_EQ(distinct.size(), shop.ListShopItem.size());
    // An unknown name gives null, so the lookups in the loop can't have passed on a substitute
    // picture.
    EXPECT_EQ(library.Find("portrait/Nobody"), nullptr);
}

}  // namespace
