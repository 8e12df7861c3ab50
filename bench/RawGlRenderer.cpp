/*
 * Renders a fixed scene directly with OpenGL 3.3 core in a surfaceless EGL context. The
 * constructor creates the context, one shader program, the static scene buffers, the textures, a
 * framebuffer with a shared depth buffer, and a second vertex array for streamed polygons. Frame
 * and PolygonFrame each go through BeginView, which attaches a colour texture, clears it and sets
 * the uniforms and textures, then draw and read the pixels back into checksum_. Every GL call
 * needs the context made current in CreateContext, so nothing may be called when Ready() is false.
 */
#include "bench/RawGlRenderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/gfxutil/MatrixMath.h"

namespace bench {
namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 4) in vec2 aTex0;
layout(location = 5) in vec2 aTex1;
uniform mat4 uWorldView, uProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uSunDirection, uSunColour, uLampPosition, uLampColour, uAmbient;
uniform vec4 uLampAttenuation;
out vec4 vColour;
out vec2 vTex0, vTex1;
void main() {
  vec4 eye = uWorldView * vec4(aPosition, 1.0);
  vec4 clip = uProjection * eye;
  gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);
  vec3 n = uNormalMatrix * aNormal;
  vec3 light = uAmbient + uSunColour * max(dot(n, -uSunDirection), 0.0);
  vec3 d = uLampPosition - eye.xyz;
  float dist = length(d);
  float attenuation = dist <= uLampAttenuation.w
      ? 1.0 / (uLampAttenuation.x + uLampAttenuation.y * dist + uLampAttenuation.z * dist * dist) : 0.0;
  light += uLampColour * max(dot(n, d / dist), 0.0) * attenuation;
  vColour = clamp(vec4(aDiffuse.rgb * light, aDiffuse.a), 0.0, 1.0);
  vTex0 = aTex0;
  vTex1 = aTex1;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vTex0, vTex1;
uniform sampler2D uBase, uLightMap;
out vec4 fragColour;
void main() {
  vec3 c = texture(uBase, vTex0).rgb * vColour.rgb;
  c = clamp(c * texture(uLightMap, vTex1).rgb * 2.0, 0.0, 1.0);
  fragColour = vec4(c, vColour.a);
}
)";

// Returns the shader name without querying its compile status.
GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Uploads BGRA bytes into an RGBA8 texture; null pixels give storage only. A max level of 0 makes
// the single level complete without mipmaps.
GLuint MakeTexture(GLsizei width, GLsizei height, const void* pixels, GLint filter) {
  GLuint texture;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  return texture;
}

// Points get the view's translation through Vec3TransformCoord; directions use
// Vec3TransformNormal, which drops it, and are renormalised in place.
gfx::Vector3 ToEye(const gfx::Vector3& v, const gfx::Matrix& view, bool point) {
  gfx::Vector3 r;
  if (point)
    gfxutil::Vec3TransformCoord(&r, &v, &view);
  else
    gfxutil::Vec3Normalize(&r, gfxutil::Vec3TransformNormal(&r, &v, &view));
  return r;
}

// The model vertex's elements from the bound array buffer, into the bound vertex array.
void SetModelAttributes() {
  // With an array buffer bound, the attribute "pointer" is a byte offset into that buffer.
  auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  GLsizei stride = sizeof(ModelVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, nx)));
  glEnableVertexAttribArray(2);
  // Size GL_BGRA with normalised unsigned bytes reads the packed colour in BGRA order as a 0..1
  // vec4 for aDiffuse.
  glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(ModelVertex, diffuse)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, u0)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, u1)));
}

}  // namespace

// If the context cannot be created, no GL call is made and ready_ stays false.
RawGlRenderer::RawGlRenderer(const Scene& scene) : scene_(scene), polygons_(CellPolygons(scene)) {
  if (!CreateContext()) return;
  CreateProgram();
  CreateResources();
  CreatePolygonStream();
  ready_ = true;
}

bool RawGlRenderer::CreateContext() {
  auto getDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // The surfaceless Mesa platform needs no window; all drawing goes to framebuffer objects.
  EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (!eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) return false;
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return false;
  // Stored before eglMakeCurrent, so the destructor destroys the context even if making it current
  // fails.
  display_ = display;
  context_ = context;
  return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
}

void RawGlRenderer::CreateProgram() {
  program_ = glCreateProgram();
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Shaders attached to a program are only flagged here and freed along with it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  glUseProgram(program_);
  // Samplers are fixed to units 0 and 1, where BeginView binds the base texture and the light map.
  glUniform1i(glGetUniformLocation(program_, "uBase"), 0);
  glUniform1i(glGetUniformLocation(program_, "uLightMap"), 1);
}

void RawGlRenderer::CreateResources() {
  glGenVertexArrays(1, &vertexArray_);
  // The element buffer binding is vertex array state, so it must be bound while vertexArray_ is
  // bound to be kept with it.
  glBindVertexArray(vertexArray_);
  glGenBuffers(2, buffers_);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  glBufferData(GL_ARRAY_BUFFER, scene_.vertices.size() * sizeof(ModelVertex), scene_.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, scene_.indices.size() * 2, scene_.indices.data(), GL_STATIC_DRAW);
  SetModelAttributes();
  textures_[0] = MakeTexture(256, 256, scene_.baseTexture.data(), GL_LINEAR);
  textures_[1] = MakeTexture(64, 64, scene_.lightMap.data(), GL_NEAREST);
  for (GLuint& view : views_) view = MakeTexture(kViewWidth, kViewHeight, nullptr, GL_NEAREST);
  target_ = MakeTexture(kTargetSize, kTargetSize, nullptr, GL_NEAREST);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // One 1024 x 768 depth buffer serves every view and the target, so their sizes must fit inside
  // it.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 1024, 768);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Rows are packed with no padding, so each readback fills exactly width times height words.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  pixels_.resize(kViewWidth * kViewHeight);
  targetPixels_.resize(kTargetSize * kTargetSize);
}

RawGlRenderer::~RawGlRenderer() {
  // Without a context, no GL object was made.
  if (!context_) return;
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteTextures(2, textures_);
  glDeleteTextures(kViews, views_);
  glDeleteTextures(1, &target_);
  glDeleteBuffers(2, buffers_);
  glDeleteBuffers(1, &streamBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteVertexArrays(1, &streamArray_);
  glDeleteProgram(program_);
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
}

void RawGlRenderer::SetUniforms(const gfx::Matrix& view) {
  // m is passed untransposed, so GL takes each row of m as a column; scene draws get the view
  // alone here, and PolygonFrame replaces it with world times view.
  glUniformMatrix4fv(glGetUniformLocation(program_, "uWorldView"), 1, GL_FALSE, &view.m[0][0]);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uProjection"), 1, GL_FALSE, &scene_.projection.m[0][0]);
  float normal[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) normal[r * 3 + c] = view.m[r][c];  // a pure rotation: its own inverse transpose
  glUniformMatrix3fv(glGetUniformLocation(program_, "uNormalMatrix"), 1, GL_FALSE, normal);
  gfx::Vector3 sun = ToEye(scene_.sun.Direction, view, false), lamp = ToEye(scene_.lamp.Position, view, true);
  glUniform3f(glGetUniformLocation(program_, "uSunDirection"), sun.x, sun.y, sun.z);
  glUniform3f(glGetUniformLocation(program_, "uSunColour"), scene_.sun.Diffuse.r, scene_.sun.Diffuse.g,
              scene_.sun.Diffuse.b);
  glUniform3f(glGetUniformLocation(program_, "uLampPosition"), lamp.x, lamp.y, lamp.z);
  glUniform3f(glGetUniformLocation(program_, "uLampColour"), scene_.lamp.Diffuse.r, scene_.lamp.Diffuse.g,
              scene_.lamp.Diffuse.b);
  glUniform3f(glGetUniformLocation(program_, "uAmbient"), 0.19f, 0.19f, 0.19f);
  glUniform4f(glGetUniformLocation(program_, "uLampAttenuation"), scene_.lamp.Attenuation0,
              scene_.lamp.Attenuation1, scene_.lamp.Attenuation2, scene_.lamp.Range);
}

// Leaves texture unit 0 active, so PolygonFrame's later glBindTexture calls change the base
// texture.
void RawGlRenderer::BeginView(uint32_t colour, uint32_t width, uint32_t height, const gfx::Matrix& view) {
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glViewport(0, 0, width, height);
  glClearColor(0.75f, 0.75f, 0.75f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SetUniforms(view);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_[0]);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, textures_[1]);
  glActiveTexture(GL_TEXTURE0);
}

void RawGlRenderer::DrawScene(uint32_t colour, uint32_t width, uint32_t height, const gfx::Matrix& view) {
  BeginView(colour, width, height, view);
  glBindVertexArray(vertexArray_);
  for (int batch = 0; batch < kBatches; ++batch)
    glDrawElementsBaseVertex(GL_TRIANGLES, BatchTriangles() * 3, GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(size_t{BatchFirstIndex(batch)} * 2),
                             BatchFirstVertex(batch));
}

void RawGlRenderer::Frame() {
  // Each view is read back before the next draw reattaches the framebuffer's colour target.
  for (int v = 0; v < kViews; ++v) {
    DrawScene(views_[v], kViewWidth, kViewHeight, scene_.views[v]);
    ReadView();
  }
  DrawScene(target_, kTargetSize, kTargetSize, scene_.targetView);
  glReadPixels(0, 0, kTargetSize, kTargetSize, GL_BGRA, GL_UNSIGNED_BYTE, targetPixels_.data());
  // Index size squared over 2 is column 0 of the middle row; for a width of 256 that is element
  // 32768, row 128.
  checksum_ += targetPixels_[kTargetSize * kTargetSize / 2];
}

void RawGlRenderer::ReadView() {
  glReadPixels(0, 0, kViewWidth, kViewHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels_.data());
  // Copies the view into windowImage_ and adds its middle-row pixel to checksum_.
  windowImage_.assign(pixels_.begin(), pixels_.end());
  checksum_ += windowImage_[kViewWidth * kViewHeight / 2];
}

void RawGlRenderer::CreatePolygonStream() {
  glGenVertexArrays(1, &streamArray_);
  glBindVertexArray(streamArray_);
  glGenBuffers(1, &streamBuffer_);
  // Set while streamArray_ is bound, the attribute pointers of this vertex array refer to
  // streamBuffer_, which has no storage until PolygonFrame.
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  SetModelAttributes();
  glBindVertexArray(vertexArray_);
}

int RawGlRenderer::PolygonFrame() {
  BeginView(views_[0], kViewWidth, kViewHeight, scene_.views[0]);
  glBindVertexArray(streamArray_);
  // The array buffer binding is not part of vertex array state, so it is bound again before
  // glBufferData and the mappings.
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  const GLsizeiptr polygonBytes = 4 * sizeof(ModelVertex);
  // Every four vertices form one polygon; a remainder of fewer than four is ignored.
  int count = static_cast<int>(polygons_.size() / 4);
  glBufferData(GL_ARRAY_BUFFER, polygonBytes * count, nullptr, GL_STREAM_DRAW);  // orphans last frame's
  GLint worldView = glGetUniformLocation(program_, "uWorldView");
  for (int k = 0; k < count; ++k) {
    // Every kPolygonsPerSwitch polygons the base texture alternates between the two textures and
    // world times view is uploaded again.
    if (k % kPolygonsPerSwitch == 0) {
      glBindTexture(GL_TEXTURE_2D, textures_[(k / kPolygonsPerSwitch) % 2]);
      gfx::Matrix m;
      gfxutil::MatrixMultiply(&m, &scene_.world, &scene_.views[0]);
      glUniformMatrix4fv(worldView, 1, GL_FALSE, &m.m[0][0]);
    }
    // Polygon k gets its own range in the fresh storage, so no earlier draw reads it and the
    // unsynchronised map cannot overwrite data in use; for k = 3 the range starts 12 vertices in,
    // matching glDrawArrays' first of 12.
    void* at = glMapBufferRange(GL_ARRAY_BUFFER, polygonBytes * k, polygonBytes,
                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    std::memcpy(at, &polygons_[size_t(k) * 4], polygonBytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glDrawArrays(GL_TRIANGLE_FAN, k * 4, 4);
  }
  // Restores the scene vertex array before reading view 0 back.
  glBindVertexArray(vertexArray_);
  ReadView();
  return count;
}

}  // namespace bench
