/*
 * AABB collects points through AddPoint and moves its min and max corners only when Compute runs,
 * while Reset empties the point list but keeps its capacity. These tests trace the corners through
 * Compute, the seeded corners left when there are no points, the list's growth in steps of one
 * hundred, assignment and copying that carry the corners but not the points, and a single
 * assertion report once the list passes 9,999 points. AssertionRecorder catches that report by
 * standing in as the sys assertion handler while one test runs.
 */
#include "geometry/AABB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/Assert.h"

namespace {

void ExpectVector(const Vector3& expected, const Vector3& actual) {
  EXPECT_FLOAT_EQ(expected.x, actual.x);
  EXPECT_FLOAT_EQ(expected.y, actual.y);
  EXPECT_FLOAT_EQ(expected.z, actual.z);
}

// Records failed assertions while it lives.
class AssertionRecorder : public sys::AssertionHandler {
 public:
  // Installs itself and keeps the handler it replaced, which the destructor puts back, so nested
  // recorders must end in the reverse order of their creation.
  AssertionRecorder() : previous_(sys::SetAssertionHandler(this)) {}
  ~AssertionRecorder() override { sys::SetAssertionHandler(previous_); }
  void Failed(const char* expression, const char*, int) override { failures.push_back(expression); }

  std::vector<std::string> failures;

 private:
  sys::AssertionHandler* previous_;
};

TEST(AABBTest, ComputeTakesTheCornersOfTheListedPoints) {
  AABB box;
  ExpectVector({0, 0, 0}, box.GetMax());
  box.AddPoint(1, -2, 3);
  box.Compute();
  ExpectVector({1, -2, 3}, box.GetMin());
  ExpectVector({1, -2, 3}, box.GetMax());

  box.AddPoint(-4, 5, 0);
  box.AddPoint(2, 0, 7);
  box.Compute();
  ExpectVector({-4, -2, 0}, box.GetMin());
  ExpectVector({2, 5, 7}, box.GetMax());
}

TEST(AABBTest, WithoutPointsTheSeedsStay) {
  AABB box;
  box.AddPoint(1, 1, 1);
  box.Compute();
  box.Reset();
  box.Compute();
  // With no points, Compute leaves the seeds in place: min holds the large positive value and max
  // its negative, so any real point would replace both.
  ExpectVector({999999.875f, 999999.875f, 999999.875f}, box.GetMin());
  ExpectVector({-999999.875f, -999999.875f, -999999.875f}, box.GetMax());
}

TEST(AABBTest, TheListGrowsByOneHundredWhenItFills) {
  AABB box;
  EXPECT_EQ(100, box.Points().Capacity());
  for (int i = 0; i < 99; ++i) box.AddPoint(float(i), 0, 0);
  EXPECT_EQ(100, box.Points().Capacity());
  // Adding the hundredth point fills the list of 100, and that add raises the capacity to 200
  // rather than the one after it.
  box.AddPoint(99, 0, 0);
  EXPECT_EQ(200, box.Points().Capacity());
  box.AddPoint(100, -1, 0);
  EXPECT_EQ(200, box.Points().Capacity());
  EXPECT_EQ(101, box.Points().Count());
  box.Compute();
  ExpectVector({0, -1, 0}, box.GetMin());
  ExpectVector({100, 0, 0}, box.GetMax());

  box.Reset();
  EXPECT_EQ(0, box.Points().Count());
  EXPECT_EQ(200, box.Points().Capacity());
}

TEST(AABBTest, AssignmentAndCopyTakeTheCornersOnly) {
  AABB source;
  source.AddPoint(1, 2, 3);
  source.AddPoint(4, 5, 6);
  source.Compute();
  AABB target;
  target.AddPoint(9, 9, 9);
  target = source;
  ExpectVector({1, 2, 3}, target.GetMin());
  ExpectVector({4, 5, 6}, target.GetMax());
  // Assignment copied only the corners, so the target still holds its own (9, 9, 9), and the next
  // Compute takes both corners from that point alone.
  EXPECT_EQ(1, target.Points().Count());
  target.Compute();
  ExpectVector({9, 9, 9}, target.GetMin());

  const AABB copy(source);
  ExpectVector({4, 5, 6}, copy.GetMax());
  EXPECT_EQ(0, copy.Points().Count());
}

// Past 9,999 points the list reports once and keeps every point.
TEST(AABBTest, ManyPointsAreReportedAndKept) {
  AssertionRecorder recorder;
  AABB box;
  for (int i = 0; i < 9999; ++i) box.AddPoint(float(i), 0, 0);
  EXPECT_TRUE(recorder.failures.empty());
  for (int i = 9999; i < 10500; ++i) box.AddPoint(float(i), 0, 0);
  ASSERT_EQ(1u, recorder.failures.size());
  EXPECT_NE(std::string::npos, recorder.failures[0].find("AABB"));
  EXPECT_EQ(10500, box.Points().Count());
  box.Compute();
  EXPECT_FLOAT_EQ(10499, box.GetMax().x);
}

}  // namespace
