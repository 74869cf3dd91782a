// The screens laid out at any window size: at every moment of a match, in
// portrait and landscape, on a phone and in a small desktop window, whatever is
// drawn stays on the screen and no two things drawn at once cover each other.
// A label added to the screens later is held to the same rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/host/autopilot.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/ui/canvas_manager.h"
#include "tests/support/added_bodies.h"
#include "tests/support/command_test.h"
#include "tests/support/match_world.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

// One thing the player reads as a whole (a button with its label, the time bar
// with its number, the row of mission marks): the screen rectangle round all
// that is drawn of it.
struct Widget {
    std::string path;
    Vec2 lo, hi;
};

float AlphaDrawn(const SceneObject& o) {
    float alpha = 0;
    for (const auto& c : o.Components()) {
        const auto* g = dynamic_cast<const engine::UIGraphic*>(c.get());
        if (!g || !g->IsShown()) continue;
        const auto* label = dynamic_cast<const engine::TextLabel*>(g);
        if (label && label->Text().empty()) continue;
        alpha = std::max(alpha, g->GetColor().a);
    }
    return alpha;
}

bool CoversScreen(Vec2 lo, Vec2 hi, Vec2 screen) {
    return lo.x <= 0.5f && lo.y <= 0.5f && hi.x >= screen.x - 0.5f && hi.y >= screen.y - 0.5f;
}

void Bounds(const engine::UIRect& rect, Vec2& lo, Vec2& hi) {
    const Vec2 a = rect.ScreenMin(), b = rect.ScreenMax();
    lo = glm::min(a, b);
    hi = glm::max(a, b);
}

// What is drawn now, in drawing order, grouped by widget: the highest object
// under the canvas that does not span the whole screen (the screens
// themselves do). A backdrop that spans the screen and is nearly opaque hides
// everything drawn before it; a see-through one (the end screen's dimming)
// hides nothing.
std::vector<Widget> DrawnWidgets(engine::World& world) {
    const engine::UISystem& ui = *engine::UISystem::Of(world);
    const Vec2 screen = ui.ScreenSize();
    std::vector<Widget> widgets;
    for (SceneObject* o : ui.DrawOrder()) {
        const auto* rect = o->GetComponent<engine::UIRect>();
        const float alpha = AlphaDrawn(*o);
        if (!rect || alpha < 0.02f || o->GetComponent<engine::Canvas>()) continue;
        Vec2 lo, hi;
        Bounds(*rect, lo, hi);
        if (CoversScreen(lo, hi, screen)) {
            if (alpha >= 0.85f) widgets.clear();
            continue;
        }
        const SceneObject* top = o;
        for (const SceneObject* p = o->Parent(); p && !p->GetComponent<engine::Canvas>(); p = p->Parent()) {
            const auto* r = p->GetComponent<engine::UIRect>();
            Vec2 plo, phi;
            if (r) Bounds(*r, plo, phi);
            if (r && !CoversScreen(plo, phi, screen)) top = p;
        }
        const std::string path = top->Path();
        auto it = std::find_if(widgets.begin(), widgets.end(), [&](const Widget& w) { return w.path == path; });
        if (it == widgets.end()) {
            widgets.push_back({path, lo, hi});
        } else {
            it->lo = glm::min(it->lo, lo);
            it->hi = glm::max(it->hi, hi);
        }
    }
    return widgets;
}

struct WindowSize {
    const char* name;
    Vec2 pixels;
};

const WindowSize kSizes[] = {
    {"phone portrait 540x960", {540, 960}},     {"tall phone 1080x2340", {1080, 2340}},
    {"tablet 768x1024", {768, 1024}},           {"landscape 1280x720", {1280, 720}},
    {"landscape 910x540", {910, 540}},          {"tall phone on its side 2340x1080", {2340, 1080}},
    {"small square 300x300", {300, 300}},
};

// Every widget on the screen and clear of the others, at every size; the
// faults found, one a line.
std::string LayoutFaults(engine::World& world, const std::string& moment) {
    engine::UISystem& ui = *engine::UISystem::Of(world);
    const Vec2 was = ui.ScreenSize();
    std::string faults;
    for (const WindowSize& size : kSizes) {
        ui.SetScreenSize(size.pixels);
        const std::vector<Widget> widgets = DrawnWidgets(world);
        const std::string where = moment + " at " + size.name + ": ";
        if (widgets.empty()) faults += where + "nothing is drawn\n";
        for (size_t i = 0; i < widgets.size(); ++i) {
            const Widget& a = widgets[i];
            if (a.lo.x < -0.5f || a.lo.y < -0.5f || a.hi.x > size.pixels.x + 0.5f || a.hi.y > size.pixels.y + 0.5f)
                faults += where + a.path + " leaves the screen\n";
            for (size_t j = i + 1; j < widgets.size(); ++j) {
                const Widget& b = widgets[j];
                const Vec2 overlap = glm::min(a.hi, b.hi) - glm::max(a.lo, b.lo);
                if (overlap.x > 0.5f && overlap.y > 0.5f) faults += where + a.path + " and " + b.path + " overlap\n";
            }
        }
    }
    ui.SetScreenSize(was);
    return faults;
}

CanvasManager& Screens(test::TestWorld& t) { return *CanvasManager::Instance(t.world()); }

TEST(ScreenLayout, EveryScreenFitsAndNothingOverlapsAtAnyWindowSize) {
    test::MatchWorld t;
    t.Step();
    EXPECT_TRUE(t.Find("Screens/LoadingScreen").ActiveSelf());
    std::string faults = LayoutFaults(t.world(), "the loading screen");

    t.ToReady();
    faults += LayoutFaults(t.world(), "the start screen");
    Screens(t).ShowSettingPanel(true);
    faults += LayoutFaults(t.world(), "the settings over the start screen");
    Screens(t).ShowSettingPanel(false);
    Screens(t).ShowShopPanel(true);
    t.Step(2);
    faults += LayoutFaults(t.world(), "the shop");
    Screens(t).ShowShopPanel(false);

    t.gm().StartGame(GameMode::HIDER);
    t.StepSeconds(0.5);
    ASSERT_TRUE(t.Find("Screens/CountDown").ActiveSelf());
    faults += LayoutFaults(t.world(), "the count-down");
    t.StepSeconds(test::MatchSetup{}.headStart + 1.5);  // "Start" has come and gone
    ASSERT_FALSE(t.Find("Screens/CountDown").ActiveSelf());
    Screens(t).UpdateUIGamePlayMission(8);
    faults += LayoutFaults(t.world(), "the match with every mission mark lit");
    Screens(t).ShowSettingPanel(true);
    faults += LayoutFaults(t.world(), "the settings over the match");
    Screens(t).ShowSettingPanel(false);
    for (const bool win : {true, false}) {
        Screens(t).ShowEndGamePanel(true, win, win ? 3 : 0);
        faults += LayoutFaults(t.world(), win ? "the end screen of a win over the HUD" : "the end screen of a loss over the HUD");
    }
    EXPECT_EQ(faults, "");
}

// A shop of more bodies than the screen holds at once, every page at every
// size: on the screen, clear of the title, the coins, the preview, the name and
// the back button, and each cell with its button within a finger's reach.
class LongShopLayout : public test::CommandTest, public ::testing::WithParamInterface<int> {};

TEST_P(LongShopLayout, EveryPageFitsAndEveryCellIsReachableAtAnyWindowSize) {
    const int bodies = GetParam();
    test::MatchSetup setup;
    setup.contentRoot = test::ContentWithFrogs(dir, bodies - 8).string();
    test::MatchWorld t(setup);
    engine::Autopilot finger(t.world());
    t.ToReady();
    for (int i = 0; i < 300 && !finger.PressButton("Shop"); ++i) t.Step();  // once the loading screen has gone
    t.Step(2);
    engine::UISystem& ui = *engine::UISystem::Of(t.world());
    std::string faults;
    std::vector<int> timesShown(static_cast<size_t>(bodies), 0);
    for (int page = 1;; ++page) {
        faults += LayoutFaults(t.world(), "the shop of " + std::to_string(bodies) + " bodies, page " + std::to_string(page));
        for (const WindowSize& size : kSizes) {
            ui.SetScreenSize(size.pixels);
            for (int id = 0; id < bodies; ++id) {
                const std::string cell = "ShopItem " + std::to_string(id);
                const engine::UIRect* rect = finger.Find(cell);
                if (!rect) continue;
                if (size.pixels == kSizes[0].pixels) ++timesShown[static_cast<size_t>(id)];
                for (const char* part : {"", "/BuyButton"}) {
                    const engine::UIRect* target = *part ? finger.Find(cell + part) : rect;
                    if (target && !finger.Reaches(*target, (target->ScreenMin() + target->ScreenMax()) * 0.5f))
                        faults += "page " + std::to_string(page) + " at " + size.name + ": " + cell + part + " is out of reach\n";
                }
            }
        }
        ui.SetScreenSize(kSizes[0].pixels);
        const engine::UIRect* next = finger.Find("ShopScreen/Pages/NextPage");
        if (!next || !next->GetComponent<engine::UIButton>()->IsUsable() || page > bodies) break;
        ASSERT_TRUE(finger.PressButton("ShopScreen/Pages/NextPage"));
        t.Step();
    }
    EXPECT_EQ(faults, "");
    for (int id = 0; id < bodies; ++id) EXPECT_EQ(timesShown[static_cast<size_t>(id)], 1) << "body " << id << " on one page";
}

INSTANTIATE_TEST_SUITE_P(Bodies, LongShopLayout, ::testing::Values(9, 20),
                         [](const auto& c) { return std::to_string(c.param) + "Bodies"; });

// The rule itself: a label put where the HUD's time bar is, or out past the
// edge, is found.
TEST(ScreenLayout, ALabelOverTheTimeBarOrOffTheScreenIsFound) {
    test::MatchSetup setup;
    setup.extraObjects = R"({"name": "Banner", "layer": "UI", "components": [{"type": "Canvas", "scaleMode": "FitReference"},
                               {"type": "UIRect"}], "children": [
        {"name": "OverTheBar", "layer": "UI", "components": [
            {"type": "UIRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -140], "size": [600, 120]},
            {"type": "TextLabel", "text": "TIME'S UP!", "fontSize": 80}]},
        {"name": "PastTheEdge", "layer": "UI", "components": [
            {"type": "UIRect", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "anchoredPosition": [100, 0], "size": [400, 120]},
            {"type": "TextLabel", "text": "CAUGHT!", "fontSize": 80}]}]})";
    test::MatchWorld t(setup);
    t.ToRelease(GameMode::HIDER);
    const std::string faults = LayoutFaults(t.world(), "the match");
    EXPECT_NE(faults.find("the match at phone portrait 540x960: Screens/HUD/TimeBar and Banner/OverTheBar overlap"),
              std::string::npos)
        << faults;
    EXPECT_NE(faults.find("the match at landscape 1280x720: Banner/PastTheEdge leaves the screen"), std::string::npos) << faults;
}

}  // namespace
