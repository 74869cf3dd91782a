#pragma once
// What the render passes share: the surface they draw on and what a frame cost.

#include <cstdint>

namespace engine {

// The drawable surface in pixels (high-DPI: more pixels than window points).
// UI coordinates are these pixels with the origin at the bottom left.
struct Viewport {
    int width = 540;
    int height = 960;
};

struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    double cpuMilliseconds = 0;  // main-thread time spent issuing the frame
    double sceneMilliseconds = 0;  // of which the 3D pass
};

}  // namespace engine
