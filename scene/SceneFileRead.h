#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/RecordCursor.h"
#include "scene/GroupTable.h"

class BaseObject;

// A scene file read whole into a scene of its own before anything of the open scene changes:
// its objects (in file order, in no octree yet), its group table and its texture section.
// Damage up to the closing tag of the object records stops the read and says what is wrong;
// the objects it read go with it. Past the tag the objects are whole: a group section that
// does not hold a whole table (missing, cut, of another type, or not reading as a table to
// its length) is lost and the read ends there; a texture section that is not whole is lost
// likewise, the groups kept. Only a read whose object records are whole enters the scene.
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

  // Empty when the object records read whole; otherwise what is wrong with them.
  const std::string& Problem() const { return problem; }
  // The section after the objects that could not be read, when one could not; the group
  // section's loss leaves the texture section unread.
  bool GroupsLost() const { return groupsLost; }
  bool TexturesLost() const { return texturesLost; }
  // Into the emptied scene: the objects into the octree in file order (each waypoint into its
  // table), then the group table (when lost, each object an ungrouped entry of its own, in
  // file order), then the texture section into the texture table (when lost or unread, the
  // table keeps the textures it had; model objects add theirs as on any load).
  void Enter();

 private:
  struct Read {
    BaseObject* object;
    uint16_t type;
  };

  // A new object of the kind a record type names, or null for other types.
  static BaseObject* NewObjectFor(uint16_t type);
  // The next record; on failure the problem says where the file ends or which length is wrong
  // (`what` names the record: "record 3").
  bool NextRecord(RecordCursor& cursor, RecordCursor::Record* record, const std::string& what);
  // The object records up to the closing tag.
  bool ReadObjects(RecordCursor& cursor);
  bool ReadObject(int number, const RecordCursor::Record& record);
  // The sections after the closing tag; false when the section is lost.
  bool ReadGroups(RecordCursor& cursor);
  bool ReadTextures(RecordCursor& cursor);
  bool Fail(const std::string& what);

  const std::string& file;
  std::vector<Read> objects;
  GroupTable groups;
  RecordCursor::Record textures;
  std::string problem;
  bool groupsLost = false;
  bool texturesLost = false;
};
