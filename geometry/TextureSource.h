#pragma once

namespace gfx {
class Texture;
}

// Where models register the texture files their meshes name and fetch the textures to draw
// with. The editor's texture table and the simulator's implement it; the one in use installs
// itself, so models never depend on a particular table.
class TextureSource {
 public:
  virtual ~TextureSource() = default;

  // The id of the texture with this file name, registering it first when the name is new.
  virtual int AddTexture(const char* path) = 0;
  // The texture of an id, or nullptr.
  virtual gfx::Texture* GetTexture(int id) = 0;

  // The installed source, or nullptr when there is none (models then draw untextured).
  static TextureSource* Get();
  static void Install(TextureSource* source);
  // Uninstalls `source` when it is the installed one.
  static void Uninstall(TextureSource* source);
};
