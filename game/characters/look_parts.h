#pragma once
// Building looks in code: the body models and the effects put together their
// shapes from small parts, one child object with one look each. They animate
// only while somebody watches: a world without a renderer (headless runs,
// most tests) never pays for them.

#include <string>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/look.h"

// What a part looks like, as a look's fields in a scene file would give it.
struct LookPart {
    engine::LookShape shape = engine::LookShape::Sphere;
    engine::Vec3 size{1, 1, 1};  // metres, as the look's size
    std::string material = "body";
    engine::Color tint{1, 1, 1, 1};
    float shadowRadius = 0;  // metres

};

// A new child of `parent` named `name`, placed at `position` (metres) and turned
// by `turn` (pitch, yaw, roll in degrees) in the parent's space, wearing the part.
engine::Look& AddLookChild(engine::SceneObject& parent, std::string name, const LookPart& part,
                           engine::Vec3 position, engine::Vec3 turn = {0, 0, 0});

// True when the world is drawn to a screen, so that looks are worth moving.
bool IsDrawn(engine::World& world);

// ---- small helpers for looks that move ----
engine::Color MixColor(engine::Color a, engine::Color b, float t);  // t from 0 (a) to 1 (b)
engine::Color WithAlpha(engine::Color c, float alpha);
float SmoothStep01(float t);  // eases 0..1 in and out; t clamped to 0..1
