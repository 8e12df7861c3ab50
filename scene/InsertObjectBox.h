#pragma once
#include <cstdint>

#include "scene/BaseObject.h"

// The insertion marker: a 10 x 10 x 10 box that the placing tools move to the clicked point
// and whose position they read as the place of the new object. It stands in the octree but is
// never saved, undone, drawn or picked.
class InsertObjectBox : public BaseObject {
 public:
  static constexpr uint32_t kColour = 0x70FF0000;

  InsertObjectBox();
  ~InsertObjectBox() override;

  bool PlaceAt(float x, float y, float z);
  void UpdateBounds();
  void Remove();
  void SetPosition(Vector3 v, bool relative) override;
  bool IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) override;
  void Render(void** cursor, int* triangleCount) override;
  // Appends the triangles (a, b, c) and (c, d, a) when the draw queue's buffer has room.
  static void AddQuad(void** cursor, int* triangleCount, Vector3 a, Vector3 b, Vector3 c, Vector3 d,
                      uint32_t colour);

  bool IsPlaced() const { return placed; }
  bool IsHidden() const { return hidden; }
  const Vector3& Corner(int i) const { return corners[i]; }

 private:
  bool hidden = true;
  bool placed = false;
  Vector3 max{0, 0, 0};
  Vector3 min{0, 0, 0};
  Vector3 corners[8];
};

extern InsertObjectBox theInsertObjectBox;
