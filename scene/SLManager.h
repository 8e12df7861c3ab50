#pragma once
#include <cstdint>
#include <string>

// Saves the editable scene to a .map file and loads it back: every scene object as a record,
// then the group table and the texture table.
class SLManager {
 public:
  static constexpr uint16_t kFileTag = 1;
  static constexpr uint32_t kVersionBits = 0x3C23D70A;  // f32 0.01
  static constexpr uint16_t kGroupSection = 3;
  static constexpr uint16_t kTextureSection = 5;

  virtual ~SLManager();

  // Writes the scene; the old file stays as it was unless the whole new one is written.
  void Save(const char* path);
  // Replaces the scene, its selection and its undo ring with the file's. A file that is not a
  // scene file of this version, or whose object records do not read whole, changes nothing and
  // is reported in one message. Whole object records whose group section is lost (missing,
  // cut, of another type or damaged) load ungrouped, each object with an entry of its own,
  // and the texture section is not read; a lost texture section keeps the objects and their
  // groups. Either way the texture table keeps the textures it had, and the loss is reported
  // in one message.
  void Load(const char* path);

  // The bytes Save writes.
  std::string SceneBytes();

 private:
  static bool ReadFile(const char* path, std::string* bytes);
  static bool HeadIsRight(const std::string& bytes);
  static void ClearScene();
  // Gives every object an entry of its own after the table was read, and frees the entries
  // that no object claims.
  static void CheckEntries();
};

extern SLManager theSLManager;
