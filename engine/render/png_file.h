#pragma once
// PNG files: screenshots out, and back in for the tests that check them.

#include <string>

#include "engine/core/image.h"

namespace engine {

// False and a message naming the file and the reason when it cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string& error);
// Any PNG, read as 8-bit RGBA.
bool ReadPng(const std::string& path, Image& image, std::string& error);

}  // namespace engine
