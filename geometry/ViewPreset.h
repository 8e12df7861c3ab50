#pragma once
#include "geometry/Vector3.h"

// The fixed view types the 3D views of both programs share: each one's title, its key and
// the camera it starts from. Perspective keeps whatever camera it has.
struct ViewPreset {
  enum Type { Right, Left, Front, Top, Back, Perspective, kCount };

  const char* title;
  char key;
  float pitch, yaw;
  Vector3 target;

  static const ViewPreset& Of(int type);
  // The type whose key this is in either case, or -1.
  static int FindKey(char key);
};
