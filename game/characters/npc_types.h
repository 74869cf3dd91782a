#pragma once
// A character's role and status, and the kind of its next off-mesh crossing.

#include <cstdint>

#include "engine/core/type_info.h"

enum class NPCMode : int32_t { NONE = 0, HIDER = 1, SEEKER = 2 };

enum class NPCStatus : int32_t { NONE = 0, IDLE = 1, START = 2, LOOKING = 3, MOVE = 4, DIE = 5, REVIVAL = 6, WIN = 7, LOSE = 8 };

enum class NavLinkType : int32_t { NONE = 0, JUMP = 1, TELEPORT = 2 };

ENGINE_DESCRIBE_ENUM(NPCMode, NONE, HIDER, SEEKER)
ENGINE_DESCRIBE_ENUM(NPCStatus, NONE, IDLE, START, LOOKING, MOVE, DIE, REVIVAL, WIN, LOSE)
ENGINE_DESCRIBE_ENUM(NavLinkType, NONE, JUMP, TELEPORT)
