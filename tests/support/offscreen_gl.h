#pragma once
// A GL ES 3 context with no window (Mesa's surfaceless platform) drawing into
// an off-screen framebuffer of a given size, so that render tests run without
// a display. Skip the test when Available() is false.

#include <memory>
#include <string>

#include "engine/core/image.h"

namespace test {

class OffscreenGL {
public:
    OffscreenGL(int width, int height);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    bool Available() const { return ready_; }
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // What has been drawn, rows from the top.
    engine::Image Read() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_, height_;
    bool ready_ = false;
    std::string error_;
};

}  // namespace test
