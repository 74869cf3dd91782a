#pragma once
// Shader programs and GL buffers for the render passes.

#include <string>

#include "engine/render/gl_local.h"

namespace engine {

// Compiles and links a program from GLSL ES 3.00 sources ("#version 300 es"
// included). 0 and the compiler's message in `error` when it fails.
GLuint CompileProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// The GL error flags raised since the last call, named ("GL_INVALID_ENUM ..."),
// or "" when there were none.
std::string TakeGlErrors();

}  // namespace engine
