// The potentially visible set, in three steps over the directed portals (two per portal,
// each looking into its target leaf, the one on its side of the plane where the tree parted
// the portal's leaves):
//   might-see: a flood from each directed portal's target leaf through the directed portals
//     that lie partly in front of it and have it partly behind them; a generous bound;
//   flow: from each directed portal, fewest might-see leaves first, a walk through the leaves
//     it might see, narrowing the outlines passed through by the planes that separate them
//     from the source; its visible set is the leaves a line through the portal can reach;
//   leaf sets: a leaf sees itself and what the directed portals leading out of it see.
// The file writer and the preview get pvs, the run-packed leaf sets, with each leaf's
// pvsOffset into it.
#include "compiler/BspCompiler.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "compiler/BspMath.h"
#include "compiler/PlaneTable.h"
#include "geometry/BspMapFormat.h"
#include "platform/sys/MessageBox.h"

using bspmath::Copy;
using bspmath::Cross;
using bspmath::Dot;
using bspmath::Sub;

void BspCompiler::ComputePVS() {
  rowBytes = BspMapFormat::RowBytes(leafCount);
  pvs.clear();
  SetUpVisPortals();
  ComputeMightSee();
  FlowAllPortals();
  BuildLeafSets();
}

// ---- The directed portals ----

void BspCompiler::SetUpVisPortals() {
  visPortals.assign(size_t(2 * portalCount), VisPortal{});
  for (int32_t i = 0; i < leafCount; ++i) {
    leaves[size_t(i)].portals.clear();
    leaves[size_t(i)].portalCount = 0;
  }
  skippedPortals = 0;
  size_t j = 0;
  for (int32_t i = 0; i < portalCount; ++i) {
    const BspPortal& portal = *portals[size_t(i)];
    BspPlane plane = GetPortalPlane(portal);
    int32_t frontLeaf = 0, backLeaf = 0;
    if (!PortalDirection(portal, plane, frontLeaf, backLeaf)) {
      // Only a portal that the tree did not make lacks its parting plane; it is left out and
      // counted.
      ++skippedPortals;
      continue;
    }
    auto* points = new PortalPoints{};
    points->keep = 1;
    for (int v = 0; v < portal.vertexCount; ++v) {
      const float* p = portal.vertices[v].position;
      points->points.push_back({p[0], p[1], p[2]});
    }
    for (int direction = 0; direction < 2; ++direction) {
      VisPortal& vp = visPortals[j + size_t(direction)];
      vp.points = points;
      Copy(points->points[0].data(), vp.plane.point);
      for (int axis = 0; axis < 3; ++axis) vp.plane.normal[axis] = direction == 0 ? plane.normal[axis] : -plane.normal[axis];
      vp.targetLeaf = direction == 0 ? frontLeaf : backLeaf;
      AddLeafPortal(direction == 0 ? backLeaf : frontLeaf, int32_t(j) + direction);
    }
    j += 2;
  }
  visPortals.resize(j);
}

// The portal lies on the plane where the tree parted its two leaves, leaves[0] in front of it
// and leaves[1] behind, whatever the shape of the leaves: two leaves that meet flush have all
// their faces on that plane. The portal's own plane is the parting plane or its reverse, or,
// for a sliver lying on both, one that crosses it; then only the parting plane separates the
// leaves, and the portal faces along it.
bool BspCompiler::PortalDirection(const BspPortal& portal, BspPlane& plane, int32_t& frontLeaf,
                                  int32_t& backLeaf) const {
  if (portal.partingPlane < 0 || portal.partingPlane >= planeCount) return false;
  const float* parting = planes[size_t(portal.partingPlane)].normal;
  float facing = Dot(parting, plane.normal);
  if (std::fabs(facing) < PlaneTable::kJoinCosine) {
    Copy(parting, plane.normal);
    facing = 1;
  }
  frontLeaf = portal.leaves[facing < 0 ? 1 : 0];
  backLeaf = portal.leaves[facing < 0 ? 0 : 1];
  return true;
}

// ---- Might-see ----

void BspCompiler::ComputeMightSee() {
  const size_t count = visPortals.size();
  portalFlags.assign(count, 0);
  for (size_t i = 0; i < count; ++i) {
    VisPortal& vp = visPortals[i];
    vp.mightSee.assign(size_t(rowBytes), 0);
    std::fill(portalFlags.begin(), portalFlags.end(), 0);
    flagCount = 0;
    for (size_t k = 0; k < count; ++k) {
      if (k == i) continue;
      const VisPortal& other = visPortals[k];
      const bool onward = SameFacing(vp.plane, other.plane);
      if (OutlineReaches(*other.points, vp.plane, kFront, onward) &&
          OutlineReaches(*vp.points, other.plane, kBack, onward)) {
        portalFlags[k] = 1;
        ++flagCount;
      }
    }
    floodCount = 0;
    FloodMightSee(int32_t(i), vp.targetLeaf);
    vp.mightSeeCount = floodCount;
  }
}

// A leaf thinner than the on-plane band has its way in and its way out on one plane within
// the band. An outline lying wholly on a plane and facing the same way therefore counts as
// passing it, in the flood as in the clips of the flow; one facing back does not.
bool BspCompiler::SameFacing(const BspPlane& a, const BspPlane& b) { return Dot(a.normal, b.normal) > 0; }

bool BspCompiler::OutlineReaches(const PortalPoints& outline, const BspPlane& plane, int32_t side, bool wholeOnCounts) {
  bool allOn = true;
  for (const auto& p : outline.points) {
    const int32_t pointSide = PointSide(p.data(), plane);
    if (pointSide == side) return true;
    allOn &= pointSide == kOn;
  }
  return wholeOnCounts && allOn;
}

void BspCompiler::FloodMightSee(int32_t visPortal, int32_t leaf) {
  uint8_t* mightSee = visPortals[size_t(visPortal)].mightSee.data();
  if (TestBit(mightSee, leaf)) return;
  SetBit(mightSee, leaf);
  ++floodCount;
  for (int32_t k : leaves[size_t(leaf)].portals) {
    if (portalFlags[size_t(k)]) FloodMightSee(visPortal, visPortals[size_t(k)].targetLeaf);
  }
}

// ---- Flow ----

void BspCompiler::FlowAllPortals() {
  flowPath_.assign(size_t(leafCount), 0);
  for (int32_t i = NextPortalToFlow(); i >= 0; i = NextPortalToFlow()) {
    VisPortal& vp = visPortals[size_t(i)];
    vp.visible.assign(size_t(rowBytes), 0);
    FlowStep first;
    first.source = vp.points;
    first.plane = vp.plane;
    first.mightSee = vp.mightSee.data();
    FlowThroughLeaf(vp.targetLeaf, i, &first);
    visPortals[size_t(i)].status = 2;
  }
}

int32_t BspCompiler::NextPortalToFlow() {
  int32_t best = -1;
  int32_t lowest = 999999;
  for (size_t i = 0; i < visPortals.size(); ++i) {
    const VisPortal& vp = visPortals[i];
    if (vp.status == 0 && vp.mightSeeCount < lowest) {
      best = int32_t(i);
      lowest = vp.mightSeeCount;
    }
  }
  if (best >= 0) visPortals[size_t(best)].status = 1;
  return best;
}

bool BspCompiler::LeadsSomewhereNew(const uint8_t* mightSee, int32_t visPortal) const {
  const uint8_t* visible = visPortals[size_t(visPortal)].visible.data();
  for (int32_t i = 0; i < rowBytes; ++i) {
    if (mightSee[i] & ~visible[i]) return true;
  }
  return false;
}

void BspCompiler::FlowThroughLeaf(int32_t leaf, int32_t visPortal, FlowStep* previous) {
  SetBit(visPortals[size_t(visPortal)].visible.data(), leaf);
  // A straight line crosses a convex leaf once: the flow never enters a leaf on its own path.
  flowPath_[size_t(leaf)] = 1;
  std::vector<uint8_t> mightSee(static_cast<size_t>(rowBytes));
  FlowStep step;
  step.mightSee = mightSee.data();
  const std::vector<int32_t> exits = leaves[size_t(leaf)].portals;
  for (int32_t k : exits) {
    const VisPortal& through = visPortals[size_t(k)];
    if (!TestBit(previous->mightSee, through.targetLeaf) || flowPath_[size_t(through.targetLeaf)]) continue;
    const uint8_t* test = through.status == 2 ? through.visible.data() : through.mightSee.data();
    for (int32_t i = 0; i < rowBytes; ++i) step.mightSee[i] = previous->mightSee[i] & test[i];
    if (!LeadsSomewhereNew(step.mightSee, visPortal)) continue;

    step.plane = through.plane;
    BspPlane backPlane = through.plane;
    for (float& component : backPlane.normal) component = -component;
    bool goingBack = true;
    for (int axis = 0; axis < 3; ++axis) {
      goingBack &= std::fabs(previous->plane.normal[axis] - backPlane.normal[axis]) <= 0.001f;
    }
    if (goingBack) continue;

    const BspPlane vpPlane = visPortals[size_t(visPortal)].plane;
    const bool onward = SameFacing(through.plane, vpPlane);
    PortalPoints* target = ClipPortalPoints(through.points, vpPlane, onward);
    if (!target) continue;
    if (!previous->pass) {
      step.source = previous->source;
      step.pass = target;
      FlowThroughLeaf(through.targetLeaf, visPortal, &step);
      FreePortalPoints(target);
      continue;
    }
    target = ClipPortalPoints(target, previous->plane, SameFacing(through.plane, previous->plane));
    if (!target) continue;
    PortalPoints* source = ClipPortalPoints(CopyPortalPoints(previous->source), backPlane, onward);
    if (!source) {
      FreePortalPoints(target);
      continue;
    }
    if (!ClipBySeparatorLevels(previous->pass, source, target)) continue;
    step.source = source;
    step.pass = target;
    FlowThroughLeaf(through.targetLeaf, visPortal, &step);
    FreePortalPoints(source);
    FreePortalPoints(target);
  }
  flowPath_[size_t(leaf)] = 0;
}

bool BspCompiler::ClipBySeparatorLevels(PortalPoints* pass, PortalPoints*& source, PortalPoints*& target) {
  // Levels 1 and 2 narrow the target by planes that separate source and pass, 3 and 4 the
  // source by planes that separate target and pass; testLevel says how many run.
  for (int level = 1; level <= testLevel && level <= 4; ++level) {
    const bool flip = level % 2 == 0;
    PortalPoints*& clipped = level <= 2 ? target : source;
    PortalPoints* other = level <= 2 ? source : target;
    clipped = flip ? ClipBySeparators(pass, other, clipped, true) : ClipBySeparators(other, pass, clipped, false);
    if (!clipped) {
      FreePortalPoints(other);
      return false;
    }
  }
  return true;
}

PortalPoints* BspCompiler::ClipPortalPoints(PortalPoints* points, const BspPlane& plane, bool keepOn) {
  const size_t count = points->points.size();
  std::vector<int32_t> sides(count + 1);
  std::vector<float> distances(count + 1);
  const float planeDistance = Dot(plane.point, plane.normal);
  bool anyFront = false, anyBack = false;
  for (size_t i = 0; i < count; ++i) {
    const float* p = points->points[i].data();
    sides[i] = PointSide(p, plane);
    distances[i] = Dot(p, plane.normal) - planeDistance;
    anyFront |= sides[i] == kFront;
    anyBack |= sides[i] == kBack;
  }
  sides[count] = sides[0];
  distances[count] = distances[0];
  if (keepOn && !anyFront && !anyBack) return points;
  if (!anyFront) {
    FreePortalPoints(points);
    return nullptr;
  }
  if (!anyBack) return points;

  PortalPoints* clipped = NewPortalPoints(int32_t(count) + 4);
  for (size_t i = 0; i < count; ++i) {
    const auto& p = points->points[i];
    if (sides[i] == kOn) {
      clipped->points.push_back(p);
      continue;
    }
    if (sides[i] == kFront) clipped->points.push_back(p);
    if (sides[i + 1] == kOn || sides[i + 1] == sides[i]) continue;
    const auto& q = points->points[(i + 1) % count];
    const float t = distances[i] / (distances[i] - distances[i + 1]);
    std::array<float, 3> crossing;
    for (int axis = 0; axis < 3; ++axis) {
      if (plane.normal[axis] == 1) {
        crossing[size_t(axis)] = planeDistance;
      } else if (plane.normal[axis] == -1) {
        crossing[size_t(axis)] = -planeDistance;
      } else {
        crossing[size_t(axis)] = p[size_t(axis)] + t * (q[size_t(axis)] - p[size_t(axis)]);
      }
    }
    clipped->points.push_back(crossing);
  }
  if (clipped->points.size() > count + 4) {
    sys::MessageBox("ERROR : ClipPortalPoints - Number of Verts exceeded estimate", "ERROR", sys::MB_ICONERROR);
  }
  FreePortalPoints(points);
  return clipped;
}

PortalPoints* BspCompiler::ClipBySeparators(PortalPoints* source, PortalPoints* pass,
                                            PortalPoints* target, bool flip) {
  const auto& s = source->points;
  const auto& through = pass->points;
  const size_t count = s.size();
  for (size_t i = 0; i < count; ++i) {
    const size_t l = (i + 1) % count;
    for (size_t j = 0; j < through.size(); ++j) {
      float edge[3], toPass[3];
      BspPlane plane;
      Sub(s[l].data(), s[i].data(), edge);
      Sub(through[j].data(), s[i].data(), toPass);
      Cross(edge, toPass, plane.normal);
      if (Dot(plane.normal, plane.normal) < 0.1f) continue;
      bspmath::Unit(plane.normal);
      Copy(through[j].data(), plane.point);

      int32_t decider = kOn;
      for (size_t m = 0; m < count && decider == kOn; ++m) {
        if (m != i && m != l) decider = PointSide(s[m].data(), plane);
      }
      if (decider == kOn) continue;
      if (decider == kFront) {
        for (float& component : plane.normal) component = -component;
      }

      bool anyBehind = false, anyFront = false;
      for (size_t m = 0; m < through.size(); ++m) {
        if (m == j) continue;
        const int32_t side = PointSide(through[m].data(), plane);
        anyBehind |= side == kBack;
        anyFront |= side == kFront;
      }
      if (anyBehind || !anyFront) continue;

      if (flip) {
        for (float& component : plane.normal) component = -component;
      }
      target = ClipPortalPoints(target, plane, false);
      if (!target) return nullptr;
    }
  }
  return target;
}

// ---- Leaf sets ----

void BspCompiler::BuildLeafSets() {
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  pvs.clear();
  for (int32_t i = 0; i < leafCount; ++i) {
    std::fill(row.begin(), row.end(), 0);
    BspLeaf& leaf = leaves[size_t(i)];
    leaf.pvsOffset = int32_t(pvs.size());
    SetBit(row.data(), i);
    for (int32_t k : leaf.portals) {
      const std::vector<uint8_t>& visible = visPortals[size_t(k)].visible;
      for (size_t b = 0; b < visible.size(); ++b) row[b] |= visible[b];
    }
    PackLeafSet(row.data(), pvs);
  }
  pvs.shrink_to_fit();
  pvsSize = int32_t(pvs.size());
}

int32_t BspCompiler::PackLeafSet(const uint8_t* row, std::vector<uint8_t>& out) const {
  return int32_t(BspMapFormat::PackLeafSet(row, rowBytes, out));
}

// ---- Outlines and sets ----

PortalPoints* BspCompiler::NewPortalPoints(int32_t count) {
  auto* list = new PortalPoints{};
  list->points.reserve(size_t(count));
  return list;
}

PortalPoints* BspCompiler::CopyPortalPoints(const PortalPoints* list) {
  auto* copy = new PortalPoints{};
  copy->points = list->points;
  return copy;
}

void BspCompiler::FreePortalPoints(PortalPoints* list) {
  if (list && list->keep != 1) delete list;
}

void BspCompiler::SetBit(uint8_t* set, int32_t leaf) { BspMapFormat::SetBit(set, leaf); }

bool BspCompiler::TestBit(const uint8_t* set, int32_t leaf) { return BspMapFormat::TestBit(set, leaf); }

void BspCompiler::FreeVisData() {
  for (size_t j = 0; j < visPortals.size(); j += 2) delete visPortals[j].points;
  std::vector<VisPortal>().swap(visPortals);
}
