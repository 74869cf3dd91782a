#pragma once
// The UI pass: every shown canvas in sort order, over the 3D view, its elements
// in drawing order (UISystem::DrawOrder): rectangles and images with their
// colour, sprite and fill, text from a glyph atlas, buttons pressed or
// unusable, sliders; then, while the ad network shows an ad, the test ad over
// everything. Needs a current GL context for its whole life.

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace engine {

class SpriteLibrary;

class World;

// Where the test ad's close button is, in UI pixels, for the drawing and for
// the host that hit-tests taps on it.
struct AdCloseButton {
    Vec2 min, max;
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};
AdCloseButton AdCloseButtonRect(const Viewport& viewport);

class UIPass {
public:
    UIPass();
    ~UIPass();
    UIPass(const UIPass&) = delete;
    UIPass& operator=(const UIPass&) = delete;

    // `fontFile`: a TrueType font (DejaVu Sans Bold). False with the reason.
    bool Init(const std::string& fontFile, std::string& error);
    // Where images find their sprites by name (the session's library); not owned.
    void UseSprites(SpriteLibrary* sprites);
    // `adOnly`: a shown test ad covers the screen; only it is drawn.
    void Draw(World& world, const Viewport& viewport, RenderStats& stats, bool adOnly = false);
    // Glyphs rasterised into the atlas so far, every size.
    int GlyphCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The font the game's text is set in, looked for where Debian puts it; "" when
// it is not installed.
std::string FindUIFont();

}  // namespace engine
