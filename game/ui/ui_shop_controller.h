#pragma once
// The shop screen, shown and hidden by the screen manager.

#include "engine/core/component.h"

class UIShopController : public engine::Component {};
