/*
 * Gathers coloured triangles on the CPU and draws them in their order with few GL calls. Init
 * builds one program per paint and a shared vertex layout; Begin saves and sets GL state, Add
 * appends triangles and notes where the paint changes, and Flush uploads the lot and draws it run
 * by run. Textures are the caller's to bind: what is bound at the flush is what gets sampled, so
 * gathered triangles must be flushed before a page changes. Init has to succeed before Begin, and
 * End closes a Begin.
 */
#include "engine/render/ui_batch_local.h"

#include <cstddef>

#include "engine/render/gl_program_local.h"

namespace engine {

namespace {

// Pixels map to clip space with y up: at a viewport width of 800, x = 200 gives 200 / 800 * 2 - 1
// = -0.5.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform vec2 u_viewport;
out highp vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = vec4(a_position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One fragment shader for each UIPaint, in its order.
const char* kFragmentShaders[] = {
    R"(#version 300 es
precision highp float;
in vec4 v_colour;
out vec4 o_colour;
void main() { o_colour = v_colour; }
)",
    R"(#version 300 es
precision highp float;
uniform sampler2D u_sprites;
in highp vec2 v_uv;
in vec4 v_colour;
out vec4 o_colour;
void main() { o_colour = v_colour * texture(u_sprites, v_uv); }
)",
    R"(#version 300 es
precision highp float;
uniform sampler2D u_glyphs;
in highp vec2 v_uv;
in vec4 v_colour;
out vec4 o_colour;
void main() { o_colour = v_colour * texture(u_glyphs, v_uv).r; }
)"};

constexpr size_t kMostVertices = 3 * 20000;  // a flush before the buffer grows past this

}  // namespace

UIBatch::~UIBatch() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    for (GLuint program : programs_)
        if (program) glDeleteProgram(program);
}

bool UIBatch::Init(std::string& error) {
    if (programs_[0]) return true;
    for (size_t paint = 0; paint < kPaints; ++paint) {
        std::string compileError;
        programs_[paint] = CompileProgram(kVertexShader, kFragmentShaders[paint], compileError);
        if (!programs_[paint]) {
            error = "UI shader: " + compileError;
            return false;
        }
        viewportUniforms_[paint] = glGetUniformLocation(programs_[paint], "u_viewport");
        glUseProgram(programs_[paint]);
        // A sampler's unit is stored in its program, so setting it once is enough; a paint without
        // that sampler gives -1 and is passed over.
        if (const GLint sprites = glGetUniformLocation(programs_[paint], "u_sprites"); sprites >= 0) glUniform1i(sprites, 0);
        if (const GLint glyphs = glGetUniformLocation(programs_[paint], "u_glyphs"); glyphs >= 0) glUniform1i(glyphs, 1);
    }

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(UIBatchVertex));
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    // The attribute pointer records the buffer bound at this moment, so the bind must come first;
    // the last argument is then a byte offset into it.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UIBatchVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UIBatchVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised, so 255 reaches the shader as 1.0. The paint field has no attribute: Add reads it
    // on the CPU to choose the program.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UIBatchVertex, r)));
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
    // The source factor is ONE because the colours already carry their alpha; GL_SRC_ALPHA would
    // apply it twice and darken translucent parts.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, viewport.width, viewport.height);
    for (size_t paint = 0; paint < kPaints; ++paint) {
        // glUniform writes to the program in use, so each one must be made current to receive the
        // viewport.
        glUseProgram(programs_[paint]);
        glUniform2f(viewportUniforms_[paint], static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    }
    vertices_.clear();
    runs_.clear();
}

void UIBatch::Add(const UIBatchVertex& a, const UIBatchVertex& b, const UIBatchVertex& c) {
    // The first corner's paint decides for the whole triangle. Six solid vertices, twelve glyph
    // ones, then three solid start runs at 0, 6 and 18, which Flush draws as three calls.
    const auto paint = static_cast<UIPaint>(a.paint);
    if (runs_.empty() || runs_.back().paint != paint) runs_.push_back({paint, vertices_.size()});
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
}

bool UIBatch::Full() const { return vertices_.size() >= kMostVertices; }

void UIBatch::Flush(RenderStats& stats) {
    if (vertices_.empty()) return;
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // A fresh store each time: the driver need not wait for the last draw to finish with it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UIBatchVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    for (size_t r = 0; r < runs_.size(); ++r) {
        const size_t end = r + 1 < runs_.size() ? runs_[r + 1].first : vertices_.size();
        glUseProgram(programs_[static_cast<size_t>(runs_[r].paint)]);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runs_[r].first), static_cast<GLsizei>(end - runs_[r].first));
    }
    glBindVertexArray(0);
    stats.drawCalls += static_cast<int>(runs_.size());
    stats.triangles += static_cast<int64_t>(vertices_.size() / 3);
    vertices_.clear();
    runs_.clear();
}

void UIBatch::End(RenderStats& stats) {
    // What is left must be drawn before the state goes back.
    Flush(stats);
    if (depthTest_) glEnable(GL_DEPTH_TEST);
    if (cullFace_) glEnable(GL_CULL_FACE);
    // Begin turned blending on, so unlike the two switches above it may need turning off.
    if (!blend_) glDisable(GL_BLEND);
    glDepthMask(depthMask_);
}

}  // namespace engine
