#pragma once
// The shipped bodies as our generator makes them: each from a short recipe (a
// name, two colours, a shape and an accessory), built into the parts of its
// body file (content/assets/bodies/<name>.json) and drawn as its shop portrait
// (content/assets/sprites/portraits/<name>.png). An artist's body needs no
// recipe: its body file and portrait are all the game reads.

#include <string>
#include <vector>

#include "engine/core/image.h"
#include "engine/core/math.h"
#include "game/characters/body_data.h"

namespace art {

enum class BodyShape { ROUND, TALL, BOX };
enum class BodyAccessory { NONE, EARS, ROUND_EARS, POINTY_EARS, HAT, ANTENNA, HORNS, HELMET };

struct BodyRecipe {
    std::string Name;
    engine::Color Color;   // the body
    engine::Color Accent;  // ears, hat, belly
    BodyShape Shape = BodyShape::ROUND;
    BodyAccessory Accessory = BodyAccessory::NONE;
};

// The shipped bodies, in shop order.
const std::vector<BodyRecipe>& BodyRecipes();

// The body file's parts: a body and a head in the recipe's shape, eyes on the
// front (+z) so that one sees where the character faces, a belly in the accent
// colour, arms, feet and the accessory. Feet at the origin, about 1.6 m tall.
BodyData MakeBody(const BodyRecipe& recipe);

// A square portrait of the body's head and shoulders on a soft round backdrop.
engine::Image DrawBodyPortrait(const BodyRecipe& recipe, int size);

}  // namespace art
