#pragma once
#include <string>
#include <vector>

#include "geometry/TextureManager.h"

// The simulator's texture and light-map table: the editor's table with its images in the
// managed pool and filtered linearly, light maps read from "LMTextures.tex" after every scan
// of the textures folder, and no writers. The texture ids stored in a compiled map are the
// editor's; the map's texture section names them, so they are translated into this table's
// ids by name.
class SimTextureManager : public TextureManager {
 public:
  static constexpr int kListId = 120;

  SimTextureManager();
  ~SimTextureManager() override;

  void CreateTexture(int slot) override;
  // The folder scan, then the light maps.
  void ScanFolder() override;
  // Learns which texture names the map's ids stand for, then scans the folder (which
  // reloads the light maps). The cursor and size are left as they are.
  void ReadSection(char** cursor, int* size, const char* end) override;
  // Reads every whole light-map record (16 x 16 texels, its head not consulted); a file
  // that promises more records than it holds keeps those before the first incomplete one
  // and says so.
  void LoadLightmaps() override;
  // This table's id for a texture id of the last map read; 0 (untextured) for an id that
  // the map's texture section does not name or that this table does not hold.
  int MapTextureId(int mapId) const;

 protected:
  std::string LightmapReadPath() const override;

 private:
  std::vector<int> mapIds_;
};

// The simulator's texture table, or nullptr before it exists.
extern SimTextureManager* theSimTextureManager;
