#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/RecordCursor.h"
#include "scene/GroupTable.h"

class BaseObject;

// A scene file read whole into a scene of its own before anything of the open scene changes:
// its objects (in file order, in no octree yet), its group table and its texture section.
// The read stops at the first damage and says what is wrong; the objects it read go with it.
// Only a clean read enters the scene.
class SceneFileRead {
 public:
  // bytes: the whole file, whose tag and version have been checked; they must outlive the
  // read.
  explicit SceneFileRead(const std::string& bytes);
  ~SceneFileRead();
  SceneFileRead(const SceneFileRead&) = delete;
  SceneFileRead& operator=(const SceneFileRead&) = delete;

  // Whether records of the type hold scene objects.
  static bool IsObjectType(uint16_t type);

  // Empty when the file read cleanly; otherwise what is wrong with it.
  const std::string& Problem() const { return problem; }
  // Into the emptied scene: the objects into the octree in file order (each waypoint into its
  // table), then the group table, then the texture section into the texture table.
  void Enter();

 private:
  struct Read {
    BaseObject* object;
    uint16_t type;
  };

  // A new object of the kind a record type names, or null for other types.
  static BaseObject* NewObjectFor(uint16_t type);
  // The next record; on failure the problem says where the file ends or which length is wrong
  // (`what` names the record: "record 3", "its group table").
  bool NextRecord(RecordCursor& cursor, RecordCursor::Record* record, const std::string& what);
  // The object records up to the closing tag.
  bool ReadObjects(RecordCursor& cursor);
  bool ReadObject(int number, const RecordCursor::Record& record);
  bool ReadGroups(RecordCursor& cursor);
  bool ReadTextures(RecordCursor& cursor);
  bool Fail(const std::string& what);

  const std::string& file;
  std::vector<Read> objects;
  GroupTable groups;
  RecordCursor::Record textures;
  std::string problem;
};
