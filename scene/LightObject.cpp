/*
 * Computes how much of a light's colour reaches a surface point and saves and loads the light as
 * record 6. It also edits the type, colour channels, range and attenuation through property panel
 * rows: ShowProperties records the row ids and OnPropertyChanged matches against them.
 */
#include "scene/LightObject.h"

#include <cstdlib>

#include "scene/ColourChannel.h"
#include "scene/PanelRows.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"

namespace {

// Closer than this, the light gives its full colour, so there is no division by a distance near
// zero.
constexpr double kNearDistance = 1e-6;

// A factor for the colour bytes: 0 for anything that is not a number above 0, at most 1.
double ClampFactor(double f) {
  // Written as !(f > 0) so that a NaN also gives 0.
  if (!(f > 0)) return 0;
  return f > 1 ? 1 : f;
}

}  // namespace

LightObject::LightObject() {
  CopyName(typeName, "Light Object");
  SetModelPath("c:\\Pelloq\\Dravik\\models\\lightbulb.j");
  scale = Vector3(0.3f, 0.3f, 0.3f);
  bspObject = true;
}

void LightObject::Save(RecordWriter& out) {
  const size_t start = out.BeginRecord(6);
  EntityObject::Save(out);
  // The doubles are stored as 32-bit floats, so a save and load can round them.
  out.F32(static_cast<float>(attenuation));
  out.U32(colour);
  out.F32(static_cast<float>(maxRange));
  out.EndRecord(start);
}

bool LightObject::Load(RecordReader& in) {
  ReadEntityBody(in);
  attenuation = in.F32();
  colour = in.U32();
  maxRange = in.F32();
  if (!in.Ok()) return false;
  // The bulb model is loaded only when every field was read.
  LoadModelFile(modelPath);
  return true;
}

uint32_t LightObject::ComputeLight(const Vector3& point, const Vector3& normal, int* r, int* g, int* b) const {
  *r = *g = *b = 0;
  const double d = Distance(point, position);
  // This also rejects a NaN distance; outside the range, all three channels stay 0.
  if ((lightType != kOmni && lightType != kAmbient) || !(d <= maxRange)) return 0;
  const int red = ColourChannel::Get(colour, ColourChannel::kRed);
  const int green = ColourChannel::Get(colour, ColourChannel::kGreen);
  const int blue = ColourChannel::Get(colour, ColourChannel::kBlue);
  if (lightType == kAmbient) {
    *r = red;
    *g = green;
    *b = blue;
    return colour;
  }
  Vector3 towards = point - position;
  towards.Normalize();
  // towards runs from the light to the point, so c is positive when the surface faces the light; a
  // surface facing away gets nothing.
  const float c = -Dot(towards, normal);
  if (c < 0) return 0;
  // Example: attenuation 10, distance 20 and c = 1 give f = 0.5, so a red channel of 255 becomes
  // 127; an f above 1 is capped at 1.
  const double f = d < kNearDistance ? 1.0 : ClampFactor(c * attenuation / d);
  *r = static_cast<int>(red * f);
  *g = static_cast<int>(green * f);
  *b = static_cast<int>(blue * f);
  return (static_cast<uint32_t>(*r) << 16) | (static_cast<uint32_t>(*g) << 8) | static_cast<uint32_t>(*b);
}

uint32_t LightObject::ComputeLightColour(const Vector3& point, const Vector3& normal) const {
  int r, g, b;
  return ComputeLight(point, normal, &r, &g, &b);
}

void LightObject::OnPropertyChanged(int zero, const char* text, int row) {
  if (OnNameChanged(text, row)) return;
  // The two type rows act as one choice: checking one clears the other. They come before the
  // null-text return, so they take effect without text.
  if (row == omniRow) {
    lightType = kOmni;
    PanelRows::SetValue(ambientRow, 0);
  } else if (row == ambientRow) {
    lightType = kAmbient;
    PanelRows::SetValue(omniRow, 0);
  } else if (!text) {
    return;
  } else if (row == greenRow) {
    colour = ColourChannel::Set(colour, ColourChannel::kGreen, text);
  } else if (row == redRow) {
    colour = ColourChannel::Set(colour, ColourChannel::kRed, text);
  } else if (row == blueRow) {
    colour = ColourChannel::Set(colour, ColourChannel::kBlue, text);
  } else if (row == maxRangeRow) {
    // atof gives 0 for text that is not a number.
    maxRange = std::atof(text);
  } else if (row == attenuationRow) {
    attenuation = std::atof(text);
  }
}

void LightObject::ShowProperties(bool show) {
  EntityObject::ShowProperties(show);
  if (!show) return;
  PanelRows::RollOut("Light Properties");
  omniRow = PanelRows::CheckBox(this, "OmniLightType");
  ambientRow = PanelRows::CheckBox(this, "AmbientLightType");
  if (lightType == kOmni) PanelRows::SetValue(omniRow, 1.0f);
  if (lightType == kAmbient) PanelRows::SetValue(ambientRow, 1.0f);
  greenRow = PanelRows::Spin(this, "Green", 255, 0, 255, true,
                             static_cast<float>(ColourChannel::Get(colour, ColourChannel::kGreen)));
  blueRow = PanelRows::Spin(this, "Blue", 255, 0, 255, true,
                            static_cast<float>(ColourChannel::Get(colour, ColourChannel::kBlue)));
  redRow =
      PanelRows::Spin(this, "Red", 255, 0, 255, true, static_cast<float>(ColourChannel::Get(colour, ColourChannel::kRed)));
  maxRangeRow = PanelRows::Spin(this, "Max Range", 500, 0, 1000, false, static_cast<float>(maxRange));
  attenuationRow = PanelRows::Spin(this, "Attenuation", 50, 0, 1000, false, static_cast<float>(attenuation));
}
