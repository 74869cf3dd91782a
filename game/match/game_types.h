#pragma once
// The match's state and the sides of a match.

#include <cstdint>

#include "engine/core/type_info.h"

enum class GameState : int32_t { NONE = 0, CREATE = 1, READY = 2, START = 3, ENDGAME = 4 };

// The player's mode, and also the winning side.
enum class GameMode : int32_t { NONE = 0, HIDER = 1, SEEKER = 2 };

ENGINE_DESCRIBE_ENUM(GameState, NONE, CREATE, READY, START, ENDGAME)
ENGINE_DESCRIBE_ENUM(GameMode, NONE, HIDER, SEEKER)
