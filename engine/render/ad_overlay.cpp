/*
 * Paints one frame of a full-screen test ad, back to front: a gradient, a card with three lines of
 * text, then the count-down and the close button on top. Nearly all sizes scale with the screen's
 * shorter side, so the page keeps its proportions in portrait and landscape. The button's corner
 * is worked out in one function, and the count-down's place is mirrored from it.
 */
#include "engine/render/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/ui_painter_local.h"
#include "engine/render/ui_pass.h"

namespace engine {

namespace {

Color Hex(uint32_t rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, a};
}

const char* KindTitle(AdKind kind) { return kind == AdKind::Rewarded ? "Rewarded video" : "Interstitial"; }

}  // namespace

AdCloseButton AdCloseButtonRect(const Viewport& viewport) {
    // On a 1080 x 1920 screen the side is 129.6 and the margin 38.88, so the button spans (911.52,
    // 1751.52) to (1041.12, 1881.12). Y runs upwards, which puts it at the top right.
    const float side = 0.12f * static_cast<float>(std::min(viewport.width, viewport.height));
    const Vec2 max{static_cast<float>(viewport.width) - side * 0.3f, static_cast<float>(viewport.height) - side * 0.3f};
    return {max - Vec2{side, side}, max};
}

void DrawTestAd(UIPainter& painter, const Viewport& viewport, const AdPresentation& ad) {
    const Vec2 screen{static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
    const float m = std::min(screen.x, screen.y);
    const Color white{1, 1, 1, 1}, shadow = Hex(0x1d2b53, 0.35f);
    painter.FillGradient({0, 0}, screen, Hex(0xff5fa2), Hex(0x6a5cff));

    // A frosted card with the words, a soft shadow under the big ones.
    const Vec2 cardMin{screen.x * 0.07f, screen.y * 0.5f - m * 0.36f}, cardMax{screen.x * 0.93f, screen.y * 0.5f + m * 0.36f};
    painter.DrawSprite(painter.Sprites().Named("rounded"), cardMin, cardMax, {1, 1, 1, 0.2f}, m / 540);
    const auto line = [&](const std::string& text, float centreY, float size, Color colour, bool shaded) {
        const Vec2 min{cardMin.x, centreY - size * 0.75f}, max{cardMax.x, centreY + size * 0.75f};
        const Vec2 drop{0, -size * 0.06f};
        // The shadow goes first so that the letters cover it; the negative y drops it by 6% of the
        // text size.
        if (shaded) painter.DrawText(text, min + drop, max + drop, size, shadow);
        painter.DrawText(text, min, max, size, colour);
    };
    const float middle = screen.y * 0.5f;
    line("Test Ad", middle + m * 0.12f, m * 0.17f, white, true);
    line(KindTitle(ad.kind), middle - m * 0.06f, m * 0.075f, white, true);
    line(ad.adUnitId, middle - m * 0.2f, m * 0.04f, {1, 1, 1, 0.8f}, false);

    // The seconds it still plays, in a ring at the top left, across from the close button.
    const AdCloseButton close = AdCloseButtonRect(viewport);
    if (ad.secondsLeft > 0) {
        const Vec2 side = close.max - close.min;
        const Vec2 min{screen.x - close.max.x, close.min.y}, max = min + side;
        painter.DrawSprite(painter.Sprites().Named("knob"), min, max, Hex(0x1d2b53, 0.85f), 1);
        painter.DrawSprite(painter.Sprites().Named("ring"), min, max, white, 1);
        // Rounding up shows 1 until the time is gone; the tiny amount taken off keeps a hair over
        // 3 from showing as 4.
        const int seconds = static_cast<int>(std::ceil(ad.secondsLeft - 1e-6));
        painter.DrawText(std::to_string(seconds), min, max, side.y * 0.5f, white);
    }
    if (ad.canClose) painter.DrawSprite(painter.Sprites().Named("close"), close.min, close.max, white, 1);
}

}  // namespace engine
