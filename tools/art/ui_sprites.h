#pragma once
// The screens' sprites as our generator draws them: white or light shapes that
// a UI image's colour tints (rounded, button, cell, cell_selected, ring, knob,
// star, mark, gear, lock_overlay), a few with colours of their own (coin, lock,
// close), all with smooth edges. `hideseek asset make` writes each as
// content/assets/sprites/<name>.png.

#include <string>
#include <vector>

#include "engine/core/image.h"

namespace art {

// Every sprite name the generator draws.
const std::vector<std::string>& UiSpriteNames();
// The sprite drawn afresh; empty for a name it does not draw.
engine::Image DrawUiSprite(const std::string& name);
// How far in from each edge, in sprite pixels, a stretched sprite keeps its
// size (its rounded corners); 0 for sprites that stretch as a whole. The sprite
// table (content/assets/sprites.json) gives these borders to the game.
float UiSpriteBorder(const std::string& name);

}  // namespace art
