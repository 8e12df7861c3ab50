#pragma once
#include <cstdint>
#include <vector>

#include "geometry/Model.h"
#include "scene/BaseObject.h"
#include "scene/BrushData.h"

struct BspFace;

// The CSG brush: a closed solid of convex polygons read from a .j file, kept twice, in the
// brush's own frame (local) and placed by its pose (world). It is moved, turned and scaled,
// textured polygon by polygon, drawn in four modes, picked polygon by polygon, and combined
// with other brushes by carve and union. Only a committed brush ("constructed") is solid
// level geometry: drawn filled and compiled; the others are tool brushes drawn as wire frame.
class CSGObject : public Model, public BaseObject {
 public:
  // Render modes and selection modes (which polygons a texturing edit changes).
  enum RenderMode { kSolid = 0, kWireFrame = 1, kTransparent = 2, kHidden = 3 };
  enum SelectionMode { kPolygon = 0, kConstructBrush = 1, kTotalBrush = 2 };
  static constexpr uint16_t kRecordType = 4;
  static constexpr uint32_t kTexturedColour = 0x77ffffff;
  // The ambient colour of the selected polygons.
  static constexpr uint32_t kHighlightColour = 0x77ff7700;

  CSGObject();
  ~CSGObject() override;

  // Builds the polygons from the first mesh of a .j file; failures are reported and leave the
  // brush without polygons.
  void LoadBrush(const char* path);
  // Rebuilds the world polygons, their normals and the bounds from the local polygons and the
  // pose; the world matrix is left at the identity.
  void UpdateTransform();
  // Moves position and centre offset so that the centre offset is the centre of the local
  // vertices; the world polygons stay where they are.
  void Recentre();
  // Gives every polygon one new brush id.
  void AssignNewBrushId();
  // Carve (0) and union (1) of this tool brush with the other brushes.
  void CsgOperation(int mode);

  bool IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) override;
  // The whole record: head (type 4), common body, brush body.
  void Save(RecordWriter& out) override;
  // The body after the record head; a damaged record is reported and refused.
  bool Load(RecordReader& in) override;
  void Render(void** vertexCursor, int* triangleCount) override;
  void SetPosition(Vector3 v, bool relative) override;
  void SetRotation(float x, float y, float z) override;
  void SetScale(Vector3 v, bool relative) override;
  void ShowProperties(bool show) override;
  void OnPropertyChanged(int zero, const char* text, int row) override;
  void Clone(BaseObject** out, bool keepGroupEntry) override;
  void SwapIn() override;
  // A brush is drawn without its group rotation: the pending rotation and pivot are dropped
  // and the pose is kept, so the brush stays where it is seen.
  void BakeGroupTransform() override;
  // The polygon chosen under the cursor by the last marked ray test becomes the selected
  // polygon, while the brush is selected; a deselected brush has none.
  void AdoptPick() override;
  void DropPick() override;

  // The world polygons one by one (the light baking writes light maps into them).
  void ResetPolygonCursor() { polygonCursor = 0; }
  bool NextPolygon(BrushPolygon** out);
  // The next polygon as a compiler face with a vertex array of its own (new[]).
  bool NextCompilerFace(BspFace* out);
  // The fan triangles of the world polygons that are not hidden.
  void ResetTriangleCursor();
  bool NextTriangle(Vector3* a, Vector3* b, Vector3* c);

  // Texturing of the polygons chosen by the selection mode.
  void SetTexture(int textureId);
  void ApplyTextureTransform();
  void ToggleRendering();

  BrushData& Brush() { return brush; }
  const BrushData& Brush() const { return brush; }
  int PolygonCount() const { return brush.PolygonCount(); }
  bool IsConstructed() const { return constructed; }
  void SetConstructed(bool value) { constructed = value; }
  int GetRenderMode() const { return renderMode; }
  void SetRenderMode(int mode) { renderMode = mode; }
  int GetSelectionMode() const { return selectionMode; }
  // -1 when no polygon is selected.
  int GetSelectedPolygon() const { return SelectedPolygonValid() ? selectedPolygon : -1; }
  int GetSelectedTriangle() const { return SelectedPolygonValid() ? selectedTriangle : -1; }
  void SelectPolygon(int polygon, int triangle);
  void SetSelectionMode(int mode) { selectionMode = mode; }
  bool CullsBackFaces() const { return cullBackFaces; }

  // The program-wide source of brush ids.
  static int32_t nextBrushId;

 private:
  bool SelectedPolygonValid() const { return selectedPolygon >= 0 && selectedPolygon < brush.PolygonCount(); }
  // The polygons a texturing edit changes.
  std::vector<int> ChosenPolygons() const;
  // New polygons replace the old: the selection no longer names any.
  void PolygonsReplaced();
  bool ReadPolygons(RecordReader& in, int count);
  // Clears the boxes of `rows` but the ticked one, then redraws.
  void TickOneOf(const int* rows, int count, int ticked);
  // A texturing spin changed: remembers the values before the edit and applies it.
  void EditTextureValue(float* value, const char* text);
  // Colours, ids and the centring of freshly built polygons.
  void TakeBuiltPolygons(std::vector<BrushPolygon> polygons);

  int32_t polygonCursor = 0;
  double bestHitDistance = 0;
  int32_t bestTriangle = -1;
  int32_t bestPolygon = -1;
  // What the last marked ray test chose: the nearest hit polygon and triangle, -1 for none.
  int32_t pickedTriangle = -1;
  int32_t pickedPolygon = -1;
  BrushData brush;
  int32_t rowCarve = -1, rowName = -1, rowToggle = -1;
  bool nameIsGroupName = false;
  bool constructed = false;
  int32_t rowSolid = -1, rowWireFrame = -1, rowTransparent = -1, rowHidden = -1, rowCulling = -1;
  bool cullBackFaces = true;
  int32_t renderMode = kSolid;
  int32_t rowUnion = -1, rowSetTexture = -1, rowUScale = -1, rowVScale = -1, rowUPeriod = -1, rowVPeriod = -1;
  float uScale = 1, vScale = 1, uPeriod = 0, vPeriod = 0;
  float prevUScale = 1, prevVScale = 1, prevUPeriod = 0, prevVPeriod = 0;
  int32_t rowPolygon = -1, rowConstructBrush = -1, rowTotalBrush = -1;
  int32_t selectionMode = kPolygon;
  int32_t selectedTriangle = -1;
  int32_t selectedPolygon = -1;
};
