/*
 * Turns the recorded device state into OpenGL calls, drawing the fixed-function model with
 * generated shader programs. Prepare runs before each draw: it picks the program for the state's
 * shader key, then sends render states, sampler parameters, texture bindings, uniforms and vertex
 * attributes, each only when Take finds a newer version of its DeviceState group than the record
 * kept by the pipeline or by the program. The framebuffer, vertex array and samplers made in the
 * constructor stay bound; SetTarget changes only the attachments.
 */
#include "platform/gfx/Pipeline.h"

#include <cmath>

#include "platform/gfx/DeviceState.h"
#include "platform/gfx/GlApi.h"
#include "platform/gfx/ShaderProgram.h"
#include "platform/gfx/Texture.h"

namespace gfx {
namespace {

enum Attribute { kPosition = 0, kNormal = 1, kDiffuse = 2, kSpecular = 3, kTexCoord0 = 4 };

// Row-vector product: a point under the result goes through a, then b, so Multiply(world, view)
// maps model space to eye space.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

// The inverse transpose of the upper 3 x 3 (normals are row vectors too), laid out for a
// column-vector shader, where it is the plain inverse: cofactors over the determinant,
// written row by row. Zero when singular.
void NormalMatrix(const Matrix& m, float out[9]) {
  auto c = [&m](int r, int col) { return m.m[r][col]; };
  float cof[3][3];
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) {
      // Cyclic neighbours carry each cofactor's sign: for (0, 1) rows 1, 2 and columns 2, 0 give
      // m12 m20 - m10 m22.
      int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (col + 1) % 3, c2 = (col + 2) % 3;
      cof[r][col] = c(r1, c1) * c(r2, c2) - c(r1, c2) * c(r2, c1);
    }
  float det = c(0, 0) * cof[0][0] + c(0, 1) * cof[0][1] + c(0, 2) * cof[0][2];
  float inv = det != 0 ? 1.0f / det : 0.0f;
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) out[r * 3 + col] = cof[r][col] * inv;
}

// The point is a row vector with w = 1, so row 3 adds the translation; nothing is divided by w.
Vector3 TransformPoint(const Vector3& p, const Matrix& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// Translation is ignored and the result normalised; a zero vector stays zero.
Vector3 TransformDirection(const Vector3& d, const Matrix& m) {
  Vector3 r{d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0], d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
            d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]};
  float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  if (length > 0) r = {r.x / length, r.y / length, r.z / length};
  return r;
}

// 0x80FF0000 gives 1, 0, 0, 0.502 as red, green, blue, alpha.
void ColorToFloats(Color c, float out[4]) {
  out[0] = ((c >> 16) & 0xFF) / 255.0f;
  out[1] = ((c >> 8) & 0xFF) / 255.0f;
  out[2] = (c & 0xFF) / 255.0f;
  out[3] = (c >> 24) / 255.0f;
}

// BLEND_ONE and unlisted values map to GL_ONE; the mappers below likewise send unlisted values to
// their default case.
GLenum BlendFactorOf(uint32_t value) {
  switch (value) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA: return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR: return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

GLenum BlendEquationOf(uint32_t value) {
  switch (value) {
    case BLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case BLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case BLENDOP_MIN: return GL_MIN;
    case BLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

GLenum CompareOf(uint32_t value) {
  switch (value) {
    case CMP_NEVER: return GL_NEVER;
    case CMP_LESS: return GL_LESS;
    case CMP_EQUAL: return GL_EQUAL;
    case CMP_LESSEQUAL: return GL_LEQUAL;
    case CMP_GREATER: return GL_GREATER;
    case CMP_NOTEQUAL: return GL_NOTEQUAL;
    case CMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLint AddressOf(uint32_t value) {
  switch (value) {
    case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}

// Anisotropic minification filters linearly; TEXF_NONE as the mip filter turns mipmapping off. Min
// LINEAR with mip POINT gives GL_LINEAR_MIPMAP_NEAREST.
GLint MinFilterOf(uint32_t min, uint32_t mip) {
  bool linear = min >= TEXF_LINEAR;
  if (mip == TEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  if (mip >= TEXF_LINEAR) return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  return linear ? GL_LINEAR : GL_NEAREST;
}

void EnableIf(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

}  // namespace

// Texture uploads elsewhere in the device bind their texture on the active unit: the pipeline
// leaves a unit active that no stage samples, so the stages' bindings stay as it set them.
constexpr GLenum kScratchUnit = GL_TEXTURE0 + kBlendStages;

// Needs a current OpenGL context; the objects made here stay bound for every draw.
Pipeline::Pipeline() {
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  // Sampler i stays on unit i, where BindTextures puts stage i's texture.
  glGenSamplers(kBlendStages, samplers_);
  for (uint32_t i = 0; i < kBlendStages; ++i) glBindSampler(i, samplers_[i]);
  glActiveTexture(kScratchUnit);
  glFrontFace(GL_CCW);  // clockwise on the caller's screen is counter-clockwise here
  // Flat shading takes each primitive's colour from its first vertex.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
}

Pipeline::~Pipeline() {
  glDeleteSamplers(kBlendStages, samplers_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteFramebuffers(1, &framebuffer_);
}

void Pipeline::SetTarget(uint32_t colourTexture, int level, uint32_t depthBuffer, const Viewport& viewport) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture, level);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
  viewport_ = viewport;
  glViewport(viewport.X, viewport.Y, viewport.Width, viewport.Height);
  // Makes each program resend its screen-size uniform on its next use.
  ++targetVersion_;
}

// Rectangles reach the scissor unchanged: the target's rows run top first, so y counts downwards
// as the caller's does.
void Pipeline::Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z) {
  float rgba[4];
  ColorToFloats(color, rgba);
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  glClearDepth(z);
  // The masks are opened so the clear reaches every channel and the depth buffer whatever the
  // render states hold.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  // Only the target and z-buffer flags select buffers.
  GLbitfield mask = ((flags & CLEAR_TARGET) ? GL_COLOR_BUFFER_BIT : 0) | ((flags & CLEAR_ZBUFFER) ? GL_DEPTH_BUFFER_BIT : 0);
  glEnable(GL_SCISSOR_TEST);
  // No rectangles clears the viewport's area.
  if (count == 0) {
    glScissor(viewport_.X, viewport_.Y, viewport_.Width, viewport_.Height);
    glClear(mask);
  }
  for (uint32_t i = 0; i < count; ++i) {
    glScissor(rects[i].left, rects[i].top, rects[i].right - rects[i].left, rects[i].bottom - rects[i].top);
    glClear(mask);
  }
  glDisable(GL_SCISSOR_TEST);
  // Zeroing the record makes Take report a change at the next Prepare, unless the state's version
  // is 0, so ApplyRenderStates restores the masks.
  applied_[DeviceState::kRenderStates] = 0;  // the masks above are render states
}

// Turns the byte offset the data landed at into a vertex number: 480 with stride 48 gives 10. On
// failure firstVertex is left untouched.
bool Pipeline::StreamVertices(const void* data, uint64_t size, uint32_t stride, uint32_t* firstVertex) {
  uint32_t offset = 0;
  if (!vertexStream_.Write(data, size, stride, &offset)) return false;
  *firstVertex = offset / stride;
  return true;
}

bool Pipeline::StreamIndices(const void* data, uint64_t size, uint32_t indexSize, uint32_t* offset) {
  return indexStream_.Write(data, size, indexSize, offset);
}

// True once per new group version for each record: keyed_, applied_ and every program's uploaded
// keep separate Versions, so one consumer taking a change leaves it visible to the rest.
bool Pipeline::Take(const DeviceState& state, DeviceState::Group group, Versions& seen) {
  if (seen[group] == state.versions[group]) return false;
  seen[group] = state.versions[group];
  return true;
}

// A failed build is not cached, so each request for that key retries it and gets null until one
// succeeds.
ShaderProgram* Pipeline::ProgramFor(const ShaderKey& key) {
  auto found = programs_.find(key);
  if (found != programs_.end()) return found->second.get();
  std::unique_ptr<ShaderProgram> program = ShaderProgram::Build(key);
  ShaderProgram* raw = program.get();
  if (raw) programs_.emplace(key, std::move(program));
  return raw;
}

// The program for the state's shader key; the key is worked out again only when a group
// that shapes it or the vertex format changed.
bool Pipeline::SelectProgram(const DeviceState& state, uint32_t fvf, bool lineList) {
  // Bitwise or runs every Take; with || the groups after the first changed one would stay
  // unrecorded and report a change again next draw.
  bool keyChanged = Take(state, DeviceState::kRenderStates, keyed_) | Take(state, DeviceState::kStageStates, keyed_) |
                    Take(state, DeviceState::kTextures, keyed_) | Take(state, DeviceState::kLights, keyed_);
  if (program_ && !keyChanged && fvf == programFvf_ && lineList == programLineList_) return true;
  // The layout is parsed again only for a new format or when no program exists.
  if (fvf != programFvf_ || !program_) layout_ = VertexLayout::FromFvf(fvf);
  if (!layout_.valid) {
    // With no program the next call cannot take the early return.
    program_ = nullptr;
    return false;
  }
  ShaderKey key = ShaderKey::FromState(state, layout_, lineList);
  programFvf_ = fvf;
  programLineList_ = lineList;
  // A changed group that kept the key leaves the program in use.
  if (program_ && key == key_) return true;
  program_ = ProgramFor(key);
  // key_ stays as it was and program_ null, so the next draw tries again.
  if (!program_) return false;
  key_ = key;
  glUseProgram(program_->Name());
  return true;
}

bool Pipeline::Prepare(const DeviceState& state, uint32_t fvf, uint32_t primitiveType, const VertexSource& vertices,
                       uint32_t indexBuffer) {
  // The program comes first because uniforms go to the program in use; false means none could be
  // chosen.
  if (!SelectProgram(state, fvf, primitiveType == PT_LINELIST)) return false;
  if (Take(state, DeviceState::kRenderStates, applied_)) ApplyRenderStates(state.renderStates);
  if (Take(state, DeviceState::kStageStates, applied_)) ApplySamplers(state);
  if (Take(state, DeviceState::kTextures, applied_)) BindTextures(state);
  // Runs every draw but compares against versions held by the program, since each program keeps
  // its own uniforms.
  ApplyUniforms(state, *program_);
  if (attributesFvf_ != fvf || attributes_.buffer != vertices.buffer || attributes_.serial != vertices.serial ||
      attributes_.stride != vertices.stride)
    ApplyAttributes(vertices);
  // The element binding is vertex array state; 0 keeps the previous binding.
  if (indexBuffer) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  return true;
}

void Pipeline::ApplyRenderStates(const uint32_t* rs) {
  // ZB_USEW tests depth as ZB_TRUE does.
  EnableIf(GL_DEPTH_TEST, rs[RS_ZENABLE] != ZB_FALSE);
  glDepthMask(rs[RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  glDepthFunc(CompareOf(rs[RS_ZFUNC]));
  // Caller-clockwise faces are OpenGL front faces, so CULL_CW culls GL_FRONT and CULL_CCW GL_BACK.
  EnableIf(GL_CULL_FACE, rs[RS_CULLMODE] == CULL_CW || rs[RS_CULLMODE] == CULL_CCW);
  glCullFace(rs[RS_CULLMODE] == CULL_CW ? GL_FRONT : GL_BACK);
  GLenum fill = rs[RS_FILLMODE] == FILL_WIREFRAME ? GL_LINE : rs[RS_FILLMODE] == FILL_POINT ? GL_POINT : GL_FILL;
  glPolygonMode(GL_FRONT_AND_BACK, fill);
  EnableIf(GL_BLEND, rs[RS_ALPHABLENDENABLE] != 0);
  glBlendFunc(BlendFactorOf(rs[RS_SRCBLEND]), BlendFactorOf(rs[RS_DESTBLEND]));
  glBlendEquation(BlendEquationOf(rs[RS_BLENDOP]));
  uint32_t mask = rs[RS_COLORWRITEENABLE];
  // Bits 0 to 3 enable red, green, blue and alpha: 0x7 keeps the target's alpha.
  glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
}

// A stage's sampler gets its parameters again only when one differs from what it holds: a
// change of a stage state that does not sample (an operation, an argument) sends nothing.
void Pipeline::ApplySamplers(const DeviceState& state) {
  // Only the blended stages have samplers.
  for (uint32_t i = 0; i < kBlendStages; ++i) {
    const uint32_t* ts = state.stageStates[i];
    // Linear or anisotropic magnification is linear, anything else nearest; the raw border colour
    // is compared too.
    const SamplerValues values{ts[TSS_MAGFILTER] >= TEXF_LINEAR ? GL_LINEAR : GL_NEAREST,
                               MinFilterOf(ts[TSS_MINFILTER], ts[TSS_MIPFILTER]), AddressOf(ts[TSS_ADDRESSU]),
                               AddressOf(ts[TSS_ADDRESSV]), ts[TSS_BORDERCOLOR]};
    if (values == samplerValues_[i]) continue;
    samplerValues_[i] = values;
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, static_cast<GLint>(values[0]));
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, static_cast<GLint>(values[1]));
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, static_cast<GLint>(values[2]));
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, static_cast<GLint>(values[3]));
    float border[4];
    ColorToFloats(ts[TSS_BORDERCOLOR], border);
    glSamplerParameterfv(samplers_[i], GL_TEXTURE_BORDER_COLOR, border);
  }
}

void Pipeline::BindTextures(const DeviceState& state) {
  for (uint32_t i = 0; i < kBlendStages; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(GL_TEXTURE_2D, state.textures[i] ? state.textures[i]->GlTexture() : 0);
  }
  glActiveTexture(kScratchUnit);
}

// Each group of uniforms goes to the program only when the program holds an older version.
void Pipeline::ApplyUniforms(const DeviceState& state, ShaderProgram& program) {
  // Kept because a view change also moves the lights below.
  bool transforms = Take(state, DeviceState::kTransforms, program.uploaded);
  if (transforms) {
    Matrix worldView = Multiply(state.world, state.view);
    // Row-vector matrices go untransposed: OpenGL reads each row as a column, which is the same
    // transform for column vectors.
    glUniformMatrix4fv(program.Location(ShaderProgram::kWorldView), 1, GL_FALSE, &worldView.m[0][0]);
    glUniformMatrix4fv(program.Location(ShaderProgram::kProjection), 1, GL_FALSE, &state.projection.m[0][0]);
    float normal[9];
    NormalMatrix(worldView, normal);
    glUniformMatrix3fv(program.Location(ShaderProgram::kNormalMatrix), 1, GL_FALSE, normal);
  }
  // Each program used after a SetTarget gets the new size once.
  if (program.uploadedTarget != targetVersion_) {
    program.uploadedTarget = targetVersion_;
    // Zero counts as 1 to keep the reciprocals finite; 640 x 480 sends 1/640, 1/480, 640, 480.
    float w = static_cast<float>(viewport_.Width ? viewport_.Width : 1);
    float h = static_cast<float>(viewport_.Height ? viewport_.Height : 1);
    glUniform4f(program.Location(ShaderProgram::kScreen), 1.0f / w, 1.0f / h, w, h);
  }
  if (Take(state, DeviceState::kMaterial, program.uploaded)) {
    const Material& m = state.material;
    glUniform4fv(program.Location(ShaderProgram::kMatDiffuse), 1, &m.Diffuse.r);
    glUniform4fv(program.Location(ShaderProgram::kMatAmbient), 1, &m.Ambient.r);
    glUniform4fv(program.Location(ShaderProgram::kMatSpecular), 1, &m.Specular.r);
    glUniform4fv(program.Location(ShaderProgram::kMatEmissive), 1, &m.Emissive.r);
    glUniform1f(program.Location(ShaderProgram::kMatPower), m.Power);
  }
  if (Take(state, DeviceState::kRenderStates, program.uploaded)) {
    float colour[4];
    ColorToFloats(state.renderStates[RS_AMBIENT], colour);
    glUniform4fv(program.Location(ShaderProgram::kAmbient), 1, colour);
    ColorToFloats(state.renderStates[RS_TEXTUREFACTOR], colour);
    glUniform4fv(program.Location(ShaderProgram::kTextureFactor), 1, colour);
    // Low byte only: 0x180 compares against 128.
    glUniform1f(program.Location(ShaderProgram::kAlphaRef), static_cast<float>(state.renderStates[RS_ALPHAREF] & 0xFF));
  }
  // Lights sit in eye space: the view transform moves them too.
  if (Take(state, DeviceState::kLights, program.uploaded) || transforms) ApplyLights(state, program);
}

// Enabled lights in index order, moved into eye space, where the shaders light.
void Pipeline::ApplyLights(const DeviceState& state, ShaderProgram& program) {
  float diffuse[kMaxActiveLights][4], specular[kMaxActiveLights][4], ambient[kMaxActiveLights][4];
  float position[kMaxActiveLights][3], direction[kMaxActiveLights][3];
  float attenuation[kMaxActiveLights][4], spot[kMaxActiveLights][4];
  int n = 0;
  for (const auto& [index, slot] : state.lights) {
    // Enabled lights past the eighth are left out.
    if (!slot.enabled || n == static_cast<int>(kMaxActiveLights)) continue;
    const Light& l = slot.light;
    auto copy = [](const ColorValue& c, float* out) { out[0] = c.r; out[1] = c.g; out[2] = c.b; out[3] = c.a; };
    copy(l.Diffuse, diffuse[n]);
    copy(l.Specular, specular[n]);
    copy(l.Ambient, ambient[n]);
    // Only the view applies: lights are in world space, and the world transform moves vertices
    // alone.
    Vector3 p = TransformPoint(l.Position, state.view);
    Vector3 d = TransformDirection(l.Direction, state.view);
    position[n][0] = p.x, position[n][1] = p.y, position[n][2] = p.z;
    direction[n][0] = d.x, direction[n][1] = d.y, direction[n][2] = d.z;
    attenuation[n][0] = l.Attenuation0, attenuation[n][1] = l.Attenuation1;
    attenuation[n][2] = l.Attenuation2, attenuation[n][3] = l.Range;
    // Theta and Phi are whole cone angles, so half-angle cosines go up: Theta = pi/2 gives 0.707.
    // Range rides in the fourth attenuation component.
    spot[n][0] = std::cos(l.Theta / 2), spot[n][1] = std::cos(l.Phi / 2), spot[n][2] = l.Falloff, spot[n][3] = 0;
    ++n;
  }
  if (n == 0) return;
  // Each array sends its first n elements.
  glUniform4fv(program.Location(ShaderProgram::kLightDiffuse), n, &diffuse[0][0]);
  glUniform4fv(program.Location(ShaderProgram::kLightSpecular), n, &specular[0][0]);
  glUniform4fv(program.Location(ShaderProgram::kLightAmbient), n, &ambient[0][0]);
  glUniform3fv(program.Location(ShaderProgram::kLightPosition), n, &position[0][0]);
  glUniform3fv(program.Location(ShaderProgram::kLightDirection), n, &direction[0][0]);
  glUniform4fv(program.Location(ShaderProgram::kLightAttenuation), n, &attenuation[0][0]);
  glUniform4fv(program.Location(ShaderProgram::kLightSpot), n, &spot[0][0]);
}

// Records what Prepare compares, then sets each attribute of the layout at its byte offset in the
// buffer.
void Pipeline::ApplyAttributes(const VertexSource& vertices) {
  attributes_ = vertices;
  attributesFvf_ = programFvf_;
  const VertexLayout& layout = layout_;
  GLsizei stride = static_cast<GLsizei>(vertices.stride);
  glBindBuffer(GL_ARRAY_BUFFER, vertices.buffer);
  auto at = [](int32_t offset) { return reinterpret_cast<const void*>(static_cast<intptr_t>(offset)); };
  glEnableVertexAttribArray(kPosition);
  // Four components (x, y, z, rhw) for pretransformed vertices, three otherwise.
  glVertexAttribPointer(kPosition, layout.pretransformed ? 4 : 3, GL_FLOAT, GL_FALSE, stride, at(0));
  auto optional = [&](GLuint index, int32_t offset, GLint size, GLenum type, GLboolean normalised) {
    // A negative offset marks an element the format lacks.
    if (offset < 0) {
      glDisableVertexAttribArray(index);
      return;
    }
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalised, stride, at(offset));
  };
  optional(kNormal, layout.normal, 3, GL_FLOAT, GL_FALSE);
  // Size GL_BGRA with normalised bytes reads a 0xAARRGGBB word as bytes B, G, R, A and gives the
  // shader red, green, blue, alpha in 0..1.
  optional(kDiffuse, layout.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
  optional(kSpecular, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
  // A draw from an array may leave the attribute's constant value undefined: restate the
  // colours a vertex without them has.
  if (layout.diffuse < 0) glVertexAttrib4f(kDiffuse, 1, 1, 1, 1);
  if (layout.specular < 0) glVertexAttrib4f(kSpecular, 0, 0, 0, 0);
  // Sets past the layout's count are disabled so an earlier format's arrays are not read.
  for (uint32_t i = 0; i < VertexLayout::kMaxTexCoords; ++i)
    optional(kTexCoord0 + i, i < layout.texCoordCount ? layout.texCoords[i] : -1, 2, GL_FLOAT, GL_FALSE);
  // Attributes keep the buffer bound when their pointer was set, so the array binding can go.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace gfx
