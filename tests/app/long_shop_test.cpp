// A shop of more bodies than fit on its screen, made as a level designer makes
// one (the fixture frog added to a copy of the content, one catalogue line a
// body): the cells come in pages, turned with the page bar's buttons, and the
// last body is previewed, bought and worn through the screen's own buttons.

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/host/autopilot.h"
#include "engine/host/window_input_local.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/ui/audio_manager.h"
#include "game/ui/player_pref_manager.h"
#include "game/ui/ui_shop_controller.h"
#include "tests/support/added_bodies.h"
#include "tests/support/command_test.h"
#include "tests/support/match_world.h"

namespace {

using engine::Vec2;

constexpr int kShipped = 8, kPerPage = 8;

class LongShop : public test::CommandTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        test::MatchSetup setup;
        setup.contentRoot = test::ContentWithFrogs(dir, Bodies() - kShipped).string();
        t = std::make_unique<test::MatchWorld>(setup);
        finger = std::make_unique<engine::Autopilot>(t->world());
    }
    static int Bodies() { return GetParam(); }
    static int Pages() { return (Bodies() + kPerPage - 1) / kPerPage; }

    void Open() {
        t->ToReady();
        for (int i = 0; i < 300 && !finger->PressButton("Shop"); ++i) t->Step();
        t->Step(2);
        ASSERT_TRUE(t->Find("Screens/ShopScreen").ActiveSelf());
    }
    UIShopController& shop() { return *t->Find("Screens/ShopScreen").GetComponent<UIShopController>(); }
    bool Press(const std::string& name) {
        const bool pressed = finger->PressButton(name);
        t->Step();
        return pressed;
    }
    const std::string& Text(const std::string& path) { return t->Find(path).GetComponent<engine::TextLabel>()->Text(); }
    bool Usable(const char* arrow) {
        return t->Find(std::string("Screens/ShopScreen/Pages/") + arrow).GetComponent<engine::UIButton>()->IsUsable();
    }
    // The bodies whose cells are shown now, as "8 9 10".
    std::string CellsShown() {
        std::string shown;
        for (int id = 0; id < Bodies(); ++id)
            if (finger->Find("ShopItem " + std::to_string(id))) shown += (shown.empty() ? "" : " ") + std::to_string(id);
        return shown;
    }
    static std::string Range(int first, int last) {
        std::string ids;
        for (int id = first; id <= last; ++id) ids += (ids.empty() ? "" : " ") + std::to_string(id);
        return ids;
    }
    int Clicks() {
        const auto& asked = AudioManager::Instance(t->world())->Asked();
        return static_cast<int>(std::count(asked.begin(), asked.end(), "click"));
    }

    std::unique_ptr<test::MatchWorld> t;
    std::unique_ptr<engine::Autopilot> finger;
};

TEST_P(LongShop, ThePagesTurnWithThePageBarAndShowEveryCellOnce) {
    Open();
    ASSERT_EQ(shop().ListShopItem.size(), static_cast<size_t>(Bodies()));
    EXPECT_TRUE(t->Find("Screens/ShopScreen/Pages").ActiveSelf());
    for (int page = 0; page < Pages(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(CellsShown(), Range(page * kPerPage, std::min(Bodies(), (page + 1) * kPerPage) - 1));
        EXPECT_EQ(Text("Screens/ShopScreen/Pages/PageNumber"), std::to_string(page + 1) + " / " + std::to_string(Pages()));
        EXPECT_EQ(Usable("PreviousPage"), page > 0);
        EXPECT_EQ(Usable("NextPage"), page < Pages() - 1);
        const int clicks = Clicks();
        ASSERT_TRUE(Press("Pages/NextPage"));
        EXPECT_EQ(Clicks() - clicks, page < Pages() - 1 ? 1 : 0) << "a page button clicks where it is usable";
    }
    // Past the last page nothing turns; back to the first, one page at a time.
    EXPECT_EQ(CellsShown(), Range((Pages() - 1) * kPerPage, Bodies() - 1));
    for (int page = Pages() - 1; page > 0; --page) ASSERT_TRUE(Press("Pages/PreviousPage"));
    EXPECT_EQ(CellsShown(), Range(0, kPerPage - 1));
    ASSERT_TRUE(Press("Pages/PreviousPage"));
    EXPECT_EQ(CellsShown(), Range(0, kPerPage - 1));
}

TEST_P(LongShop, TheLastBodyIsPreviewedBoughtAndWornThroughTheScreensButtons) {
    Open();
    const int last = Bodies() - 1;
    const std::string cell = "ShopItem " + std::to_string(last);
    EXPECT_FALSE(Press(cell)) << "not on the first page";
    for (int page = 1; page < Pages(); ++page) ASSERT_TRUE(Press("Pages/NextPage"));

    ASSERT_TRUE(Press(cell));  // the cell itself: previewed
    const ShopItemData& data = shop().ListShopItem[static_cast<size_t>(last)]->GetShopItemData();
    EXPECT_EQ(shop().IndexShopItemSelected(), last);
    EXPECT_EQ(Text("Screens/ShopScreen/ItemName"), data.ItemName);
    EXPECT_EQ(shop().SaveData().EquipedID, 0);

    const int coins = PlayerPrefManager::Coin(t->world());
    ASSERT_TRUE(Press(cell + "/BuyButton"));
    EXPECT_EQ(PlayerPrefManager::Coin(t->world()), coins - data.Cost);
    EXPECT_EQ(Text("Screens/ShopScreen/ShopCoins"), std::to_string(coins - data.Cost));
    EXPECT_EQ(shop().SaveData().EquipedID, last);
    EXPECT_NE(t->prefs().GetString(PlayerPrefManager::KEY_SHOP_VALUE, "").find("\"EquipedID\":" + std::to_string(last)),
              std::string::npos);
    EXPECT_TRUE(t->Find("Screens/ShopScreen/List/" + cell + "/Equiped").ActiveSelf());
    EXPECT_EQ(t->player().IndexBody(), last);
}

// A finger swiped across the list turns its pages, leftwards to the next, and
// does not tap the cell it began on; a short or an upward drag is no swipe.
TEST_P(LongShop, ASwipeAcrossTheListTurnsThePageAndTapsNoCell) {
    Open();
    engine::UISystem& ui = *engine::UISystem::Of(t->world());
    const engine::UIRect& list = *finger->Find("ShopScreen/List");
    const float width = list.ScreenMax().x - list.ScreenMin().x;
    struct Case {
        const char* what;
        int from;        // the cell the finger goes down on,
        bool inTheGap;   // or the gap after it
        Vec2 by;         // how far it moves, in list widths
        int page;        // the page shown after the release (from 1)
        int previewed;   // the body previewed then
    } cases[] = {
        {"leftwards from the gap between two cells", 0, true, {-0.3f, 0}, 2, 0},
        {"rightwards from a cell", kPerPage, false, {0.3f, 0.02f}, 1, 0},
        {"rightwards on the first page", 1, false, {0.3f, 0}, 1, 0},
        {"a short drag: a tap", 3, false, {-0.03f, 0}, 1, 3},
        {"leftwards from a cell", 5, false, {-0.3f, 0.02f}, 2, 3},
        {"upwards: a tap", kPerPage, false, {0.06f, 0.12f}, 2, kPerPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::UIRect* cell = finger->Find("ShopItem " + std::to_string(c.from));
        ASSERT_TRUE(cell);
        Vec2 start = (cell->ScreenMin() + cell->ScreenMax()) * 0.5f;
        if (c.inTheGap) {
            start = (cell->ScreenMax() + finger->Find("ShopItem " + std::to_string(c.from + 1))->ScreenMin()) * 0.5f;
            ASSERT_EQ(ui.TopmostAt(start), &list.Object());
        }
        ui.PointerDown(3, start);
        t->Step();
        for (int step = 1; step <= 4; ++step) {
            ui.PointerMove(3, start + c.by * width * (step / 4.0f));
            t->Step();
        }
        ui.PointerUp(3, start + c.by * width);
        t->Step();
        EXPECT_EQ(Text("Screens/ShopScreen/Pages/PageNumber"), std::to_string(c.page) + " / " + std::to_string(Pages()));
        EXPECT_EQ(shop().IndexShopItemSelected(), c.previewed);
    }
}

// A mouse wheel over the list turns its pages, a notch a page, down to the
// next; turned over anything else in the shop, it turns nothing.
TEST_P(LongShop, TheMouseWheelOverTheListTurnsThePages) {
    Open();
    engine::UISystem& ui = *engine::UISystem::Of(t->world());
    engine::WindowInput window;
    window.SetSizes(ui.ScreenSize(), ui.ScreenSize());  // a window point a UI pixel
    const auto wheelAt = [&](Vec2 uiPoint, int notches, bool flipped = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = static_cast<int>(uiPoint.x);
        e.wheel.mouseY = static_cast<int>(ui.ScreenSize().y - uiPoint.y);  // windows count from the top
        window.Handle(e, ui);
        t->Step();
        return Text("Screens/ShopScreen/Pages/PageNumber");
    };
    const auto middleOf = [&](const std::string& name) {
        const engine::UIRect* rect = finger->Find(name);
        return rect ? (rect->ScreenMin() + rect->ScreenMax()) * 0.5f : Vec2{-1, -1};
    };
    const std::string of = " / " + std::to_string(Pages());
    const int clicks = Clicks();
    EXPECT_EQ(wheelAt(middleOf("ShopItem 1"), -1), "2" + of) << "down over a cell";
    EXPECT_EQ(wheelAt(middleOf("ShopScreen/ItemName"), -1), "2" + of) << "over the preview";
    EXPECT_EQ(wheelAt(middleOf("ShopScreen/List"), 1), "1" + of) << "up over the list";
    EXPECT_EQ(wheelAt(middleOf("ShopScreen/List"), 1), "1" + of) << "up on the first page";
    EXPECT_EQ(wheelAt(middleOf("ShopScreen/List"), 1, true), "2" + of) << "a flipped wheel's up is down";
    EXPECT_EQ(wheelAt(middleOf("ShopScreen/List"), -50), std::to_string(Pages()) + of) << "no further than the last";
    EXPECT_EQ(Clicks(), clicks) << "a wheel taps nothing";
    EXPECT_EQ(shop().IndexShopItemSelected(), 0);
}

// A player who wears a body of a later page finds it when the shop opens.
TEST_P(LongShop, TheShopOpensOnThePageOfTheEquippedBody) {
    const int worn = Bodies() - 1;
    std::string saved = "{\"EquipedID\":" + std::to_string(worn) + ",\"ListShopItemSaveData\":[";
    for (int id = 0; id < Bodies(); ++id)
        saved += std::string(id ? "," : "") + "{\"ID\":" + std::to_string(id) + ",\"Type\":" + (id == worn || id < 2 ? "0" : "1") + "}";
    t->prefs().SetString(PlayerPrefManager::KEY_SHOP_VALUE, saved + "]}");
    Open();
    EXPECT_EQ(CellsShown(), Range((Pages() - 1) * kPerPage, Bodies() - 1));
    EXPECT_EQ(Text("Screens/ShopScreen/Pages/PageNumber"), std::to_string(Pages()) + " / " + std::to_string(Pages()));
    EXPECT_FALSE(Press("ShopItem 0")) << "the first page waits behind the previous button";
}

INSTANTIATE_TEST_SUITE_P(Bodies, LongShop, ::testing::Values(9, 20), [](const auto& c) {
    return std::to_string(c.param) + "Bodies";
});

// The command line's --shop turns to the cell's page: forward to the last
// body, and back from it (the shop opens on the worn body's page) to the first.
class LongShopCommand : public test::CommandTest {};

TEST_F(LongShopCommand, ShopStepsTurnToTheCellsPageForwardAndBack) {
    const std::string flags = " --content " + test::ContentWithFrogs(dir, 12).string() + " --prefs " + prefs;
    const auto run = [&](const std::string& shop) {
        const test::Outcome played = Hideseek("--headless --level 0 --mode hider --matches 1 --seed 3 --quiet --shop " + shop + flags);
        EXPECT_EQ(played.status, 0) << shop << ": " << played.err;
        return Hideseek("prefs get SHOP_VALUE" + flags).out;
    };
    EXPECT_NE(run("buy:19").find("\"EquipedID\":19"), std::string::npos);
    EXPECT_NE(run("select:1").find("\"EquipedID\":1,"), std::string::npos);
}

// The eight shipped bodies fill one page: no page bar.
TEST(ShippedShop, HoldsItsEightBodiesOnOnePageWithoutAPageBar) {
    test::MatchWorld t;
    engine::Autopilot finger(t.world());
    t.ToReady();
    for (int i = 0; i < 300 && !finger.PressButton("Shop"); ++i) t.Step();
    t.Step(2);
    for (int id = 0; id < kShipped; ++id) EXPECT_TRUE(finger.Find("ShopItem " + std::to_string(id))) << id;
    EXPECT_FALSE(t.Find("Screens/ShopScreen/Pages").ActiveSelf());
}

}  // namespace
