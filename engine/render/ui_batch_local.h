#pragma once
// The UI's shaders and its vertex stream: triangles in UI pixels, each vertex
// with a premultiplied colour and what it takes from the textures (none, the
// sprite page on unit 0, or the glyph page's coverage on unit 1). Triangles
// gather until Flush(), which sends them at once and draws each run of the same
// paint with that paint's shader: a plain colour samples no texture, which on
// a software rasterizer makes a full-screen backdrop several times cheaper.
// Needs a current GL context for its whole life.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_local.h"
#include "engine/render/render_types.h"

namespace engine {

enum class UIPaint : uint8_t { Solid = 0, Sprite = 1, Glyph = 2 };

struct UIBatchVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;  // premultiplied
    float paint;         // a UIPaint
};

class UIBatch {
public:
    UIBatch() = default;
    ~UIBatch();
    UIBatch(const UIBatch&) = delete;
    UIBatch& operator=(const UIBatch&) = delete;

    bool Init(std::string& error);
    // Sets the GL state the UI draws with: blending, no depth, no culling.
    void Begin(const Viewport& viewport);
    void Add(const UIBatchVertex& a, const UIBatchVertex& b, const UIBatchVertex& c);
    void Flush(RenderStats& stats);
    // Flushes and puts back the state Begin changed.
    void End(RenderStats& stats);
    bool Pending() const { return !vertices_.empty(); }
    bool Full() const;  // time to flush before adding more

private:
    // Where a run of triangles of one paint starts in vertices_.
    struct Run {
        UIPaint paint;
        size_t first;
    };
    static constexpr size_t kPaints = 3;
    std::array<GLuint, kPaints> programs_{};
    std::array<GLint, kPaints> viewportUniforms_{-1, -1, -1};
    GLuint vertexArray_ = 0, buffer_ = 0;
    std::vector<UIBatchVertex> vertices_;
    std::vector<Run> runs_;
    bool depthTest_ = false, cullFace_ = false, blend_ = false;
    GLboolean depthMask_ = GL_TRUE;
};

}  // namespace engine
