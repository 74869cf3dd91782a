// The paged grid: how many cells a page holds for the area and the cell size,
// where they stand, and which page and bar are shown as the pages turn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/paged_grid.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec2;

// A grid of `area` units holding `cells` cells of `cell` units, `gap` apart,
// with its page bar.
std::string GridScene(Vec2 area, Vec2 cell, Vec2 gap, int cells) {
    // Writes a vector as a JSON array. std::to_string gives six decimals, so 18.4 goes in as
    // 18.400000, precise enough for the fits tested here.
    const auto pair = [](Vec2 v) { return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + "]"; };
    std::string children;
    for (int i = 0; i < cells; ++i)
        children += std::string(i ? ", " : "") + R"({"name": "Cell )" + std::to_string(i) +
                    R"(", "components": [{"type": "UIRect", "size": )" + pair(cell) + "}]}";
    // The grid refers to its bar, buttons and label by id, although they appear later in the text
    // and under a sibling object. The tests look the same objects up by name path, so ids and
    // names must both stay in step with the fixture.
    return R"({"format": "hideseek-scene", "name": "UI", "objects": [{"name": "Canvas", "components": [
        {"type": "Canvas"}, {"type": "UIRect"}], "children": [
        {"id": "grid", "name": "Grid", "components": [{"type": "UIRect", "size": )" + pair(area) +
           R"(}, {"type": "UIPagedGrid", "gap": )" + pair(gap) + R"(, "pageBar": {"ref": "bar"},
            "previousButton": {"ref": "previous"}, "nextButton": {"ref": "next"}, "pageLabel": {"ref": "label"}}],
         "children": [)" + children + R"(]},
        {"id": "bar", "name": "Bar", "components": [{"type": "UIRect"}], "children": [
            {"id": "previous", "name": "Previous", "components": [{"type": "UIRect"}, {"type": "UIImage"}, {"type": "UIButton"}]},
            {"id": "next", "name": "Next", "components": [{"type": "UIRect"}, {"type": "UIImage"}, {"type": "UIButton"}]},
            {"id": "label", "name": "Label", "components": [{"type": "UIRect"}, {"type": "TextLabel"}]}]}]}]})";
}

class PagedGrid : public ::testing::Test {
protected:
    // Builds a new scene for each call, finds the cells by name and hands their rects to the grid
    // in number order. That order decides which page and place a cell gets. The reference returned
    // belongs to this scene, so a test that loads again must use the new one.
    engine::UIPagedGrid& Load(Vec2 area, Vec2 cell, Vec2 gap, int cells) {
        t.LoadText(GridScene(area, cell, gap, cells));
        engine::UIPagedGrid& grid = *t.Find("Canvas/Grid").GetComponent<engine::UIPagedGrid>();
        std::vector<engine::Ref<engine::UIRect>> rects;
        for (int i = 0; i < cells; ++i) rects.emplace_back(Cell(i).GetComponent<engine::UIRect>());
        grid.SetCells(rects);
        return grid;
    }
    engine::SceneObject& Cell(int i) { return t.Find("Canvas/Grid/Cell " + std::to_string(i)); }
    // Lists the numbers of the cells whose own active flag is set, parted by spaces, so that a
    // whole page is compared as one string and a wrong cell is visible in the failure text.
    std::string Shown(int cells) {
        std::string shown;
        for (int i = 0; i < cells; ++i)
            if (Cell(i).ActiveSelf()) shown += (shown.empty() ? "" : " ") + std::to_string(i);
        return shown;
    }
    bool Usable(const char* button) { return t.Find(std::string("Canvas/Bar/") + button).GetComponent<engine::UIButton>()->IsUsable(); }

    test::TestWorld t;
};

// A row of n cells needs n widths and n - 1 gaps. Three of 100 with gaps of 10 need exactly 320
// and fit; at 319 two are left. The shop's row needs 4 x 230 + 3 x 18.4 = 975.2 of its 1000. An
// area smaller than one cell still counts as one by one, so a page is never empty.
TEST_F(PagedGrid, APageHoldsTheColumnsAndRowsThatFitWithTheirGaps) {
    struct Case {
        const char* what;
        Vec2 area, cell, gap;
        int columns, rows;
    } cases[] = {
        {"the shop's list", {1000, 640}, {230, 300}, {18.4f, 24}, 4, 2},
        {"three across to the unit, two down", {320, 210}, {100, 100}, {10, 10}, 3, 2},
        {"a unit short of three", {319, 209}, {100, 100}, {10, 10}, 2, 1},
        {"no gap", {300, 100}, {100, 100}, {0, 0}, 3, 1},
        {"an area smaller than a cell", {50, 50}, {100, 100}, {10, 10}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One cell is enough, because the columns and rows come from the area, cell size and gap
        // and not from how many cells there are.
        engine::UIPagedGrid& grid = Load(c.area, c.cell, c.gap, 1);
        EXPECT_EQ(grid.Columns(), c.columns);
        EXPECT_EQ(grid.Rows(), c.rows);
    }
}

// Cells fill each page from the top left, the whole grid centred on the area,
// the next page starting again at the top left.
TEST_F(PagedGrid, CellsStandInRowsFromTheTopLeftAndEachPageStartsThere) {
    Load({320, 210}, {100, 100}, {10, 10}, 8);
    // Positions are cell centres measured from the middle of the area. The first is at x = -160 +
    // 50 = -110 and y = 105 - 50 = 55, and each further one is 110 away, the cell plus its gap.
    // Cells 6 and 7 belong to the second page and repeat the first two places, which they hold
    // even while hidden.
    const Vec2 expected[] = {{-110, 55}, {0, 55}, {110, 55}, {-110, -55}, {0, -55}, {110, -55}, {-110, 55}, {0, 55}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const auto& rect = *Cell(i).GetComponent<engine::UIRect>();
        EXPECT_NEAR(rect.anchoredPosition.x, expected[i].x, 1e-3f);
        EXPECT_NEAR(rect.anchoredPosition.y, expected[i].y, 1e-3f);
    }
}

TEST_F(PagedGrid, TurningShowsOnePageAtATimeWithinThePagesThereAre) {
    engine::UIPagedGrid& grid = Load({320, 210}, {100, 100}, {10, 10}, 14);  // 6 a page: 6, 6, 2
    ASSERT_EQ(grid.PageCount(), 3);
    // Looks the label up at each call, so it gives the text as it stands after the latest turn.
    const auto label = [&] { return t.Find("Canvas/Bar/Label").GetComponent<engine::TextLabel>()->Text(); };
    EXPECT_EQ(Shown(14), "0 1 2 3 4 5");
    EXPECT_EQ(label(), "1 / 3");
    EXPECT_FALSE(Usable("Previous"));
    EXPECT_TRUE(Usable("Next"));
    grid.NextPage();
    EXPECT_EQ(Shown(14), "6 7 8 9 10 11");
    EXPECT_TRUE(Usable("Previous") && Usable("Next"));
    // Pages count from 0 while the label counts from 1. A number past the end stops at the last
    // page, so 7 becomes 2 and the label reads 3.
    grid.ShowPage(7);
    EXPECT_EQ(grid.Page(), 2);
    EXPECT_EQ(Shown(14), "12 13");
    EXPECT_EQ(label(), "3 / 3");
    EXPECT_FALSE(Usable("Next"));
    grid.PreviousPage();
    // The step back leaves page 1, and a number below zero then goes to page 0 instead of wrapping
    // round to the last.
    grid.ShowPage(-1);
    EXPECT_EQ(Shown(14), "0 1 2 3 4 5");
    // Six cells a page puts cell 9 on page 9 / 6 = 1, counted from 0.
    grid.ShowPageOf(Cell(9));
    EXPECT_EQ(grid.Page(), 1);
    // An object outside the grid leaves the page as it is, neither going back to the first page
    // nor failing.
    grid.ShowPageOf(t.Find("Canvas/Bar"));  // not one of its cells
    EXPECT_EQ(grid.Page(), 1);
    EXPECT_TRUE(t.Find("Canvas/Bar").ActiveSelf());
}

TEST_F(PagedGrid, OnePageShowsNoPageBar) {
    // Six cells fill the 3 by 2 page exactly, the case where a count rounded wrongly would add an
    // empty second page.
    engine::UIPagedGrid& grid = Load({320, 210}, {100, 100}, {10, 10}, 6);
    EXPECT_EQ(grid.PageCount(), 1);
    EXPECT_EQ(Shown(6), "0 1 2 3 4 5");
    EXPECT_FALSE(t.Find("Canvas/Bar").ActiveSelf());
}

}  // namespace
