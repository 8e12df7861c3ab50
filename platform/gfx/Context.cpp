#include "platform/gfx/Context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "platform/gfx/GlApi.h"

namespace gfx {
namespace {

bool HasExtension(EGLDisplay display, const char* name) {
  const char* list = eglQueryString(display, EGL_EXTENSIONS);
  return list && std::strstr(list, name);
}

EGLDisplay OpenDisplay(EGLenum platform) {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return EGL_NO_DISPLAY;
  EGLDisplay display = getPlatformDisplay(platform, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return EGL_NO_DISPLAY;
  return display;
}

// One display for the process, opened on first use and kept: closing it would take the
// contexts of every other device with it. Mesa's surfaceless platform needs no window
// system and uses a GPU when there is one, llvmpipe otherwise.
EGLDisplay ProcessDisplay() {
  static EGLDisplay display = [] {
    EGLDisplay d = OpenDisplay(EGL_PLATFORM_SURFACELESS_MESA);
    if (d == EGL_NO_DISPLAY) {
      d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
      if (d != EGL_NO_DISPLAY && !eglInitialize(d, nullptr, nullptr)) d = EGL_NO_DISPLAY;
    }
    return d;
  }();
  return display;
}

EGLContext CreateGlContext(EGLDisplay display) {
  if (!eglBindAPI(EGL_OPENGL_API)) return EGL_NO_CONTEXT;
  EGLint attributes[16];
  int n = 0;
  attributes[n++] = EGL_CONTEXT_MAJOR_VERSION;
  attributes[n++] = 3;
  attributes[n++] = EGL_CONTEXT_MINOR_VERSION;
  attributes[n++] = 3;
  attributes[n++] = EGL_CONTEXT_OPENGL_PROFILE_MASK;
  attributes[n++] = EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT;
  // Handing the context from thread to thread must not flush half a frame each time.
  if (HasExtension(display, "EGL_KHR_context_flush_control")) {
    attributes[n++] = EGL_CONTEXT_RELEASE_BEHAVIOR_KHR;
    attributes[n++] = EGL_CONTEXT_RELEASE_BEHAVIOR_NONE_KHR;
  }
  attributes[n++] = EGL_NONE;
  if (!HasExtension(display, "EGL_KHR_surfaceless_context")) return EGL_NO_CONTEXT;
  return eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
}

}  // namespace

std::shared_ptr<Context> Context::Create() {
  EGLDisplay display = ProcessDisplay();
  if (display == EGL_NO_DISPLAY) return nullptr;
  EGLContext context = CreateGlContext(display);
  if (context == EGL_NO_CONTEXT) return nullptr;
  std::shared_ptr<Context> result(new Context(display, context));
  Guard guard(*result);
  glGenFramebuffers(1, &result->readFramebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  return result;
}

Context::Context(void* display, void* context) : display_(display), context_(context) {}

Context::~Context() {
  {
    Guard guard(*this);
    glDeleteFramebuffers(1, &readFramebuffer_);
  }
  eglDestroyContext(display_, context_);
}

void Context::MakeCurrent(bool current) {
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, current ? context_ : EGL_NO_CONTEXT);
}

void Context::Lock() {
  mutex_.lock();
  if (depth_++ == 0) MakeCurrent(true);
}

void Context::Unlock() {
  if (--depth_ == 0) MakeCurrent(false);
  mutex_.unlock();
}

}  // namespace gfx
