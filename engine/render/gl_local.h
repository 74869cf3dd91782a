#pragma once
// OpenGL ES 3.0: the only GL the renderer uses, so that the same code runs on
// phones and on Mesa. Included by the renderer's own files only.

#include <GLES3/gl3.h>
