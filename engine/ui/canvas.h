#pragma once
// A canvas: the root of a screen's UI, laid out in canvas units against a
// reference resolution and scaled to the screen.

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

class Canvas : public Component {
public:
    Vec2 ReferenceResolution() const { return referenceResolution_; }
    // Screen pixels per canvas unit: the geometric blend of the width and height
    // ratios, weighted by matchWidthOrHeight (0: width only, 1: height only).
    float ScaleFactor() const;
    int SortOrder() const { return sortOrder_; }

    static void DescribeFields(RecordFields<Canvas>& f) {
        f.Add("referenceResolution", &Canvas::referenceResolution_);
        f.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight_);
        f.Add("sortOrder", &Canvas::sortOrder_);
    }

private:
    Vec2 referenceResolution_{1080, 1920};
    float matchWidthOrHeight_ = 0.5f;
    int sortOrder_ = 0;
};

}  // namespace engine
