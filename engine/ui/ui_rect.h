#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle by
// anchors (fractions of the parent), a pivot (fraction of itself), an anchored
// position (pivot from the anchors, canvas units) and a size added to the span
// of the anchors. The object's local scale scales it about its pivot. A canvas's
// own rectangle is the whole screen.

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

class Canvas;

class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Width and height in the rectangle's own units.
    Vec2 Size() const;
    // The pivot on the screen: a screen-space element's world position.
    Vec2 ScreenPosition() const;
    // The rectangle on the screen, scale included.
    Vec2 ScreenMin() const;
    Vec2 ScreenMax() const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // A screen point in the rectangle's own units, relative to its pivot.
    bool ScreenPointToLocalPoint(Vec2 screenPoint, Vec2& localPoint) const;
    Canvas* GetCanvas() const;

    static void DescribeFields(RecordFields<UIRect>& f) {
        f.Add("anchorMin", &UIRect::anchorMin);
        f.Add("anchorMax", &UIRect::anchorMax);
        f.Add("pivot", &UIRect::pivot);
        f.Add("anchoredPosition", &UIRect::anchoredPosition);
        f.Add("size", &UIRect::sizeDelta);
    }

private:
    // Screen pixels of a point in this rectangle's own units (origin at its pivot).
    struct Frame {
        Vec2 origin;  // screen position of the pivot
        Vec2 scale;   // screen pixels per unit
        Vec2 size;    // own size in own units
    };
    Frame Layout() const;
};

}  // namespace engine
