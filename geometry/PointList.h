#pragma once
#include <memory>

#include "geometry/Vector3.h"

// The growable list of points from which a bounding volume is computed. It starts with
// room for 100 points and grows by 100 whenever it fills, so there is always a free entry
// for the next point. Lists are meant for up to 9,999 points; a larger one is reported
// once as an assertion naming its owner and is still accepted.
class PointList {
 public:
  explicit PointList(const char* owner);
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;

  void Add(float x, float y, float z);
  // Empties the list and keeps the room.
  void Reset() { count_ = 0; }

  int Count() const { return count_; }
  int Capacity() const { return capacity_; }
  const Vector3& operator[](int i) const { return points_[i]; }
  // Lowers low and raises high, component by component, to every listed point that lies
  // strictly beyond them.
  void Widen(Vector3& low, Vector3& high) const;

 private:
  const char* owner_;
  std::unique_ptr<Vector3[]> points_;
  int count_ = 0;
  int capacity_;
  bool reported_ = false;
};
