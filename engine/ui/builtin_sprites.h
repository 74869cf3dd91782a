#pragma once
// The sprites the screens name that are drawn by code: white or light shapes
// that a UI image's colour tints (rounded, button, cell, cell_selected, ring,
// knob, star, mark, gear, lock_overlay), a few with colours of their own (coin,
// lock, close), all with smooth edges.

#include <string>
#include <vector>

#include "engine/core/image.h"

namespace engine {

class SpriteLibrary;

// Every built-in sprite name.
const std::vector<std::string>& BuiltInSpriteNames();
// The sprite drawn afresh; empty for a name that is not built in.
Image DrawBuiltInSprite(const std::string& name);
// Lets the library draw the built-in sprites (no prefix: the names are bare).
void RegisterBuiltInSprites(SpriteLibrary& library);

// How far in from each edge, in sprite pixels, a stretched sprite keeps its
// size (its rounded corners); 0 for sprites that stretch as a whole.
float BuiltInSpriteBorder(const std::string& name);

}  // namespace engine
