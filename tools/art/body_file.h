#pragma once
// Body files as text: one part a line, fields at their defaults left out, so
// that an artist can read and change a body the generator made.

#include <string>

#include "game/characters/body_data.h"

namespace art {

std::string BodyFileText(const BodyData& body);

}  // namespace art
