#include "tests/support/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>

namespace test {

struct OffscreenGL::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0, colour = 0, depth = 0;
};

OffscreenGL::OffscreenGL(int width, int height) : impl_(std::make_unique<Impl>()), width_(width), height_(height) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error_ = "EGL has no platform displays";
        return;
    }
    impl_->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (impl_->display == EGL_NO_DISPLAY || !eglInitialize(impl_->display, &major, &minor)) {
        error_ = "no surfaceless EGL display";
        return;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    impl_->context = eglCreateContext(impl_->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (impl_->context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context)) {
        error_ = "no GL ES 3 context";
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
    if (impl_->context != EGL_NO_CONTEXT) {
        glDeleteRenderbuffers(1, &impl_->depth);
        glDeleteRenderbuffers(1, &impl_->colour);
        glDeleteFramebuffers(1, &impl_->framebuffer);
        eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(impl_->display, impl_->context);
    }
    if (impl_->display != EGL_NO_DISPLAY) eglTerminate(impl_->display);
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
