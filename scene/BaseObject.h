#pragma once
#include <cstdint>

#include "geometry/AABB.h"
#include "geometry/Sphere.h"
#include "geometry/Vector3.h"

class Matrix;
class RecordReader;
class RecordWriter;

// Every thing that can stand in the editor's scene: a name and a kind, the pose, the centre
// offset that maps the object's own geometry onto its position, the pivot and rotation of a
// group turn in progress, the bounds, the flags that tell the editor how to treat the object,
// and its entry in the group table. Kinds are told apart by their type name.
class BaseObject {
 public:
  static constexpr int kNameSize = 100;

  BaseObject();
  BaseObject(const BaseObject&) = delete;
  BaseObject& operator=(const BaseObject&) = delete;

  // The virtual operations, in the order the rest of the system knows them.
  virtual bool IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit);
  virtual bool TestRay(const Vector3& origin, const Vector3& dir);
  // Appends the object's record (the base writes the common body).
  virtual void Save(RecordWriter& out);
  // Reads the object's record body; false when it is damaged (the object is then unusable).
  // The base reads the common body. Reading touches neither the group table nor the waypoint
  // table: a scene file is read whole before it replaces the scene.
  virtual bool Load(RecordReader& in);
  virtual ~BaseObject();
  virtual void Render(void** vertexCursor, int* triangleCount);
  virtual Vector3 GetPosition();
  virtual Vector3 GetRotation();
  virtual Vector3 GetGroupRotation();
  virtual Vector3 GetScale();
  virtual void SetPosition(Vector3 v, bool relative);
  virtual void SetRotation(float x, float y, float z);
  virtual void SetGroupRotation(float x, float y, float z);
  // relative: the scale grows by v (a sum, not a product).
  virtual void SetScale(Vector3 v, bool relative);
  virtual void SetPivot(Vector3 point);
  virtual void ShowProperties(bool show);
  virtual void OnPropertyChanged(int zero, const char* text, int row);
  // Copies into *out when it is not null; kinds that can be cloned allocate it first.
  virtual void Clone(BaseObject** out, bool keepGroupEntry);
  virtual void SwapIn();
  virtual void SwapOut();

  const char* GetName() const { return name; }
  // Keeps at most 99 characters; a null text changes nothing.
  void SetName(const char* text);
  const char* GetTypeName() const { return typeName; }
  int GetGroupEntry() const { return groupEntry; }
  Sphere* GetSphere() { return &bounds; }
  AABB* GetAABB() { return &box; }
  bool IsIndexed() const { return indexed; }
  bool IsSelected() const { return selected; }
  bool IsUndoable() const { return undoable; }
  bool IsSceneObject() const { return sceneObject; }
  bool IsInOctTree() const { return inOctTree; }
  bool IsBspObject() const { return bspObject; }
  void SetInOctTree(bool value) { inOctTree = value; }
  void SetPickMark() { pickMark = true; }
  bool HasPickMark() const { return pickMark; }
  int GetBspIndex() const { return bspIndex; }
  void SetBspIndex(int index) { bspIndex = index; }
  int GetRenderBucket() const { return renderBucket; }
  Vector3 GetCentreOffset() const { return centreOffset; }
  Vector3 GetPivot() const { return pivot; }
  // Stamps of the compiled-map drawing and lighting passes.
  int GetDrawStamp() const { return drawStamp; }
  void SetDrawStamp(int stamp) { drawStamp = stamp; }
  int GetLightStamp() const { return lightStamp; }
  void SetLightStamp(int stamp) { lightStamp = stamp; }

  void Select(bool showProperties);
  void Deselect(bool showProperties);
  void RegisterWithGroupManager();
  // Folds a pending group rotation about the pivot into position and rotation (Ungroup calls
  // it for the group's direct members, the rotate tool for every member it takes). The drawn
  // data is left as it is: the folded pose draws the same. A kind that does not draw its group
  // rotation keeps its pose instead, so that nothing the user sees changes.
  virtual void BakeGroupTransform();
  // A selecting pick marks every object whose bounding sphere its ray meets, and a marked kind
  // may choose a part of itself under the ray (a brush: the polygon under the cursor). Only
  // the object the click then selects adopts its choice, and only while it is selected: the
  // controller calls AdoptPick on it after the selection. Deselect calls DropPick. The base
  // chooses nothing.
  virtual void AdoptPick() {}
  virtual void DropPick() {}

  // The callback of every panel row of a scene object: hands the edit to the object.
  static void OnPanelMessage(const char* text, int zero, int row, void* object);

  // One-sided ray-triangle test (triangles seen from behind never hit; hits behind the
  // origin count).
  static bool IntersectTriangle(const Vector3& origin, const Vector3& dir, Vector3 a, Vector3 b, Vector3 c,
                                Vector3* hit);
  static bool TestTriangle(const Vector3& origin, const Vector3& dir, Vector3 a, Vector3 b, Vector3 c);
  // Both sides; *t receives the ray parameter of the hit.
  static bool IntersectTriangleTwoSided(const Vector3& origin, const Vector3& dir, Vector3 a, Vector3 b,
                                        Vector3 c, Vector3* hit, double* t);

  // The program-wide counter that numbers new objects ("Object%d").
  static int objectCounter;

  // Told of every object's destruction, so that holders of object pointers outside the scene
  // (the map compiler's tables) forget it at once. Called from ~BaseObject: only the pointer
  // value may be used.
  class DestroyObserver {
   public:
    virtual void ObjectDestroyed(BaseObject* object) = 0;

   protected:
    ~DestroyObserver() = default;
  };
  static void AddDestroyObserver(DestroyObserver* observer);
  static void RemoveDestroyObserver(DestroyObserver* observer);

 protected:
  // The pose as one matrix (row vectors, left factor first): scale, the object's own turn,
  // then the pending group turn about the pivot, then the move to `position`.
  Matrix PoseMatrix() const;
  // The position and rotation with the pending group turn folded in, as BakeGroupTransform
  // folds it: the pose they give draws the object where PoseMatrix draws it. Without a pending
  // turn they are the object's own, bit for bit.
  void BakedPose(Vector3* bakedPosition, Vector3* bakedRotation) const;
  // The common body, with the given rotation and position in place of the object's own.
  void SaveBody(RecordWriter& out, const Vector3& savedRotation, const Vector3& savedPosition) const;
  // Copies at most 99 characters of text into a 100-byte name field.
  static void CopyName(char* field, const char* text);
  // Opens the panel with the name row: "Name of Group" showing the name of the object's
  // top-level group when it belongs to one, else "Name of Object" showing its own name.
  // Returns the row; *isGroupName tells which of the two it shows.
  int ShowNameRow(bool* isGroupName);
  // An edit of the name row: renames the group or the object.
  void ApplyNameEdit(const char* text, bool isGroupName);
  // A panel row of this object (callback OnPanelMessage, the size of every object row).
  int AddPanelRow(int kind, const char* text);

  int32_t renderBucket = 0;
  int32_t drawStamp = 0;
  int32_t lightStamp = 0;
  bool indexed = true;
  bool bspObject = false;
  bool sceneObject = true;
  char name[kNameSize] = {};
  char typeName[kNameSize] = {};
  bool pickMark = false;
  int32_t bspIndex = -1;
  Sphere bounds;
  AABB box;
  Vector3 rotation{0, 0, 0};
  Vector3 position{0, 0, 0};
  Vector3 scale{1, 1, 1};
  bool selected = false;
  bool inOctTree = false;
  Vector3 centreOffset{0, 0, 0};
  Vector3 pivot{0, 0, 0};
  Vector3 groupRotation{0, 0, 0};
  bool undoable = true;
  int32_t groupEntry = -1;
};
