#pragma once
// The test ad of the ad network stand-in, drawn over everything while it is up:
// a bright page saying "Test Ad", the kind of ad, a count-down of the seconds
// it still plays and, once the viewer may close it, the close button at
// AdCloseButtonRect (ui_pass.h).

#include "engine/ads/ad_network.h"
#include "engine/render/render_types.h"

namespace engine {

class UIPainter;

void DrawTestAd(UIPainter& painter, const Viewport& viewport, const AdPresentation& ad);

}  // namespace engine
