#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/TextureSource.h"

namespace gfx {
class Device;
class Direct3D;
class SwapChain;
class Texture;
class VertexBuffer;
}  // namespace gfx
namespace ui {
class Wnd;
}
class TexturePreview;

// One slot of the texture table: a texture (or none) with its file name and full path.
struct TextureSlot {
  static constexpr size_t kNameSize = 200;
  static constexpr size_t kPathSize = 300;

  gfx::Texture* texture = nullptr;
  char name[kNameSize] = {};
  char path[kPathSize] = {};
};

// The editor's textures: up to 99 image textures addressed by their slot index (the
// texture id, 0 meaning none) and up to 100 light maps of 16 x 16 texels, with the texture
// section of the scene and compiled-map files and the light-map file "LMTextures.tex".
// Its popup "Texture Preview" lists the names, previews the selected texture and brings
// image files into the table and the textures folder.
class TextureManager : public TextureSource {
 public:
  static constexpr int kTextureSlots = 100;  // ids 0 .. 99; slot 0 stays empty
  static constexpr int kMaxLightmaps = 100;  // in slots 100 .. 199
  static constexpr int kDialogLimit = 99;    // the Load Texture dialog fills ids up to 98
  static constexpr uint32_t kLightmapSize = 16;
  static constexpr const char* kTexturesFolder = "c:\\Pelloq\\Dravik\\textures";
  static constexpr const char* kLightmapFile = "c:\\Pelloq\\Dravik\\textures\\LMTextures.tex";
  // The most bytes WriteSection appends.
  static constexpr size_t kMaxSectionSize =
      10 + (kTextureSlots - 1) * (4 + TextureSlot::kNameSize + TextureSlot::kPathSize);

  TextureManager();
  ~TextureManager() override;
  TextureManager(const TextureManager&) = delete;
  TextureManager& operator=(const TextureManager&) = delete;

  // Keeps the device, creates the popup with its list, preview and button, and scans the
  // textures folder. A preview that cannot be made leaves the rest working.
  void Create(ui::Wnd* parent, gfx::Device* device, gfx::Direct3D* d3d);
  // Everything made on the device goes before the device does: the table's textures and
  // light maps, the preview's quad and swap chain, and the popup. The table is then as before
  // Create: empty, hidden and without a device.
  void Release();
  // Keeps the device for the table alone (no popup).
  void SetDevice(gfx::Device* device) { device_ = device; }
  gfx::Device* GetDevice() const { return device_; }

  void Show(bool show);
  bool IsVisible() const { return visible_; }
  TexturePreview* GetPreview() const { return preview_.get(); }

  int AddTexture(const char* path) override;
  gfx::Texture* GetTexture(int id) override;
  int GetSelected() const { return selected_; }
  void SetSelected(int id);
  // The slot whose file name equals the part of path after its last backslash, or -1.
  int FindByName(const char* path) const;
  // Loads the slot's image; an image that cannot be loaded leaves the slot without texture.
  virtual void CreateTexture(int slot);
  // Adds the images of the textures folder that the table does not know yet.
  virtual void ScanFolder();
  void ReleaseAll();
  // Draws the selected texture into the preview pane.
  void RenderPreview();
  // The "Load Texture" button: an open-file dialog, then the chosen image into the table.
  void OnLoadTexture();
  // Brings a chosen image file into the table (the dialog's work after its answer).
  void LoadChosenFile(const std::string& path);

  // The .j tokenizer's rules without its keywords.
  static bool NextToken(char** cursor, char* text, int* type);

  // Light maps.
  int CreateLightmap();
  bool GetLightmap(int index, gfx::Texture** texture, int* width, int* height);
  gfx::Texture* GetLightmapTexture(int index);
  // Releases every light map, the kept ones too.
  void ReleaseLightmaps();
  // Keeps the light maps made so far: ReleaseUnkeptLightmaps leaves them, so the light maps
  // made after it follow them and never take their indices. A compile keeps its faces' maps.
  void KeepLightmaps() { keptLightmaps_ = lightmapCount_; }
  // Releases the light maps made after the kept ones.
  void ReleaseUnkeptLightmaps();
  int GetKeptLightmapCount() const { return keptLightmaps_; }
  void SaveLightmaps();
  virtual void LoadLightmaps();
  int GetLightmapCount() const { return lightmapCount_; }

  // The texture section (record type 5).
  void WriteSection(char** cursor, int* size);
  // The texture section of `table`, or of an empty table when there is none, so that every
  // file that carries a texture section has one.
  static std::string SectionOf(TextureManager* table);
  // Reads the section after its 6-byte head, up to end at the most.
  virtual void ReadSection(char** cursor, int* size, const char* end);
  // Whether a section body (after its head) is exactly what WriteSection writes: a count of 1
  // to 100, then every entry whole, with ids 1, 2, ... in order and names and paths that fit
  // their slots, and nothing after them.
  static bool IsWholeSection(const char* body, size_t size);

  int GetTextureCount() const { return textureCount_; }
  const TextureSlot& GetSlot(int slot) const { return slots_[slot]; }
  // The texture names as the list shows them: row r is texture id r + 1.
  const std::vector<std::string>& GetRows() const { return rows_; }

 protected:
  // A table whose popup list has another control id.
  explicit TextureManager(int listId);
  // The path the light-map reader opens.
  virtual std::string LightmapReadPath() const;
  // A slot for a table that loads its images its own way.
  TextureSlot& SlotAt(int slot) { return slots_[slot]; }
  void ReleaseSlot(int slot);

 private:
  bool StoreSlot(int slot, const std::string& name, const std::string& path);
  void AppendRow(const std::string& name);
  void ClearRows();
  void CopyIntoFolder(int id, const std::string& path);
  // Releases the slot's texture and empties its name and path.
  void ForgetSlot(int slot);
  bool LoadLightmapRecords(const std::vector<uint8_t>& bytes);
  // Releases light maps first and after; first becomes the count.
  void ReleaseLightmapsFrom(int first);
  bool CreatePreviewQuad();

  int listId_;
  std::unique_ptr<TexturePreview> preview_;
  bool visible_ = false;
  bool created_ = false;
  gfx::SwapChain* swapChain_ = nullptr;
  gfx::VertexBuffer* previewVB_ = nullptr;
  gfx::Direct3D* d3d_ = nullptr;

  gfx::Device* device_ = nullptr;
  TextureSlot slots_[kTextureSlots + kMaxLightmaps];
  int lightmapCount_ = 0;
  int keptLightmaps_ = 0;  // never more than lightmapCount_
  int textureCount_ = 1;
  int selected_ = 0;
  std::vector<std::string> rows_;
};

// The editor's texture table.
extern TextureManager* theTextureManager;
