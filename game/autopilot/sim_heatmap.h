#pragma once
// The simulator's picture of a level: the map from above (ground light, walls
// dark, water blue), with blue heat where hiders stood still and red dots where
// they were caught, so that dead spots and death traps show at a glance.

#include <string>
#include <vector>

#include "game/autopilot/match_sim.h"

// Loads the level in a world of its own (no frames run) for its colliders and
// writes the PNG; false with a message when the level or the file fails.
bool WriteSimHeatmap(const std::string& contentRoot, int level, const std::vector<SimMatchResult>& results,
                     const std::string& pngPath, std::string& error);
