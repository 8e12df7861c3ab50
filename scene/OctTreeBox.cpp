/*
 * Tests points against a box, bounds included, or against its copy grown by a small margin, and
 * gives three corners of any of its six faces.
 */
#include "scene/OctTreeBox.h"

namespace {

bool Within(const Vector3& p, const Vector3& min, const Vector3& max) {
  return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
}

}  // namespace

void OctTreeBox::Expand() {
  // Expand must be called after min and max are set; until then the grown bounds stay at zero.
  const Vector3 margin(0.0001f, 0.0001f, 0.0001f);
  // The margin is 0.0001 on each side: a max x of 1 grows to 1.0001.
  expandedMax = max + margin;
  expandedMin = min - margin;
}

bool OctTreeBox::Contains(const Vector3& p) const { return Within(p, min, max); }

bool OctTreeBox::ContainsExpanded(const Vector3& p) const { return Within(p, expandedMin, expandedMax); }

void OctTreeBox::GetFaceCorners(int face, Vector3 c[3]) const {
  // a is the max corner and b the min corner, so face 0 takes its three corners at z = max.z and
  // face 5 at y = min.y.
  const Vector3& a = max;
  const Vector3& b = min;
  switch (face) {
    case 0: c[0] = Vector3(a.x, a.y, a.z); c[1] = Vector3(b.x, a.y, a.z); c[2] = Vector3(b.x, b.y, a.z); break;
    case 1: c[0] = Vector3(a.x, a.y, a.z); c[1] = Vector3(a.x, a.y, b.z); c[2] = Vector3(a.x, b.y, b.z); break;
    case 2: c[0] = Vector3(a.x, a.y, b.z); c[1] = Vector3(b.x, a.y, b.z); c[2] = Vector3(b.x, b.y, b.z); break;
    case 3: c[0] = Vector3(b.x, a.y, b.z); c[1] = Vector3(b.x, a.y, a.z); c[2] = Vector3(b.x, b.y, a.z); break;
    case 4: c[0] = Vector3(a.x, a.y, a.z); c[1] = Vector3(b.x, a.y, a.z); c[2] = Vector3(b.x, a.y, b.z); break;
    // Any face number outside 0 to 4 gets the -y face.
    default: c[0] = Vector3(a.x, b.y, a.z); c[1] = Vector3(b.x, b.y, a.z); c[2] = Vector3(b.x, b.y, b.z); break;
  }
}
