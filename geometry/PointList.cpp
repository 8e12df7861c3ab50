/*
 * Stores points in a heap array that grows by kGrowth, and widens a low/high box over them. Add
 * writes into the free slot and grows as soon as the array fills.
 */
#include "geometry/PointList.h"

#include <algorithm>
#include <string>

#include "platform/sys/Assert.h"

namespace {
constexpr int kGrowth = 100;
constexpr int kExpectedMost = 9999;
}  // namespace

PointList::PointList(const char* owner)
    : owner_(owner), points_(std::make_unique<Vector3[]>(kGrowth)), capacity_(kGrowth) {}

void PointList::Add(float x, float y, float z) {
  points_[count_] = Vector3(x, y, z);
  ++count_;
  // Growth happens once count reaches capacity. Example: the 100th point grows the list to 200, so
  // the next Add always has a slot.
  if (count_ < capacity_) return;
  auto grown = std::make_unique<Vector3[]>(capacity_ + kGrowth);
  std::copy(points_.get(), points_.get() + capacity_, grown.get());
  points_ = std::move(grown);
  capacity_ += kGrowth;
  // Reported only once per list, when the point count first passes 9,999 at a growth.
  if (count_ > kExpectedMost && !reported_) {
    reported_ = true;
    const std::string check = std::string(owner_) + " point count within 0 .. 9999";
    sys::ReportAssertion(check.c_str(), __FILE__, __LINE__);
  }
}

void PointList::Widen(Vector3& low, Vector3& high) const {
  for (int i = 0; i < count_; ++i) {
    const Vector3& p = points_[i];
    if (p.x < low.x) low.x = p.x;
    if (p.y < low.y) low.y = p.y;
    if (p.z < low.z) low.z = p.z;
    if (p.x > high.x) high.x = p.x;
    if (p.y > high.y) high.y = p.y;
    if (p.z > high.z) high.z = p.z;
  }
}
