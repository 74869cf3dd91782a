#pragma once
// The settings screen (sound, music, joystick size), shown and hidden by the screen manager.

#include "engine/core/component.h"

class UISettingController : public engine::Component {};
