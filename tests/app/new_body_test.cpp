// A body added as files and one catalogue line, with no change to the game: the
// hand-made frog of tests/scenes/new-body (its body file and its portrait, with
// the picture's line in the sprite table) joins a copy of the shipped content.
// It is sold in the shop, previewed, bought, and worn in a match, and the level
// checker passes every level with it.

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/host/autopilot.h"
#include "engine/render/look.h"
#include "game/characters/body_model.h"
#include "game/ui/player_pref_manager.h"
#include "game/ui/ui_shop_controller.h"
#include "tests/support/added_bodies.h"
#include "tests/support/command_test.h"
#include "tests/support/match_world.h"

namespace {

using test::Outcome;

namespace fs = std::filesystem;

constexpr int kFrog = 8;  // after the eight shipped bodies

class NewBody : public test::CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        content = test::ContentWithFrogs(dir, 1);
    }
    fs::path content;
};

TEST_F(NewBody, IsSoldPreviewedAndWornInAMatch) {
    test::MatchSetup setup;
    setup.contentRoot = content.string();
    setup.drawn = true;  // the parts are built, as in a window
    test::MatchWorld t(setup);
    engine::Autopilot finger(t.world());
    t.ToReady();
    for (int i = 0; i < 300 && !finger.PressButton("Shop"); ++i) t.Step();
    t.Step(2);
    auto& shop = *t.Find("Screens/ShopScreen").GetComponent<UIShopController>();
    ASSERT_EQ(shop.ListShopItem.size(), static_cast<size_t>(kFrog + 1));
    const ShopItemData& entry = shop.ListShopItem[kFrog]->GetShopItemData();
    EXPECT_EQ(entry.ItemName, "Frog");
    EXPECT_EQ(entry.Type, ShopItemType::BUY);
    EXPECT_EQ(t.Find("Screens/ShopScreen/List/ShopItem 8/Picture").GetComponent<engine::UIImage>()->Sprite(), "portrait/Frog");
    EXPECT_EQ(t.Find("Screens/ShopScreen/Preview/Frog").GetComponent<engine::UIImage>()->Sprite(), "portrait/Frog");

    // Bought with the shop's own buttons, on its second page: paid, equipped, saved, and worn at once.
    const int coins = PlayerPrefManager::Coin(t.world());
    EXPECT_FALSE(finger.PressButton("ShopItem 8/BuyButton")) << "the ninth body waits on the second page";
    ASSERT_TRUE(finger.PressButton("ShopScreen/Pages/NextPage"));
    t.Step();
    ASSERT_TRUE(finger.PressButton("ShopItem 8/BuyButton"));
    t.Step();
    EXPECT_EQ(PlayerPrefManager::Coin(t.world()), coins - 800);
    EXPECT_EQ(shop.SaveData().EquipedID, kFrog);
    EXPECT_TRUE(t.Find("Screens/ShopScreen/Preview/Frog").ActiveSelf());
    EXPECT_EQ(t.player().IndexBody(), kFrog);

    // Into a match wearing it: the frog's own parts, from its file.
    ASSERT_TRUE(finger.PressButton("ShopScreen/BackButton"));
    t.ToRelease(GameMode::HIDER);
    t.StepSeconds(2);
    const engine::SceneObject& worn = t.Find("Player/Bodies").Child(t.player().IndexBody());
    EXPECT_EQ(worn.Name(), "Frog");
    EXPECT_TRUE(worn.ActiveInHierarchy());
    const BodyModel* model = worn.GetComponent<BodyModel>();
    ASSERT_TRUE(model && model->Body());
    EXPECT_EQ(worn.ChildCount(), static_cast<int>(model->Body()->Parts.size()) - 2) << "the pupils sit in the eyes";
    const engine::SceneObject* mouth = worn.FindChild("Mouth");
    ASSERT_TRUE(mouth);
    EXPECT_EQ(mouth->GetComponent<engine::Look>()->Shape(), engine::LookShape::Box);
    ASSERT_TRUE(worn.FindChild("EyeRight") && worn.FindChild("EyeRight")->FindChild("PupilRight"));
    EXPECT_EQ(t.gm().GameStatus(), GameState::START) << "the match plays on";
}

TEST_F(NewBody, TheCommandLineBuysItAndEveryLevelStillChecksOut) {
    const std::string flags = " --content " + content.string() + " --prefs " + prefs;
    const Outcome run = Hideseek("--headless --level 0 --mode hider --matches 1 --seed 3 --shop buy:8 --quiet" + flags);
    ASSERT_EQ(run.status, 0) << run.err;
    const Outcome shop = Hideseek("prefs get SHOP_VALUE" + flags);
    EXPECT_NE(shop.out.find("\"EquipedID\":8"), std::string::npos) << shop.out;
    EXPECT_EQ(Hideseek("prefs set SHOP_VALUE '" + shop.out.substr(0, shop.out.size() - 1) + "'" + flags).status, 0)
        << "the tools know the catalogue's ninth body";
    const Outcome check = Hideseek("level check --all --content " + content.string());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

}  // namespace
