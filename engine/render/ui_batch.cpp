#include "engine/render/ui_batch_local.h"

#include <cstddef>

#include "engine/render/gl_program_local.h"

namespace engine {

namespace {

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in float a_paint;
uniform vec2 u_viewport;
out highp vec2 v_uv;
out vec4 v_colour;
out float v_paint;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    v_paint = a_paint;
    gl_Position = vec4(a_position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Both pages are sampled everywhere, so that mipmap selection never sits in a branch.
const char* kFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D u_sprites;
uniform sampler2D u_glyphs;
in highp vec2 v_uv;
in vec4 v_colour;
in float v_paint;
out vec4 o_colour;
void main() {
    vec4 sprite = texture(u_sprites, v_uv);
    float glyph = texture(u_glyphs, v_uv).r;
    vec4 taken = v_paint > 1.5 ? vec4(glyph) : (v_paint > 0.5 ? sprite : vec4(1.0));
    o_colour = v_colour * taken;
}
)";

constexpr size_t kMostVertices = 3 * 20000;  // a flush before the buffer grows past this

}  // namespace

UIBatch::~UIBatch() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (program_) glDeleteProgram(program_);
}

bool UIBatch::Init(std::string& error) {
    if (program_) return true;
    std::string compileError;
    program_ = CompileProgram(kVertexShader, kFragmentShader, compileError);
    if (!program_) {
        error = "UI shader: " + compileError;
        return false;
    }
    viewportUniform_ = glGetUniformLocation(program_, "u_viewport");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_sprites"), 0);
    glUniform1i(glGetUniformLocation(program_, "u_glyphs"), 1);

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(UIBatchVertex));
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UIBatchVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UIBatchVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UIBatchVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(UIBatchVertex, paint)));
    glBindVertexArray(0);
    const std::string glErrors = TakeGlErrors();
    if (!glErrors.empty()) {
        error = "UI vertex stream: " + glErrors;
        return false;
    }
    vertices_.reserve(kMostVertices);
    return true;
}

void UIBatch::Begin(const Viewport& viewport) {
    depthTest_ = glIsEnabled(GL_DEPTH_TEST);
    cullFace_ = glIsEnabled(GL_CULL_FACE);
    blend_ = glIsEnabled(GL_BLEND);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, viewport.width, viewport.height);
    glUseProgram(program_);
    glUniform2f(viewportUniform_, static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    vertices_.clear();
}

void UIBatch::Add(const UIBatchVertex& a, const UIBatchVertex& b, const UIBatchVertex& c) {
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
}

bool UIBatch::Full() const { return vertices_.size() >= kMostVertices; }

void UIBatch::Flush(RenderStats& stats) {
    if (vertices_.empty()) return;
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // A fresh store each time: the driver need not wait for the last draw to finish with it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UIBatchVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    stats.drawCalls += 1;
    stats.triangles += static_cast<int64_t>(vertices_.size() / 3);
    vertices_.clear();
}

void UIBatch::End(RenderStats& stats) {
    Flush(stats);
    if (depthTest_) glEnable(GL_DEPTH_TEST);
    if (cullFace_) glEnable(GL_CULL_FACE);
    if (!blend_) glDisable(GL_BLEND);
    glDepthMask(depthMask_);
}

}  // namespace engine
