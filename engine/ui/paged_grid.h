#pragma once
// A grid of equal cells shown a page at a time, for lists that may grow longer
// than their area: the cells are laid out in rows inside the grid's own
// rectangle, as many columns and rows as fit at the first cell's size, the
// whole grid centred; the cells of the pages not shown are hidden. While there
// is more than one page, the page bar (previous and next buttons with a
// "2 / 3" label) is shown; the buttons are usable where there is a page to go to.
// A swipe across the grid turns the page too, as on a phone: leftwards to the
// next. It takes the drag over from the cell it began on, so a swipe does not
// tap the cell; presses in the gaps reach the grid where it has an image (an
// invisible one will do). A mouse wheel over it turns the page as well, a
// notch a page: down to the next.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/io/fields.h"
#include "engine/ui/controls.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class UIPagedGrid : public Component, public PointerHandler, public DragTaker, public ScrollTaker {
public:
    // The cells in order; each is placed (anchors and pivot at its middle) and
    // the first page is shown. The page size is the grid's size at this call.
    void SetCells(std::vector<Ref<UIRect>> cells);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int PageCount() const;
    int Page() const { return page_; }
    // Kept within the pages there are.
    void ShowPage(int page);
    void NextPage() { ShowPage(page_ + 1); }
    void PreviousPage() { ShowPage(page_ - 1); }
    // The page that holds the cell; nothing when the grid does not hold it.
    void ShowPageOf(const SceneObject& cell);

    // A drag mostly across, past a twentieth of the grid's width, is a swipe.
    bool TakesDrag(const PointerEvent& e) const override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e, float steps) override;

    static void DescribeFields(RecordFields<UIPagedGrid>& f) {
        f.Add("gap", &UIPagedGrid::gap_);
        f.Add("pageBar", &UIPagedGrid::pageBar_);
        f.Add("previousButton", &UIPagedGrid::previousButton_);
        f.Add("nextButton", &UIPagedGrid::nextButton_);
        f.Add("pageLabel", &UIPagedGrid::pageLabel_);
    }

private:
    void ShowPageBar();
    bool IsSwipe(Vec2 moved) const;

    Vec2 gap_{0, 0};  // units between neighbouring cells, across and down
    Ref<SceneObject> pageBar_;
    Ref<UIButton> previousButton_;
    Ref<UIButton> nextButton_;
    Ref<TextLabel> pageLabel_;
    std::vector<Ref<UIRect>> cells_;
    int columns_ = 1, rows_ = 1;
    int page_ = 0;
    float scrolled_ = 0;  // notches not yet a whole page (a fine wheel or a touchpad)
};

}  // namespace engine
