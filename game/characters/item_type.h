/*
 * Gives each kind a fixed number and describes the names to the engine; a new kind belongs in both
 * lists.
 */
#pragma once
// The kinds of map item.

#include <cstdint>

#include "engine/core/type_info.h"

enum class ItemType : int32_t { NONE = 0, DOOR = 1, WATER = 2, JUMP_POINT = 3, TELEPORT = 4, SLOW = 5, FAST = 6, STUN = 7 };

ENGINE_DESCRIBE_ENUM(ItemType, NONE, DOOR, WATER, JUMP_POINT, TELEPORT, SLOW, FAST, STUN)
