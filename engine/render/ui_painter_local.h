#pragma once
// What the UI pass and the test ad draw with: rectangles, sprites (sliced and
// filled), and centred lines of text, gathered into as few draw calls as the
// texture pages allow. Needs a current GL context for its whole life.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render_types.h"
#include "engine/render/sprite_atlas_local.h"
#include "engine/render/text_atlas_local.h"
#include "engine/render/ui_batch_local.h"
#include "engine/render/ui_geometry.h"

namespace engine {

// How a button's state changes what is drawn on it.
struct UIEffect {
    Vec2 centre{0, 0};  // scaled about this point, UI pixels
    float scale = 1;
    float brightness = 1;  // colours multiplied by this
    float greyness = 0;    // 0: as they are .. 1: grey
};

class UIPainter {
public:
    UIPainter() = default;
    ~UIPainter();
    UIPainter(const UIPainter&) = delete;
    UIPainter& operator=(const UIPainter&) = delete;

    // False with the reason when the shader or the font cannot be made ready.
    bool Init(const std::string& fontFile, std::string& error);
    void Begin(const Viewport& viewport);
    void End(RenderStats& stats);

    void SetEffect(const UIEffect& effect) { effect_ = effect; }
    void ClearEffect() { effect_ = UIEffect{}; }

    void FillRect(Vec2 min, Vec2 max, Color colour) { FillGradient(min, max, colour, colour); }
    void FillGradient(Vec2 min, Vec2 max, Color bottom, Color top);
    // The sprite stretched over min..max and tinted; nullptr draws the plain
    // colour. `cornerScale`: screen pixels per sprite pixel for its border.
    void DrawSprite(const SpriteEntry* sprite, Vec2 min, Vec2 max, Color colour, float cornerScale,
                    UIImage::FillMethod fill = UIImage::FillMethod::None, float amount = 1);
    // One line centred in min..max at `pixelSize` pixels to the em, shrunk
    // until it fits inside.
    void DrawText(std::string_view text, Vec2 min, Vec2 max, float pixelSize, Color colour);

    SpriteAtlas& Sprites() { return sprites_; }
    TextAtlas& Text() { return text_; }

private:
    UIBatchVertex Vertex(Vec2 position, Vec2 uv, Color colour, UIPaint paint) const;
    void Emit(const UIPolygon& polygon, Color colour, UIPaint paint);
    void UseSpritePage(int page);
    void UseGlyphPage(int page);

    UIBatch batch_;
    SpriteAtlas sprites_;
    TextAtlas text_;
    RenderStats stats_;
    UIEffect effect_;
    int spritePage_ = -1, glyphPage_ = -1;
    int uploadsSeen_ = 0;
    GLuint blank_ = 0;  // bound where no page is yet
    std::vector<UIPolygon> pieces_;
};

}  // namespace engine
