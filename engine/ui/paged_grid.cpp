/*
 * Lays cells out in pages and shows one page at a time. SetCells fixes the columns and rows from
 * the first cell's size, and the page arithmetic uses these until it is called again. Swipes, the
 * wheel and the page calls all end in ShowPage, which clamps the page, switches the cells on or
 * off and refreshes the page bar.
 */
#include "engine/ui/paged_grid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"

namespace engine {

namespace {

// How many cells of `cell` units, `gap` apart, fit into `area` units; at least one.
int FitCount(float area, float cell, float gap) {
    if (cell + gap <= 0) return 1;
    // n cells have only n - 1 gaps, so one gap is added to the area: 490 units with cells of 90
    // and gaps of 10 give 500 / 100 = 5. The small addition keeps a rounding error from losing the
    // last cell.
    return std::max(1, static_cast<int>(std::floor((area + gap) / (cell + gap) + 1e-4f)));
}

}  // namespace

void UIPagedGrid::SetCells(std::vector<Ref<UIRect>> cells) {
    cells_ = std::move(cells);
    const UIRect* area = GetComponent<UIRect>();
    const UIRect* first = cells_.empty() ? nullptr : cells_.front().Get();
    const Vec2 cell = first ? glm::abs(first->Size()) : Vec2(0, 0);
    const Vec2 room = area ? glm::abs(area->Size()) : cell;
    columns_ = FitCount(room.x, cell.x, gap_.x);
    rows_ = FitCount(room.y, cell.y, gap_.y);
    const Vec2 pitch = cell + gap_;
    const int perPage = columns_ * rows_;
    for (size_t i = 0; i < cells_.size(); ++i) {
        UIRect* rect = cells_[i].Get();
        // A cell that is gone still keeps its slot, so the others do not move up.
        if (!rect) continue;
        const int slot = static_cast<int>(i) % perPage;
        // Offsets are counted from the middle: three columns give -1, 0, 1 and four give -1.5 to
        // 1.5. Rows are negated below because y grows upwards.
        const float column = static_cast<float>(slot % columns_) - (columns_ - 1) / 2.0f;
        const float row = static_cast<float>(slot / columns_) - (rows_ - 1) / 2.0f;
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = {column * pitch.x, -row * pitch.y};
    }
    page_ = 0;
    ShowPage(0);
}

int UIPagedGrid::PageCount() const {
    const int perPage = columns_ * rows_;
    // Rounds up, so 13 cells at 6 a page make 3 pages; an empty grid still has one.
    return std::max(1, (static_cast<int>(cells_.size()) + perPage - 1) / perPage);
}

void UIPagedGrid::ShowPage(int page) {
    page_ = std::clamp(page, 0, PageCount() - 1);
    const int perPage = columns_ * rows_;
    for (size_t i = 0; i < cells_.size(); ++i)
        if (UIRect* rect = cells_[i].Get()) rect->Object().SetActive(static_cast<int>(i) / perPage == page_);
    ShowPageBar();
}

void UIPagedGrid::ShowPageOf(const SceneObject& cell) {
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i] && &cells_[i]->Object() == &cell) ShowPage(static_cast<int>(i) / (columns_ * rows_));
}

bool UIPagedGrid::IsSwipe(Vec2 moved) const {
    const UIRect* area = GetComponent<UIRect>();
    const float width = area ? std::abs(area->ScreenMax().x - area->ScreenMin().x) : 0;
    return std::abs(moved.x) > width / 20 && std::abs(moved.x) > std::abs(moved.y);
}

bool UIPagedGrid::TakesDrag(const PointerEvent& e) const {
    return PageCount() > 1 && IsSwipe(e.position - e.pressPosition);
}

void UIPagedGrid::OnPointerUp(const PointerEvent& e) {
    const Vec2 moved = e.position - e.pressPosition;
    if (!IsSwipe(moved)) return;
    if (moved.x < 0)
        NextPage();
    else
        PreviousPage();
}

void UIPagedGrid::OnScroll(const PointerEvent&, float steps) {
    // An infinity or NaN added to the running sum would stay in it and spoil every later turn.
    if (!std::isfinite(steps)) return;
    scrolled_ += steps;
    // Three turns of 0.4 add up to 1.2: one page is turned and 0.2 is kept. Turning down is
    // negative, so subtracting the notches moves to a later page.
    const int notches = static_cast<int>(scrolled_);  // whole ones, towards zero
    scrolled_ -= static_cast<float>(notches);
    ShowPage(page_ - notches);
}

void UIPagedGrid::ShowPageBar() {
    const int pages = PageCount();
    if (pageBar_) pageBar_->SetActive(pages > 1);
    if (previousButton_) previousButton_->SetUsable(page_ > 0);
    if (nextButton_) nextButton_->SetUsable(page_ < pages - 1);
    if (pageLabel_) pageLabel_->SetText(std::to_string(page_ + 1) + " / " + std::to_string(pages));
}

}  // namespace engine
