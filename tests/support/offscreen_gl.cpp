#include "tests/support/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <string>


namespace test {

namespace {

// One context for the whole test process, made on first use and kept to the end:
// starting a GL driver is slow, and a driver that is shut down leaves pieces of
// itself that leak checkers would take for ours.
struct SharedContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    std::string error;

    SharedContext() {
        // Mesa's software driver draws on this thread and keeps no shader cache
        // thread: a test process with no driver threads ends cleanly under the
        // leak checker (which stops every thread at exit).
        setenv("LP_NUM_THREADS", "0", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            error = "EGL has no platform displays";
            return;
        }
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            error = "no surfaceless EGL display";
            return;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
        if (context == EGL_NO_CONTEXT) error = "no GL ES 3 context";
    }
};

SharedContext& Shared() {
    static SharedContext* shared = new SharedContext;  // never destroyed, see above
    return *shared;
}

}  // namespace

struct OffscreenGL::Impl {
    GLuint framebuffer = 0, colour = 0, depth = 0;
};

OffscreenGL::OffscreenGL(int width, int height) : impl_(std::make_unique<Impl>()), width_(width), height_(height) {
    SharedContext& shared = Shared();
    if (!shared.error.empty()) {
        error_ = shared.error;
        return;
    }
    if (!eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, shared.context)) {
        error_ = "the GL ES 3 context cannot be made current";
        return;
    }
    glGenFramebuffers(1, &impl_->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->framebuffer);
    glGenRenderbuffers(1, &impl_->colour);
    glBindRenderbuffer(GL_RENDERBUFFER, impl_->colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, impl_->colour);
    glGenRenderbuffers(1, &impl_->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, impl_->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, impl_->depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "the off-screen framebuffer is incomplete";
        return;
    }
    glViewport(0, 0, width, height);
    ready_ = true;
}

OffscreenGL::~OffscreenGL() {
    if (impl_->framebuffer) {
        glDeleteRenderbuffers(1, &impl_->depth);
        glDeleteRenderbuffers(1, &impl_->colour);
        glDeleteFramebuffers(1, &impl_->framebuffer);
    }
}

engine::Image OffscreenGL::Read() const {
    engine::Image bottomUp(width_, height_), image(width_, height_);
    if (!ready_) return image;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.pixels.data());
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(bottomUp.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                    image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height_ - 1 - y)));
    return image;
}

}  // namespace test
