/*
 * Builds GLSL 3.30 source for the vertex stage, an optional geometry stage and the fragment stage
 * of one ShaderKey. The vertex stage places each position, either from pretransformed pixel
 * coordinates or through the world-view and projection uniforms. It also writes lit or
 * passed-through colours and one texture coordinate per blend stage. The geometry stage exists
 * only for line lists drawn with their last pixel, and it lengthens each line by one pixel. The
 * fragment stage runs the enabled texture stages in order from the diffuse colour, adds specular
 * and applies the alpha test. Uniform and varying names are plain text shared between the stage
 * generators, so renaming one means changing every place that writes it.
 */
#include "platform/gfx/ShaderGenerator.h"

#include <atomic>

#include "platform/sys/Assert.h"

namespace gfx {
namespace {

// A flat qualifier makes each primitive take its colours from its provoking vertex instead of
// interpolating them.
const char* VaryingQualifier(bool flat) { return flat ? "flat " : ""; }

// LightTerm indexes these arrays from 0 to key_.lightCount - 1, so that count must stay within the
// eight entries declared here.
const char* kUniforms = R"(
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uScreen;
uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;
uniform float uMatPower;
uniform vec4 uAmbient;
uniform vec4 uLightDiffuse[8], uLightSpecular[8], uLightAmbient[8];
uniform vec3 uLightPosition[8], uLightDirection[8];
uniform vec4 uLightAttenuation[8];
uniform vec4 uLightSpot[8];
)";

std::string Str(int value) { return std::to_string(value); }

// What the vertex stage hands on, by name without its stage prefix.
const char* const kVaryings[] = {"Diffuse", "Specular", "StageTex0", "StageTex1"};
// kVaryings and kGeometryOutputs name exactly two stage coordinates, and GeometryShader declares
// vStageTex0 and vStageTex1 by hand.
static_assert(kBlendStages == 2, "one texture coordinate varying per blend stage");

// With a geometry stage between, the fragment stage reads its outputs: g... for v....
const char* kGeometryOutputs =
    "#define vDiffuse gDiffuse\n#define vSpecular gSpecular\n"
    "#define vStageTex0 gStageTex0\n#define vStageTex1 gStageTex1\n";

// An operation the generator does not implement draws as MODULATE; the first use of each in
// the process is reported, naming it, so a caller that needs it finds out.
void ReportUnimplemented(int op) {
  // One bit per operation code, shared across threads; codes of 63 and above share bit 63, so only
  // the first of them is reported.
  static std::atomic<uint64_t> reported{0};
  uint64_t bit = uint64_t{1} << (op >= 0 && op < 63 ? op : 63);
  // fetch_or returns the earlier bits, so a bit that is already set means this code has been
  // reported before.
  if (reported.fetch_or(bit) & bit) return;
  const char* name = nullptr;
  switch (op) {
    case TOP_ADDSIGNED: name = "ADDSIGNED"; break;
    case TOP_ADDSIGNED2X: name = "ADDSIGNED2X"; break;
    case TOP_SUBTRACT: name = "SUBTRACT"; break;
    case TOP_ADDSMOOTH: name = "ADDSMOOTH"; break;
    case TOP_BLENDTEXTUREALPHA: name = "BLENDTEXTUREALPHA"; break;
    case TOP_BLENDFACTORALPHA: name = "BLENDFACTORALPHA"; break;
    case TOP_BLENDCURRENTALPHA: name = "BLENDCURRENTALPHA"; break;
  }
  // Codes outside the switch are reported by their number instead of a name.
  std::string expression = "implemented texture operation (" + (name ? std::string(name) : Str(op)) + ")";
  sys::ReportAssertion(expression.c_str(), __FILE__, __LINE__);
}

}  // namespace

std::string ShaderGenerator::VertexShader() const {
  std::string flat = VaryingQualifier(key_.flatShade);
  std::string s = "#version 330 core\n";
  s += "layout(location = 0) in vec4 aPosition;\n"
       "layout(location = 1) in vec3 aNormal;\n"
       "layout(location = 2) in vec4 aDiffuse;\n"
       "layout(location = 3) in vec4 aSpecular;\n";
  // Coordinate sets take attribute locations from 4 upward; with texCoordCount 2, aTex0 is at 4
  // and aTex1 at 5.
  for (int i = 0; i < key_.texCoordCount; ++i)
    s += "layout(location = " + Str(4 + i) + ") in vec2 aTex" + Str(i) + ";\n";
  s += kUniforms;
  s += flat + "out vec4 vDiffuse;\n" + flat + "out vec4 vSpecular;\n";
  for (int i = 0; i < static_cast<int>(kBlendStages); ++i) s += "out vec2 vStageTex" + Str(i) + ";\n";
  s += "void main() {\n";
  s += Position();
  s += key_.lighting ? Lighting() : "  vDiffuse = aDiffuse;\n  vSpecular = aSpecular;\n";
  for (int i = 0; i < static_cast<int>(kBlendStages); ++i) {
    int set = key_.stages[i].texCoordSet;
    // A stage that is disabled, unset (0) or names a set the vertex lacks gets vec2(0.0), so every
    // varying is written. FillStages stores 0xFF for a missing set, which fails the comparison.
    bool present = key_.stages[i].colorOp != 0 && key_.stages[i].colorOp != TOP_DISABLE && set < key_.texCoordCount;
    s += "  vStageTex" + Str(i) + " = " + (present ? "aTex" + Str(set) : std::string("vec2(0.0)")) + ";\n";
  }
  return s + "}\n";
}

std::string ShaderGenerator::Position() const {
  // The fourth component is taken as a reciprocal w. Multiplying by w = 1 / aPosition.w leaves the
  // position unchanged after the divide but makes varyings perspective-correct. A value of zero or
  // less falls back to 1, and depth 0..1 maps to -1..1. With uScreen.xy at 1/width and 1/height, x
  // = 0 lands at -1 + 1/width, the centre of the first pixel.
  if (key_.pretransformed)
    return "  float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;\n"
           "  vec2 ndc = (aPosition.xy + 0.5) * uScreen.xy * 2.0 - 1.0;\n"
           "  gl_Position = vec4(ndc * w, (2.0 * aPosition.z - 1.0) * w, w);\n";
  // The offset is added as clip.w * uScreen.xy so that it survives the divide. y is negated to
  // mirror the image, and z from 0..w becomes -w..w.
  return "  vec4 eye = uWorldView * vec4(aPosition.xyz, 1.0);\n"
         "  vec4 clip = uProjection * eye;\n"
         "  gl_Position = vec4(clip.x + clip.w * uScreen.x, -clip.y + clip.w * uScreen.y,\n"
         "                     2.0 * clip.z - clip.w, clip.w);\n";
}

std::string ShaderGenerator::MaterialColor(const char* name, int source, const char* materialUniform) const {
  // MCS_COLOR1 and MCS_COLOR2 read the vertex colours, and any other source reads the material
  // uniform. ShaderKey has already turned sources the vertex lacks into the material.
  const char* value = source == MCS_COLOR1 ? "aDiffuse" : source == MCS_COLOR2 ? "aSpecular" : materialUniform;
  return std::string("  vec4 ") + name + " = " + value + ";\n";
}

std::string ShaderGenerator::Lighting() const {
  std::string s;
  s += MaterialColor("mDiffuse", key_.diffuseSource, "uMatDiffuse");
  s += MaterialColor("mAmbient", key_.ambientSource, "uMatAmbient");
  s += MaterialColor("mSpecular", key_.specularSource, "uMatSpecular");
  s += MaterialColor("mEmissive", key_.emissiveSource, "uMatEmissive");
  // Without vertex normals n is zero, so every nDotL is 0 and only ambient and emissive light
  // remain.
  s += key_.hasNormal ? "  vec3 n = uNormalMatrix * aNormal;\n" : "  vec3 n = vec3(0.0);\n";
  if (key_.hasNormal && key_.normalizeNormals) s += "  if (dot(n, n) > 0.0) n = normalize(n);\n";
  // The eye used here is declared by Position, which runs first in main. Lighting is only keyed
  // for transformed vertices, whose Position code declares it.
  s += key_.localViewer ? "  vec3 toViewer = -normalize(eye.xyz);\n" : "  vec3 toViewer = vec3(0.0, 0.0, -1.0);\n";
  s += "  vec3 ambient = uAmbient.rgb;\n  vec3 diffuse = vec3(0.0);\n  vec3 specular = vec3(0.0);\n";
  s += "  vec3 toLight; float attenuation; float nDotL;\n";
  for (int i = 0; i < key_.lightCount; ++i) s += LightTerm(i);
  // The diffuse output takes its alpha from the diffuse source and the specular output from the
  // specular source, and both are clamped before interpolation.
  s += "  vDiffuse = clamp(vec4(mEmissive.rgb + mAmbient.rgb * ambient + mDiffuse.rgb * diffuse, mDiffuse.a), 0.0, 1.0);\n";
  s += "  vSpecular = clamp(vec4(mSpecular.rgb * specular, mSpecular.a), 0.0, 1.0);\n";
  return s;
}

// One light's share, as the fixed-function pipeline defines it: ambient, diffuse by the
// cosine to the light and specular by the half vector, each scaled by distance attenuation
// (zero beyond the range) and the spot cone.
std::string ShaderGenerator::LightTerm(int index) const {
  std::string i = "[" + Str(index) + "]";
  // Each light sits in its own block, so its local declarations of d, dist, a and spot do not
  // clash with the next light's.
  std::string s = "  {\n";
  // A directional light shines along uLightDirection, so the vector to the light is its negation
  // and distance attenuation does not apply.
  if (key_.lightTypes[index] == LIGHT_DIRECTIONAL) {
    s += "    toLight = -uLightDirection" + i + ";\n    attenuation = 1.0;\n";
  } else {
    // With a = (1, 0, 0.5) at distance 2 the denominator is 1 + 0 + 0.5 * 4 = 3, giving a factor
    // of 1/3. Beyond a.w, or with a zero denominator, the factor is 0.
    s += "    vec3 d = uLightPosition" + i + " - eye.xyz;\n"
         "    float dist = length(d);\n"
         "    toLight = dist > 0.0 ? d / dist : vec3(0.0);\n"
         "    vec4 a = uLightAttenuation" + i + ";\n"
         "    float denominator = a.x + a.y * dist + a.z * dist * dist;\n"
         "    attenuation = (dist <= a.w && denominator > 0.0) ? 1.0 / denominator : 0.0;\n";
  }
  // spot.x and spot.y are compared against the cosine rho. With x 0.9, y 0.7 and z 1, a rho of 0.8
  // gives (0.1 / 0.2)^1 = 0.5.
  if (key_.lightTypes[index] == LIGHT_SPOT)
    s += "    vec4 spot = uLightSpot" + i + ";\n"
         "    float rho = dot(-toLight, uLightDirection" + i + ");\n"
         "    attenuation *= rho > spot.x ? 1.0 : rho <= spot.y ? 0.0\n"
         "        : pow((rho - spot.y) / max(spot.x - spot.y, 1e-6), spot.z);\n";
  s += "    ambient += uLightAmbient" + i + ".rgb * attenuation;\n"
       "    nDotL = dot(n, toLight);\n"
       "    if (nDotL > 0.0) {\n"
       "      diffuse += uLightDiffuse" + i + ".rgb * nDotL * attenuation;\n";
  // Specular uses the half vector between viewer and light, and it is only reached for surfaces
  // that face the light.
  if (key_.specularEnable)
    s += "      float nDotH = dot(n, normalize(toViewer + toLight));\n"
         "      if (nDotH > 0.0) specular += uLightSpecular" + i + ".rgb * pow(nDotH, uMatPower) * attenuation;\n";
  s += "    }\n  }\n";
  return s;
}

// Drawn with their last pixel, lines run on in their own direction until they have gone one
// pixel further along their major axis: the rasteriser leaves out the pixel a line ends on,
// so the end vertex's pixel comes back and the one past it stays out. The varyings run on
// at the same rate, so the end vertex's pixel still gets the end vertex's values.
std::string ShaderGenerator::GeometryShader() const {
  // Without last-pixel lines the program has no geometry stage, and the fragment stage reads the v
  // varyings directly.
  if (!key_.lastPixel) return "";
  std::string flat = VaryingQualifier(key_.flatShade);
  std::string s = "#version 330 core\nlayout(lines) in;\nlayout(line_strip, max_vertices = 2) out;\n";
  s += "uniform vec4 uScreen;\n";
  s += flat + "in vec4 vDiffuse[];\n" + flat + "in vec4 vSpecular[];\n";
  s += flat + "out vec4 gDiffuse;\n" + flat + "out vec4 gSpecular;\n";
  s += "in vec2 vStageTex0[], vStageTex1[];\nout vec2 gStageTex0, gStageTex1;\n";
  // Emit gives vertex i its own varyings moved on by t times the line's change, so the lengthened
  // end carries values extrapolated at the same rate as its position.
  s += "void Emit(int i, vec4 position, float t) {\n  gl_Position = position;\n";
  for (const char* name : kVaryings) {
    std::string v = std::string("v") + name;
    s += std::string("  g") + name + " = " + v + "[i] + (" + v + "[1] - " + v + "[0]) * t;\n";
  }
  s += "  EmitVertex();\n}\n";
  // A line spanning 10 pixels in x and 4 in y has major 10, so t = 0.1 and the end moves one pixel
  // further along x. A line with either w at or below zero is not lengthened.
  return s +
         "void main() {\n"
         "  vec4 a = gl_in[0].gl_Position, b = gl_in[1].gl_Position;\n"
         "  vec2 along = vec2(0.0);\n"
         "  float t = 0.0;\n"
         "  if (a.w > 0.0 && b.w > 0.0) {\n"
         "    along = b.xy / b.w - a.xy / a.w;\n"
         "    vec2 pixels = abs(along * uScreen.zw * 0.5);\n"
         "    float major = max(pixels.x, pixels.y);\n"
         "    t = major > 0.0 ? 1.0 / major : 0.0;\n"
         "  }\n"
         "  Emit(0, a, 0.0);\n"
         "  Emit(1, vec4(b.xy + along * t * b.w, b.zw), t);\n"
         "  EndPrimitive();\n"
         "}\n";
}

std::string ShaderGenerator::FragmentShader() const {
  std::string flat = VaryingQualifier(key_.flatShade);
  std::string s = "#version 330 core\n";
  // With a geometry stage the v names are defined to the g outputs, so the code below serves both
  // cases.
  if (key_.lastPixel) s += kGeometryOutputs;
  s += flat + "in vec4 vDiffuse;\n" + flat + "in vec4 vSpecular;\n";
  for (int i = 0; i < static_cast<int>(kBlendStages); ++i) s += "in vec2 vStageTex" + Str(i) + ";\n";
  s += "uniform sampler2D uTexture0, uTexture1;\nuniform float uAlphaRef;\nuniform vec4 uTextureFactor;\n";
  s += "out vec4 fragColor;\nvoid main() {\n  vec4 current = vDiffuse;\n";
  // Stages stop at the first disabled or unset colour operation, the same point at which
  // FillStages stops filling the key.
  for (int i = 0; i < static_cast<int>(kBlendStages) && key_.stages[i].colorOp != TOP_DISABLE && key_.stages[i].colorOp != 0; ++i)
    s += StageCode(i);
  // Specular is added after all texture stages and saturates at 1.
  if (key_.specularEnable) s += "  current.rgb = min(current.rgb + vSpecular.rgb, vec3(1.0));\n";
  s += AlphaTest();
  return s + "  fragColor = current;\n}\n";
}

std::string ShaderGenerator::StageCode(int index) const {
  const ShaderKey::Stage& stage = key_.stages[index];
  std::string s = "  {\n";
  std::string n = Str(index);
  // The texel is sampled once per stage and shared by the colour and alpha arguments.
  if (stage.textured) s += "    vec4 texel = texture(uTexture" + n + ", vStageTex" + n + ");\n";
  std::string colour = Combine(stage.colorOp, Argument(index, stage.colorArg1, false),
                               Argument(index, stage.colorArg2, false), "vDiffuse.a");
  s += "    vec3 colour = " + colour + ";\n";
  // A disabled or unset alpha operation keeps the alpha from the previous stage.
  if (stage.alphaOp == TOP_DISABLE || stage.alphaOp == 0) {
    s += "    float alpha = current.a;\n";
  } else {
    std::string alpha = Combine(stage.alphaOp, Argument(index, stage.alphaArg1, true),
                                Argument(index, stage.alphaArg2, true), "vDiffuse.a");
    s += "    float alpha = " + alpha + ";\n";
  }
  // Each stage clamps its result, so MODULATE4X or ADD cannot carry values above 1 into the next
  // stage.
  return s + "    current = clamp(vec4(colour, alpha), 0.0, 1.0);\n  }\n";
}

// An argument as vec4; the colour path takes .rgb (or the alpha replicated), the alpha
// path .a. An unbound texture reads opaque white in colour and the diffuse alpha in alpha.
std::string ShaderGenerator::Argument(int stage, int argument, bool alpha) const {
  std::string value;
  // Any selector other than the four named here reads current, the previous stage's result, which
  // is the diffuse colour at the first stage.
  switch (argument & TA_SELECTMASK) {
    case TA_DIFFUSE: value = "vDiffuse"; break;
    case TA_TEXTURE:
      value = key_.stages[stage].textured ? "texel" : "vec4(1.0, 1.0, 1.0, vDiffuse.a)";
      break;
    case TA_TFACTOR: value = "uTextureFactor"; break;
    case TA_SPECULAR: value = "vSpecular"; break;
    default: value = "current"; break;
  }
  // The complement is taken before a component is chosen. ALPHAREPLICATE only matters on the
  // colour path, since the alpha path already takes .a.
  if (argument & TA_COMPLEMENT) value = "(vec4(1.0) - " + value + ")";
  if (alpha) return value + ".a";
  if (argument & TA_ALPHAREPLICATE) return "vec3(" + value + ".a)";
  return value + ".rgb";
}

std::string ShaderGenerator::Combine(int op, const std::string& a1, const std::string& a2,
                                     const char* diffuseAlpha) const {
  switch (op) {
    case TOP_SELECTARG1: return a1;
    case TOP_SELECTARG2: return a2;
    case TOP_MODULATE2X: return "(" + a1 + " * " + a2 + " * 2.0)";
    case TOP_MODULATE4X: return "(" + a1 + " * " + a2 + " * 4.0)";
    case TOP_ADD: return "(" + a1 + " + " + a2 + ")";
    case TOP_BLENDDIFFUSEALPHA:
      // mix gives a2 at alpha 0 and a1 at alpha 1, that is a1 * alpha + a2 * (1 - alpha).
      return std::string("mix(") + a2 + ", " + a1 + ", " + diffuseAlpha + ")";
    case TOP_MODULATE: break;
    // MODULATE and every reported operation alike fall through to the plain product below.
    default: ReportUnimplemented(op); break;
  }
  return "(" + a1 + " * " + a2 + ")";
}

// Alpha is compared as the 8-bit value it would be in the frame buffer.
std::string ShaderGenerator::AlphaTest() const {
  if (!key_.alphaTest) return "";
  const char* op;
  switch (key_.alphaFunc) {
    // NEVER discards every fragment. Values not listed here, ALWAYS included, write no test, so
    // every fragment passes.
    case CMP_NEVER: return "  discard;\n";
    case CMP_LESS: op = "<"; break;
    case CMP_EQUAL: op = "=="; break;
    case CMP_LESSEQUAL: op = "<="; break;
    case CMP_GREATER: op = ">"; break;
    case CMP_NOTEQUAL: op = "!="; break;
    case CMP_GREATEREQUAL: op = ">="; break;
    default: return "";
  }
  // An alpha of 0.5 compares as floor(128.0) = 128, so GREATER against a reference of 128 discards
  // the fragment.
  return std::string("  if (!(floor(current.a * 255.0 + 0.5) ") + op + " uAlphaRef)) discard;\n";
}

}  // namespace gfx
