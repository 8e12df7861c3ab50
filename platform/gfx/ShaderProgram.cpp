/*
 * Turns a shader key into a linked OpenGL program. Build compiles the generator's vertex and
 * fragment source, plus a geometry stage when the generator returns one, links them, and frees the
 * shader objects on every path. The constructor then looks up each uniform location by the name
 * table. It also points the two sampler uniforms at texture units 0 and 1 and leaves the program
 * in use.
 */
#include "platform/gfx/ShaderProgram.h"

#include <cstdio>
#include <string>

#include "platform/gfx/GlApi.h"
#include "platform/gfx/ShaderGenerator.h"

namespace gfx {
namespace {

// Indexed by ShaderProgram::Uniform, so entry i must be the name for enum value i; the table and
// the enum must change together.
const char* const kUniformNames[ShaderProgram::kUniformCount] = {
    "uWorldView",     "uProjection",     "uNormalMatrix",     "uScreen",       "uMatDiffuse",
    "uMatAmbient",    "uMatSpecular",    "uMatEmissive",      "uMatPower",     "uAmbient",
    "uLightDiffuse",  "uLightSpecular",  "uLightAmbient",     "uLightPosition", "uLightDirection",
    "uLightAttenuation", "uLightSpot",   "uAlphaRef",         "uTextureFactor", "uTexture0",
    "uTexture1"};

// Returns 0 on failure, after printing the info log and the full source to stderr.
GLuint Compile(GLenum type, const std::string& source) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "gfx: shader does not compile: %s\n%s\n", log, text);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::Build(const ShaderKey& key) {
  ShaderGenerator generator(key);
  GLuint vertex = Compile(GL_VERTEX_SHADER, generator.VertexShader());
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, generator.FragmentShader());
  std::string geometrySource = generator.GeometryShader();
  // An empty geometry source means the key needs no geometry stage, and geometry stays 0.
  GLuint geometry = geometrySource.empty() ? 0 : Compile(GL_GEOMETRY_SHADER, geometrySource);
  GLuint program = 0;
  // A geometry shader that was generated but did not compile stops the link, just as a failed
  // vertex or fragment shader does.
  if (vertex && fragment && (geometry || geometrySource.empty())) {
    program = glCreateProgram();
    glAttachShader(program, vertex);
    if (geometry) glAttachShader(program, geometry);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      glDeleteProgram(program);
      program = 0;
    }
  }
  // OpenGL ignores deleting shader name 0 and only flags attached shaders for deletion, so these
  // calls hold on every path.
  glDeleteShader(vertex);
  glDeleteShader(geometry);
  glDeleteShader(fragment);
  if (!program) return nullptr;
  return std::unique_ptr<ShaderProgram>(new ShaderProgram(program));
}

ShaderProgram::ShaderProgram(uint32_t program) : program_(program) {
  // A uniform the generated source does not use gets location -1, which OpenGL's glUniform calls
  // ignore.
  for (int i = 0; i < kUniformCount; ++i) locations_[i] = glGetUniformLocation(program, kUniformNames[i]);
  // glUniform writes to the program in use, so the program is bound before the sampler units are
  // set.
  glUseProgram(program);
  glUniform1i(locations_[kTexture0], 0);
  glUniform1i(locations_[kTexture1], 1);
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(program_); }

}  // namespace gfx
