#pragma once
// One AI move point: whether it is free, and the scene object that marks it.

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"

struct PointObj {
    bool IsActive = true;  // true: free; false: an AI hider rests there
    engine::Ref<engine::Transform> Point;

    PointObj() = default;
    PointObj(bool isActive, engine::Ref<engine::Transform> point) : IsActive(isActive), Point(std::move(point)) {}

    static void DescribeFields(engine::RecordFields<PointObj>& f) {
        f.Add("IsActive", &PointObj::IsActive);
        f.Add("Point", &PointObj::Point);
    }
};
