/*
 * Builds shader programs from source text and turns GL's error flags into readable names.
 * CompileProgram compiles the vertex stage, then the fragment stage, then links, stopping at the
 * first failure with the driver's log as the message. Each failure path deletes the GL objects
 * made so far, so a result of 0 leaves the caller nothing to free.
 */
#include "engine/render/gl_program_local.h"

#include <vector>

namespace engine {

namespace {

GLuint CompileShader(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte is kept, so the log reads as an empty string even when the driver
    // reports a length of 0.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint CompileProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program is deleted too, so
    // the program's owner has a single object to look after.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(program);
    return 0;
}

std::string TakeGlErrors() {
    std::string errors;
    // Each glGetError call returns and clears one flag, and several can be set at once, hence the
    // loop until none is left.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (!errors.empty()) errors += " ";
        switch (e) {
            case GL_INVALID_ENUM: errors += "GL_INVALID_ENUM"; break;
            case GL_INVALID_VALUE: errors += "GL_INVALID_VALUE"; break;
            case GL_INVALID_OPERATION: errors += "GL_INVALID_OPERATION"; break;
            case GL_OUT_OF_MEMORY: errors += "GL_OUT_OF_MEMORY"; break;
            case GL_INVALID_FRAMEBUFFER_OPERATION: errors += "GL_INVALID_FRAMEBUFFER_OPERATION"; break;
            default: errors += "GL error " + std::to_string(e);
        }
    }
    return errors;
}

}  // namespace engine
