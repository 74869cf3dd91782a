#pragma once
// A canvas: the root of a screen's UI, laid out in canvas units against a
// reference resolution and scaled to the screen.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

class Canvas : public Component {
public:
    // How canvas units become screen pixels.
    enum class ScaleMode : int32_t {
        // The geometric blend of the width and height ratios, weighted by
        // matchWidthOrHeight (0: width only, 1: height only).
        Blend,
        // The smaller of the two ratios: the reference rectangle always fits on
        // the screen, whatever its shape, and the canvas grows the other way.
        // What is laid out inside the reference stays on the screen.
        FitReference,
    };

    Vec2 ReferenceResolution() const { return referenceResolution_; }
    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    int SortOrder() const { return sortOrder_; }

    static void DescribeFields(RecordFields<Canvas>& f) {
        f.Add("referenceResolution", &Canvas::referenceResolution_);
        f.Add("scaleMode", &Canvas::scaleMode_);
        f.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight_);
        f.Add("sortOrder", &Canvas::sortOrder_);
    }

private:
    Vec2 referenceResolution_{1080, 1920};
    ScaleMode scaleMode_ = ScaleMode::Blend;
    float matchWidthOrHeight_ = 0.5f;
    int sortOrder_ = 0;
};

}  // namespace engine

ENGINE_DESCRIBE_ENUM(engine::Canvas::ScaleMode, Blend, FitReference)
