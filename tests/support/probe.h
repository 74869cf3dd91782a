/*
 * Gives the loader tests a target whose fields span plain values, an enum, a nested record, lists
 * and references, with DescribeFields tying the names used in scene text to the members. Several
 * defaults are not zero (count 3, speed 1.5, label "x"), so a field left alone can be told from
 * one set to zero. OnCreate records what had been filled in by the time it ran.
 */
#pragma once
// A component with a field of every kind, for the loader tests.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/io/data_asset.h"
#include "engine/io/fields.h"
#include "engine/io/template.h"

namespace test {

// The gap between 0 and 2 makes a value differ from its position in the list: ANGRY is second but
// is not 1.
enum class Mood : int32_t { CALM = 0, ANGRY = 2 };

struct Nested {
    int a = 1;
    std::string b;
    static void DescribeFields(engine::RecordFields<Nested>& f) {
        f.Add("a", &Nested::a);
        f.Add("b", &Nested::b);
    }
};

struct NumbersAsset {
    std::vector<int> values;
    static void DescribeFields(engine::RecordFields<NumbersAsset>& f) { f.Add("values", &NumbersAsset::values); }
};

struct Probe : engine::Component {
    bool flag = false;
    int count = 3;
    float speed = 1.5f;
    std::string label = "x";
    Mood mood = Mood::CALM;
    engine::Vec3 offset{0, 0, 0};
    engine::Color tint;
    std::vector<float> weights;
    Nested nested;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<Probe> buddy;
    std::vector<engine::Ref<engine::SceneObject>> points;
    engine::TemplateRef spawn;
    engine::AssetRef<NumbersAsset> numbers;

    // Stays -1 until OnCreate runs; afterwards it holds the loaded count, or 3 if the scene gave
    // none.
    int countAtCreation = -1;
    bool targetSetAtCreation = false;
    void OnCreate() override {
        countAtCreation = count;
        targetSetAtCreation = static_cast<bool>(target);
    }

    static void DescribeFields(engine::RecordFields<Probe>& f) {
        f.Add("flag", &Probe::flag);
        f.Add("count", &Probe::count);
        f.Add("speed", &Probe::speed);
        f.Add("label", &Probe::label);
        f.Add("mood", &Probe::mood);
        f.Add("offset", &Probe::offset);
        f.Add("tint", &Probe::tint);
        f.Add("weights", &Probe::weights);
        f.Add("nested", &Probe::nested);
        f.Add("target", &Probe::target);
        f.Add("anchor", &Probe::anchor);
        f.Add("buddy", &Probe::buddy);
        f.Add("points", &Probe::points);
        f.Add("spawn", &Probe::spawn);
        f.Add("numbers", &Probe::numbers);
    }
};

}  // namespace test

ENGINE_DESCRIBE_ENUM(test::Mood, CALM, ANGRY)
