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

// The context of this project current on the calling thread, if any. Another device's
// context made current here displaces it.
thread_local Context* currentHere = nullptr;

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
    KeepCurrent(false);
    glDeleteFramebuffers(1, &readFramebuffer_);
  }
  eglDestroyContext(display_, context_);
}

void Context::Lock() {
  std::thread::id me = std::this_thread::get_id();
  if (holder_.load(std::memory_order_relaxed) == me) {
    ++depth_;
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return holder_.load(std::memory_order_relaxed) == std::thread::id(); });
  holder_.store(me, std::memory_order_relaxed);
  depth_ = 1;
}

void Context::Unlock() {
  if (--depth_ > 0) return;
  std::thread::id me = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(mutex_);
  holder_.store(std::thread::id(), std::memory_order_relaxed);
  if (current_ == me && (keeper_ != me || waiting_ > 0)) Release();
  changed_.notify_all();
}

void Context::MakeCurrent() {
  if (currentHere == this) return;
  if (currentHere) currentHere->HandOver();
  std::thread::id me = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(mutex_);
  if (current_ != std::thread::id()) {
    // The keeper hands the context over at its next unlock, which it can reach only while
    // this thread is out of the lock; the lock comes back at the depth it had.
    int depth = depth_;
    holder_.store(std::thread::id(), std::memory_order_relaxed);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] {
      return holder_.load(std::memory_order_relaxed) == std::thread::id() && current_ == std::thread::id();
    });
    --waiting_;
    holder_.store(me, std::memory_order_relaxed);
    depth_ = depth;
  }
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
  current_ = me;
  currentHere = this;
}

void Context::KeepCurrent(bool keep) {
  std::lock_guard<std::mutex> lock(mutex_);
  keeper_ = keep ? std::this_thread::get_id() : std::thread::id();
}

// Called with mutex_ held, on the thread the context is current on.
void Context::Release() {
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  current_ = std::thread::id();
  currentHere = nullptr;
}

// Releases this context from the calling thread, where it is current, for another device's
// context to take the thread.
void Context::HandOver() {
  std::lock_guard<std::mutex> lock(mutex_);
  Release();
  changed_.notify_all();
}

}  // namespace gfx
