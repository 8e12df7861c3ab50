/*
 * Reads a compiled map into nodes, planes, leaves, faces and packed visibility bytes, checks them
 * for damage, then reads the object block and texture section that follow, fills one vertex and
 * one index buffer and lists the objects in the leaves they reach. Load runs these steps in that
 * order: ReadTree, FindDamage, LoadObjects, CreateBuffers with FillBuffers, then
 * AssignObjectsToLeaves, and a damaged tree or a failed buffer empties the map through Release.
 * FindLeaf and ClipSegment walk the nodes from a root, taking the front unless a point is
 * classified behind the plane, and a back child of kSolid means solid space. Drawing gathers the
 * leaves seen from a point and draws each leaf's faces through the baseVertex and startIndex
 * offsets that ReadTree assigned.
 */
#include "simulator/BSPMap.h"

#include <algorithm>

#include "geometry/BspMapFormat.h"
#include "geometry/FileBytes.h"
#include "geometry/RecordCursor.h"
#include "geometry/RecordReader.h"
#include "geometry/Services.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/sys/File.h"
#include "platform/sys/MessageBox.h"
#include "simulator/Robot.h"
#include "simulator/SimInterface.h"
#include "simulator/SimObject.h"
#include "simulator/SimTextureManager.h"

namespace {

using F = BspMapFormat;

// Record types in the object block: model objects, the start position and way points. A section of
// type kTextureSection must follow the bare tag that closes the objects.
constexpr uint16_t kModelRecord = 1;
constexpr uint16_t kStartRecord = 7;
constexpr uint16_t kWayPointRecord = 8;
constexpr uint16_t kTextureSection = 5;
// Step by which a leaf's object list grows its capacity.
constexpr size_t kLeafListGrowth = 10;
// A texture id no face has, so the first face binds its texture.
constexpr int kNoTexture = 99999;

// A count read from the file, refused when negative or when its records of at least
// recordBytes each cannot fit in what is left of the file.
bool ReadCount(RecordReader& reader, size_t recordBytes, int32_t* count) {
  *count = reader.I32();
  // Dividing what is left by recordBytes, instead of multiplying the count, cannot overflow. For
  // example, with 100 bytes left and 13-byte records, at most 7 records are accepted.
  return reader.Ok() && *count >= 0 && size_t(*count) <= reader.Remaining() / recordBytes;
}

// Null when there is no simulator interface, so loading then skips all robot work.
Robot* TheRobot() { return theSimInterface ? &theSimInterface->GetRobot() : nullptr; }

// The point where p-q crosses the plane, its parameter kept within the segment, so a
// crossing found by the on-plane band never lies outside the segment.
Vector3 Crossing(const Vector3& p, const Vector3& q, const BspPlane& plane) {
  const Vector3 normal(plane.normal[0], plane.normal[1], plane.normal[2]);
  const Vector3 point(plane.point[0], plane.point[1], plane.point[2]);
  const float d = Dot(q - p, normal);
  // A segment parallel to the plane gives d == 0 and returns p. Example: p=(0,0,0), q=(0,0,2) and
  // the plane z=1 with normal (0,0,1) give d=2 and t=1/2=0.5, so the crossing is (0,0,1).
  const float t = d == 0 ? 0.0f : std::clamp(Dot(point - p, normal) / d, 0.0f, 1.0f);
  return p + (q - p) * t;
}

}  // namespace

BSPMap::BSPMap() = default;

BSPMap::~BSPMap() { Release(); }

// Empties every table and releases both buffers before nulling them, so a second call leaves the
// buffers alone. Load calls it before reading and after any failure.
void BSPMap::Release() {
  faces_.clear();
  nodes_.clear();
  leaves_.clear();
  planes_.clear();
  pvs_.clear();
  objects_.clear();
  vertexTotal_ = indexTotal_ = 0;
  if (vertexBuffer_) vertexBuffer_->Release();
  if (indexBuffer_) indexBuffer_->Release();
  vertexBuffer_ = nullptr;
  indexBuffer_ = nullptr;
  device_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// Loading

void BSPMap::Load(const char* path) {
  // An unopenable file reports and returns before Release, so the map held before stays.
  sys::File* file = sys::fopen(path, "rb");
  if (!file) {
    sys::MessageBox(std::string("The compiled map ") + path + " could not be opened; " +
                    (IsLoaded() ? kKept : kNoneLoaded));
    return;
  }
  Release();
  // The robot's route is cleared along with the old map it was planned on.
  if (Robot* robot = TheRobot()) robot->ClearRoute();
  const std::vector<uint8_t> bytes = FileBytes::ReadAll(file);
  sys::fclose(file);

  RecordReader reader(bytes.data(), bytes.size());
  // A tree cut short gets a fixed message. Otherwise FindDamage names the first inconsistency, or
  // gives "" when there is none.
  std::string damage = ReadTree(reader) ? FindDamage() : "its sections end before their counts";
  if (!damage.empty()) {
    Release();
    sys::MessageBox(std::string("The compiled map ") + path + " is damaged (" + damage + "); no map was loaded.");
    return;
  }
  // The object block starts where the tree ended and is read no further than kMaxObjectBlockBytes.
  const size_t offset = reader.Consumed();
  LoadObjects(bytes.data() + offset, std::min(bytes.size() - offset, F::kMaxObjectBlockBytes));

  device_ = Services::Get().GetDevice();
  // Without a device no buffers are made and the map stays loaded. A failed buffer has already
  // been reported, so the map is only emptied here.
  if (device_ && !CreateBuffers()) {
    Release();
    return;
  }
  AssignObjectsToLeaves();
}

// The sections come in order: nodes, planes, leaves, faces, then visibility bytes, each after a
// count that ReadCount checks against the bytes left. Each face's baseVertex and startIndex are
// running totals. For example, faces of 4 then 3 vertices get baseVertex 0 and 4.
bool BSPMap::ReadTree(RecordReader& reader) {
  int32_t count = 0;
  if (!ReadCount(reader, F::kNodeRecordBytes, &count)) return false;
  nodes_.resize(size_t(count));
  for (BSPMapNode& node : nodes_) {
    reader.Bytes(&node.frontIsLeaf, 1);
    node.plane = reader.I32();
    node.front = reader.I32();
    node.back = reader.I32();
  }
  if (!ReadCount(reader, F::kPlaneRecordBytes, &count)) return false;
  planes_.resize(size_t(count));
  reader.Bytes(planes_.data(), planes_.size() * F::kPlaneRecordBytes);
  if (!ReadCount(reader, F::kLeafRecordBytes, &count)) return false;
  leaves_.resize(size_t(count));
  for (BSPMapLeaf& leaf : leaves_) {
    leaf.firstFace = reader.I32();
    leaf.endFace = reader.I32();
    leaf.pvsOffset = reader.I32();
    reader.Bytes(leaf.box, sizeof leaf.box);
  }
  if (!ReadCount(reader, F::kFaceFixedBytes, &count)) return false;
  faces_.resize(size_t(count));
  uint64_t vertexTotal = 0, indexTotal = 0;
  for (BSPMapFace& face : faces_) {
    face.vertices.resize(reader.U16());
    reader.Bytes(face.vertices.data(), face.vertices.size() * F::kVertexBytes);
    face.indices.resize(reader.U16());
    reader.Bytes(face.indices.data(), face.indices.size() * sizeof(uint16_t));
    reader.Bytes(face.normal, sizeof face.normal);
    face.texture = static_cast<int16_t>(reader.U16());
    face.lightmap = reader.U16();
    // A face's own vertex and index counts are not covered by ReadCount, so the reader is checked
    // after each face before its totals are used.
    if (!reader.Ok()) return false;
    face.baseVertex = uint32_t(vertexTotal);
    face.startIndex = uint32_t(indexTotal);
    vertexTotal += face.vertices.size();
    indexTotal += face.indices.size();
  }
  vertexTotal_ = uint32_t(vertexTotal);
  indexTotal_ = uint32_t(indexTotal);
  // The visibility bytes are raw, so each record counts as one byte.
  if (!ReadCount(reader, 1, &count)) return false;
  pvs_.resize(size_t(count));
  reader.Bytes(pvs_.data(), pvs_.size());
  return reader.Ok();
}

// Nodes are checked first, then leaves, then faces. Every index must be below its own face's
// vertex count because indices are face-local.
std::string BSPMap::FindDamage() const {
  std::string damage = FindNodeDamage();
  if (damage.empty()) damage = FindLeafDamage();
  for (size_t f = 0; f < faces_.size() && damage.empty(); ++f) {
    const BSPMapFace& face = faces_[f];
    for (uint16_t index : face.indices) {
      if (index >= face.vertices.size()) damage = "face " + std::to_string(f) + " names a vertex it does not have";
    }
  }
  return damage;
}

// Every index in range, and the tree a tree: each node is reached from the root at most
// once, so no walk can come back to a node it passed.
std::string BSPMap::FindNodeDamage() const {
  const auto nodeCount = int32_t(nodes_.size());
  for (size_t n = 0; n < nodes_.size(); ++n) {
    const BSPMapNode& node = nodes_[n];
    // A front child names a leaf when frontIsLeaf is set and a node otherwise. A back child is
    // either kSolid or a node.
    const int32_t frontLimit = node.frontIsLeaf ? int32_t(leaves_.size()) : nodeCount;
    if (node.plane < 0 || node.plane >= int32_t(planes_.size()) || node.front < 0 || node.front >= frontLimit ||
        node.back < F::kSolid || node.back >= nodeCount) {
      return "node " + std::to_string(n) + " names a plane, leaf or node that does not exist";
    }
  }
  if (nodes_.empty()) return "";
  // Depth-first from node 0. Reaching a node a second time, whether through a cycle or a shared
  // subtree, is refused, so FindLeaf and ClipSegment, which loop until they reach a leaf or solid,
  // always end.
  std::vector<bool> reached(nodes_.size(), false);
  std::vector<int32_t> pending{0};
  reached[0] = true;
  while (!pending.empty()) {
    const BSPMapNode& node = nodes_[size_t(pending.back())];
    pending.pop_back();
    // A front child that is a leaf is replaced by kSolid so that it is skipped, because leaves are
    // not nodes.
    for (int32_t child : {node.frontIsLeaf ? F::kSolid : node.front, node.back}) {
      if (child == F::kSolid) continue;
      if (reached[size_t(child)]) return "its tree leads back to node " + std::to_string(child);
      reached[size_t(child)] = true;
      pending.push_back(child);
    }
  }
  return "";
}

// Faces run over the half-open range [firstFace, endFace). Each row is unpacked only to prove it
// fits, with row reused as scratch. A leaf failing both checks is reported for its faces.
std::string BSPMap::FindLeafDamage() const {
  std::vector<uint8_t> row;
  for (size_t l = 0; l < leaves_.size(); ++l) {
    const BSPMapLeaf& leaf = leaves_[l];
    const bool facesFit = leaf.firstFace >= 0 && leaf.firstFace <= leaf.endFace &&
                          leaf.endFace <= int32_t(faces_.size());
    const bool rowFits = leaf.pvsOffset >= 0 && size_t(leaf.pvsOffset) <= pvs_.size() &&
                         F::UnpackLeafSet(pvs_.data() + leaf.pvsOffset, pvs_.size() - size_t(leaf.pvsOffset),
                                          int32_t(leaves_.size()), row);
    if (!facesFit) return "leaf " + std::to_string(l) + " names faces that do not exist";
    if (!rowFits) return "the visibility row of leaf " + std::to_string(l) + " runs past the visibility bytes";
  }
  return "";
}

void BSPMap::LoadObjects(const uint8_t* data, size_t size) {
  RecordReader head(data, size);
  // The block must open with kObjectTag. The cursor then starts after that tag.
  if (head.U16() != F::kObjectTag || !head.Ok()) {
    sys::MessageBox("can't load bsp objects");
    return;
  }
  RecordCursor cursor(data, size, sizeof(uint16_t));
  RecordCursor::Record record;
  bool damaged = false;
  bool closed = false;
  // Records are walked until a bare tag closes the object list.
  while (!closed && cursor.Next(&record)) {
    closed = record.type == RecordCursor::kBareTag;
    if (closed) continue;
    if (objects_.size() >= size_t(kMaxObjects)) {
      sys::MessageBox("MaxObjects reached in bsp");
      // Records past kMaxObjects are skipped, with one message for each.
      continue;
    }
    RecordReader body = record.Reader();
    // Damaged records are dropped and reported once, after the walk.
    if (!LoadObjectRecord(record.type, body)) damaged = true;
  }
  // A record whose length is below its head or runs past the block ends the walk.
  if (!closed) {
    sys::MessageBox(kDamagedRecords);
    return;
  }
  if (damaged) sys::MessageBox(kDamagedRecords);
  // The record right after the closing tag must be the texture section.
  if (cursor.Next(&record) && record.type == kTextureSection) {
    ReadTextureSection(record.body, record.bodySize);
  } else {
    sys::MessageBox("Big problem could not load the texture manager info from open map");
  }
}

// False when the record is damaged; it then leaves nothing behind.
bool BSPMap::LoadObjectRecord(uint16_t type, RecordReader& body) {
  Robot* robot = TheRobot();
  // Without a robot, way points are accepted and discarded. Unknown record types are ignored as
  // undamaged.
  if (type == kWayPointRecord) return !robot || robot->LoadWayPoint(body);
  if (type != kModelRecord && type != kStartRecord) return true;
  auto object = std::make_unique<SimObject>();
  const bool ok = type == kModelRecord ? object->LoadFromRecord(body) : object->LoadModelObject(body);
  if (!ok) return false;
  // The start record also stays in the map as an object, besides setting the robot's start.
  if (type == kStartRecord && robot) robot->SetStartPosition(object->GetPosition());
  objects_.push_back(std::move(object));
  return true;
}

// The section names the map's texture ids; the simulator's table (rescanned, with its light
// maps reloaded) may hold the same textures under other ids, so the ids are translated.
void BSPMap::ReadTextureSection(const uint8_t* body, size_t size) {
  // Without a texture manager the face and object ids stay as the file gave them.
  if (!theSimTextureManager) return;
  char* cursor = reinterpret_cast<char*>(const_cast<uint8_t*>(body));
  int consumed = 0;
  // The end pointer bounds the manager's reading to the record body.
  theSimTextureManager->ReadSection(&cursor, &consumed, cursor + size);
  TranslateTextureIds();
}

void BSPMap::TranslateTextureIds() {
  for (BSPMapFace& face : faces_) face.texture = int16_t(theSimTextureManager->MapTextureId(face.texture));
  for (auto& object : objects_) object->TranslateTextureIds(*theSimTextureManager);
}

bool BSPMap::CreateBuffers() {
  // A map with no vertices or no indices needs no buffers and counts as loaded; DrawFace then
  // draws nothing, since vertexBuffer_ stays null.
  if (vertexTotal_ == 0 || indexTotal_ == 0) return true;
  if (gfx::Failed(device_->CreateVertexBuffer(vertexTotal_ * uint32_t(F::kVertexBytes), gfx::USAGE_WRITEONLY,
                                              kBspVertexFormat, gfx::POOL_DEFAULT, &vertexBuffer_))) {
    // The pointer is nulled on failure so that Release does not touch it.
    vertexBuffer_ = nullptr;
    sys::MessageBox("Failed BSP Vertex Buffer");
    return false;
  }
  if (gfx::Failed(device_->CreateIndexBuffer(indexTotal_ * uint32_t(sizeof(uint16_t)), gfx::USAGE_WRITEONLY,
                                             gfx::FMT_INDEX16, gfx::POOL_DEFAULT, &indexBuffer_))) {
    indexBuffer_ = nullptr;
    sys::MessageBox("Failed BSP Index Buffer");
    return false;
  }
  return FillBuffers();
}

// Vertices face after face; indices stay face-local and the draw offsets them by the face's
// first vertex, so no index has to hold a position past 65,535.
bool BSPMap::FillBuffers() {
  BspVertex* vertices = nullptr;
  if (gfx::Failed(vertexBuffer_->Lock(0, vertexTotal_ * uint32_t(F::kVertexBytes), &vertices, 0))) {
    sys::MessageBox("CriticalFailure on lock vb in BSP1");
    return false;
  }
  // Each face's vertices land at its baseVertex and its indices at its startIndex, as assigned in
  // ReadTree.
  for (const BSPMapFace& face : faces_) std::copy(face.vertices.begin(), face.vertices.end(), vertices + face.baseVertex);
  vertexBuffer_->Unlock();
  uint16_t* indices = nullptr;
  if (gfx::Failed(indexBuffer_->Lock(0, indexTotal_ * uint32_t(sizeof(uint16_t)), &indices, 0))) {
    sys::MessageBox("CriticalFailure 2");
    return false;
  }
  for (const BSPMapFace& face : faces_) std::copy(face.indices.begin(), face.indices.end(), indices + face.startIndex);
  indexBuffer_->Unlock();
  return true;
}

void BSPMap::AssignObjectsToLeaves() {
  for (BSPMapLeaf& leaf : leaves_) {
    leaf.objects.clear();
    leaf.objects.reserve(kLeafListGrowth);
  }
  for (size_t i = 0; i < objects_.size(); ++i) {
    const Vector3 lo = objects_[i]->GetBox().GetMin();
    const Vector3 hi = objects_[i]->GetBox().GetMax();
    // The bits of corner pick hi or lo per axis. For example, corner 5 (binary 101) is (hi.x,
    // lo.y, hi.z). An object whose corners all lie in solid is listed in no leaf and so is never
    // drawn.
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 point(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
      const int leaf = FindLeaf(point);
      if (leaf < 0) continue;
      std::vector<int32_t>& list = leaves_[size_t(leaf)].objects;
      // An object reached by several corners in the same leaf is listed there only once.
      if (std::find(list.begin(), list.end(), int32_t(i)) != list.end()) continue;
      // Capacity grows in steps of kLeafListGrowth rather than by the vector's own growth.
      if (list.size() == list.capacity()) list.reserve(list.capacity() + kLeafListGrowth);
      list.push_back(int32_t(i));
    }
  }
}

// ---------------------------------------------------------------------------------------
// Queries

int BSPMap::Classify(const Vector3* point, const BspPlane* plane) {
  const float p[3] = {point->x, point->y, point->z};
  return F::PointSide(p, *plane);
}

int BSPMap::FindLeaf(const Vector3& point) const {
  if (nodes_.empty()) return -1;
  int32_t n = 0;
  for (;;) {
    const BSPMapNode& node = nodes_[size_t(n)];
    // A point on the plane counts as front. The walk ends because FindNodeDamage refused any tree
    // that revisits a node.
    if (Classify(&point, &planes_[size_t(node.plane)]) != F::kBack) {
      if (node.frontIsLeaf) return node.front;
      n = node.front;
    } else {
      if (node.back == F::kSolid) return -1;
      n = node.back;
    }
  }
}

// Without a map nothing counts as solid.
bool BSPMap::IsPointInSolid(Vector3 point) const { return !nodes_.empty() && FindLeaf(point) < 0; }

// The walk goes down one piece of the segment at a time. A piece that crosses a node's plane
// goes on with its front part at once; its back part waits on a stack and is taken up only
// once everything in front has stayed in empty space, latest first, so the pieces are
// examined in the same order as a recursive walk would, at any depth of tree.
bool BSPMap::ClipSegment(const Vector3* p, const Vector3* q, int n, std::vector<Vector3>* points) const {
  // `n` is not range-checked here, and callers pass a node index.
  if (nodes_.empty()) return true;
  struct Piece {
    Vector3 p, q;
    int32_t node;
  };
  std::vector<Piece> waiting;
  Piece piece{*p, *q, n};
  for (;;) {
    const BSPMapNode& node = nodes_[size_t(piece.node)];
    const BspPlane& plane = planes_[size_t(node.plane)];
    const int sp = Classify(&piece.p, &plane);
    const int sq = Classify(&piece.q, &plane);
    // Both ends on or in front of the plane: the whole piece goes to the front. When the front is
    // a leaf, that piece lies in empty space and the next waiting piece is taken.
    if (sp != F::kBack && sq != F::kBack) {
      if (!node.frontIsLeaf) {
        piece.node = node.front;
      } else if (waiting.empty()) {
        return true;
      } else {
        piece = waiting.back();
        waiting.pop_back();
      }
    } else if (sp != F::kFront && sq != F::kFront) {
      if (node.back == F::kSolid) {
        points->push_back(piece.p);
        points->push_back(piece.q);
        return false;
      }
      piece.node = node.back;
    } else {
      // With a solid back, only the entry point is reported, and the test stops before any waiting
      // piece.
      const Vector3 crossing = Crossing(piece.p, piece.q, plane);
      if (node.back == F::kSolid) {
        points->push_back(crossing);
        return false;
      }
      const Piece front{sp == F::kFront ? piece.p : piece.q, crossing, node.front};
      const Piece back{sp == F::kFront ? piece.q : piece.p, crossing, node.back};
      // The back part waits only when the front part still needs a walk. A front part ending in a
      // leaf is empty space, so the back part is taken at once.
      if (!node.frontIsLeaf) waiting.push_back(back);
      piece = node.frontIsLeaf ? back : front;
    }
  }
}

bool BSPMap::IntersectPlane(const Vector3* p, const Vector3* q, const BspPlane* plane, Vector3* out, float* t) {
  const Vector3 normal(plane->normal[0], plane->normal[1], plane->normal[2]);
  const Vector3 point(plane->point[0], plane->point[1], plane->point[2]);
  const float d = Dot(*q - *p, normal);
  // Unlike Crossing, segments nearly parallel to the plane are refused, and t is not clamped: the
  // same example as Crossing gives t=0.5, and a plane at z=3 gives t=1.5 and false.
  if (std::abs(d) < F::kOnPlaneBand) return false;
  *t = Dot(point - *p, normal) / d;
  if (*t < 0 || *t > 1) return false;
  *out = *p + (*q - *p) * *t;
  return true;
}

std::vector<int32_t> BSPMap::VisibleLeaves(int leaf) const {
  if (leaf < 0 || leaf >= int(leaves_.size())) return {};
  std::vector<uint8_t> bits;
  // The offset was proven to fit by FindLeafDamage when the map loaded.
  const size_t offset = size_t(leaves_[size_t(leaf)].pvsOffset);
  F::UnpackLeafSet(pvs_.data() + offset, pvs_.size() - offset, int32_t(leaves_.size()), bits);
  std::vector<int32_t> visible;
  for (int32_t i = 0; i < int32_t(leaves_.size()); ++i) {
    // Bit i of the unpacked row stands for leaf i.
    if (F::TestBit(bits.data(), i)) visible.push_back(i);
  }
  return visible;
}

// ---------------------------------------------------------------------------------------
// Drawing

std::vector<int32_t> BSPMap::LeavesSeenFrom(const Vector3& point) const {
  if (nodes_.empty()) return {};
  // FindLeaf gives -1 in solid space or outside the map, and F::LeavesSeenFrom then returns every
  // leaf.
  return F::LeavesSeenFrom(FindLeaf(point), int32_t(leaves_.size()),
                           [this](int32_t leaf) { return VisibleLeaves(leaf); });
}

void BSPMap::Render(Vector3 point) { RenderLeaves(LeavesSeenFrom(point)); }

void BSPMap::RenderLeaves(const std::vector<int32_t>& leafSet) {
  if (!device_) return;
  device_->SetTexture(0, nullptr);
  device_->SetVertexShader(kBspVertexFormat);
  // lastTexture holds the stage-0 texture id, so consecutive faces sharing a texture bind it once.
  int lastTexture = kNoTexture;
  for (int32_t visible : leafSet) {
    const BSPMapLeaf& record = leaves_[size_t(visible)];
    for (int32_t f = record.firstFace; f < record.endFace; ++f) DrawFace(faces_[size_t(f)], &lastTexture);
    for (int32_t index : record.objects) objects_[size_t(index)]->Render();
    // Objects leave no texture bound: the next face binds its own again.
    if (!record.objects.empty()) lastTexture = kNoTexture;
  }
  // Both stages are left empty for whatever draws next.
  device_->SetTexture(0, nullptr);
  device_->SetTexture(1, nullptr);
}

// The face's texture alone in stage 0, doubled by its light map in stage 1; a face without
// a light map (none named, or one past those held) keeps stage 1 off instead of doubling its
// brightness.
void BSPMap::DrawFace(const BSPMapFace& face, int* lastTexture) {
  if (face.texture != *lastTexture) {
    // The texture is bound only when its id differs from the last one bound.
    device_->SetTexture(0, theSimTextureManager ? theSimTextureManager->GetTexture(face.texture) : nullptr);
    *lastTexture = face.texture;
  }
  gfx::Texture* lightmap = theSimTextureManager ? theSimTextureManager->GetLightmapTexture(face.lightmap) : nullptr;
  device_->SetTexture(1, lightmap);
  // Stage 0 passes the texture colour (arg2) unchanged. Stage 1 then multiplies it by the light
  // map and doubles the result, or is disabled when lightmap is null.
  device_->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG2);
  device_->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_CURRENT);
  device_->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_TEXTURE);
  device_->SetTextureStageState(1, gfx::TSS_COLOROP, lightmap ? gfx::TOP_MODULATE2X : gfx::TOP_DISABLE);
  device_->SetTextureStageState(1, gfx::TSS_COLORARG1, gfx::TA_CURRENT);
  device_->SetTextureStageState(1, gfx::TSS_COLORARG2, gfx::TA_TEXTURE);
  device_->SetTextureStageState(1, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
  device_->SetTextureStageState(1, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
  // The stage states are set even when nothing is drawn. Faces with fewer than 3 indices, or a map
  // without buffers, draw nothing.
  if (!vertexBuffer_ || face.indices.size() < 3) return;
  device_->SetStreamSource(0, vertexBuffer_, sizeof(BspVertex));
  // The face's baseVertex is the base added to each face-local index.
  device_->SetIndices(indexBuffer_, face.baseVertex);
  device_->SetVertexShader(kBspVertexFormat);
  // Leftover indices are ignored: for example, 7 indices make 2 triangles.
  const auto triangles = uint32_t(face.indices.size() / 3);
  device_->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, uint32_t(face.vertices.size()), face.startIndex, triangles);
  SimInterface::CountPrimitives(int(triangles));
}
