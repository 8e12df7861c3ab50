#pragma once
#include <cstdint>

#include "scene/EntityObject.h"

// A light for the map compiler's light baking (never a device light): an entity drawn with
// the light-bulb model, of type omni or ambient, with a colour, a maximum range and an
// attenuation edited in the property panel.
class LightObject : public EntityObject {
 public:
  enum LightType { kOmni = 0, kAmbient = 1 };

  LightObject();

  // Record 6: the entity body, then attenuation, colour and maximum range. The type is not
  // saved: a loaded light is omni.
  void Save(RecordWriter& out) override;
  bool Load(RecordReader& in) override;
  void ShowProperties(bool show) override;
  void OnPropertyChanged(int zero, const char* text, int row) override;

  // The light reaching a surface point with the given normal: the three channels (0..255)
  // and, packed, (r << 16) | (g << 8) | b (an ambient light within range gives `colour`
  // itself, alpha included).
  uint32_t ComputeLight(const Vector3& point, const Vector3& normal, int* r, int* g, int* b) const;
  uint32_t ComputeLightColour(const Vector3& point, const Vector3& normal) const;

  uint32_t GetColour() const { return colour; }
  void SetColour(uint32_t value) { colour = value; }
  void SetLightType(int type) { lightType = type; }
  int GetLightType() const { return lightType; }
  double GetAttenuation() const { return attenuation; }
  void SetAttenuation(double value) { attenuation = value; }
  double GetMaxRange() const { return maxRange; }
  void SetMaxRange(double value) { maxRange = value; }

 private:
  uint32_t colour = 0xFFFF0000;
  double attenuation = 10.0;
  double maxRange = 300.0;
  int32_t redRow = -1, greenRow = -1, blueRow = -1, attenuationRow = -1, omniRow = -1, ambientRow = -1,
          maxRangeRow = -1;
  int32_t lightType = kOmni;
};
