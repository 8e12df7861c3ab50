#pragma once
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

class RecordWriter;

// Object records of a compiled map's object block, written field by field as the editor's
// scene objects write them, with knobs to damage them.
class ObjectRecords {
 public:
  using Point = std::array<float, 3>;
  static constexpr int32_t kUnset = INT32_MIN;

  struct Mesh {
    std::vector<Point> vertices;
    // Three vertex indices per face, counted from the object's first vertex.
    std::vector<Point> faces;
    int32_t texture = 0;
    std::string textureName;
    int32_t type = 0;
    int32_t frames = 0;
    // Frames actually written after the faces (-1: all of them).
    int32_t framesWritten = -1;
  };

  struct Model {
    std::string name = "Crate";
    Point rotation{}, position{}, scale{1, 1, 1};
    // The hull: its points, its triangles and its own pose.
    std::vector<Point> hullPoints;
    std::vector<uint16_t> hullIndices;
    Point hullScale{1, 1, 1}, hullPosition{}, hullRotation{};
    std::vector<Mesh> meshes;
    // Values written in place of the true ones when set.
    int32_t totalVertices = -1;
  int32_t totalFaces = -1;
    int32_t lastMesh = kUnset;
    int32_t hullPointCount = -1;
  };

  // Record 1.
  static void WriteModel(RecordWriter& out, const Model& model);
  // A model whose hull and single mesh are the box lo..hi (12 triangles).
  static Model BoxModel(const Point& lo, const Point& hi);
  // Record 7: the starting point with its .j model path.
  static void WriteStart(RecordWriter& out, const Point& position, const std::string& modelPath);
  // Record 8.
  static void WriteWayPoint(RecordWriter& out, uint16_t index, const Point& position,
                            const std::string& modelPath = "c:\\Pelloq\\Dravik\\models\\WayPoint.j");
  // The common body of every scene record.
  static void WritePose(RecordWriter& out, const std::string& name, const Point& rotation, const Point& position,
                        const Point& scale);
};
