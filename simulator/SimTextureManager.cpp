/*
 * Builds the simulator's texture table on the editor's TextureManager. Textures load from their
 * slot paths, map texture ids are translated by name, and every folder scan reloads the light maps
 * from one file. ReadSection must run before MapTextureId can return anything but 0.
 */
#include "simulator/SimTextureManager.h"

#include <cstring>

#include "geometry/FileBytes.h"
#include "geometry/RecordReader.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "platform/gfxutil/TextureFromFile.h"
#include "platform/sys/File.h"
#include "platform/sys/MessageBox.h"

SimTextureManager* theSimTextureManager = nullptr;

namespace {

constexpr size_t kLightmapRowBytes = 4 * TextureManager::kLightmapSize;
// Each record is a 6-byte head, then kLightmapSize rows of 4 bytes per texel.
constexpr size_t kLightmapRecordBytes = 6 + kLightmapRowBytes * TextureManager::kLightmapSize;
constexpr const char* kCannotLoad = "Can't load light map textures";

}  // namespace

SimTextureManager::SimTextureManager() : TextureManager(kListId) { theSimTextureManager = this; }

SimTextureManager::~SimTextureManager() {
  // Clears the global only while it still points here, so a newer manager stays registered.
  if (theSimTextureManager == this) theSimTextureManager = nullptr;
}

void SimTextureManager::CreateTexture(int slot) {
  // Releasing first means a missing device or empty path leaves the slot without a texture.
  ReleaseSlot(slot);
  TextureSlot& entry = SlotAt(slot);
  if (!GetDevice() || entry.path[0] == '\0') return;
  if (gfx::Failed(gfxutil::CreateTextureFromFileEx(GetDevice(), entry.path, gfxutil::kDefault, gfxutil::kDefault, 1, 0,
                                                   gfx::FMT_R5G6B5, gfx::POOL_MANAGED, gfxutil::FILTER_LINEAR,
                                                   gfxutil::FILTER_LINEAR, 0, nullptr, nullptr, &entry.texture))) {
    // On failure the slot holds nullptr rather than whatever the call left behind.
    entry.texture = nullptr;
  }
}

void SimTextureManager::ScanFolder() {
  TextureManager::ScanFolder();
  LoadLightmaps();
}

void SimTextureManager::ReadSection(char** cursor, int* size, const char* end) {
  RecordReader reader(*cursor, size_t(end - *cursor));
  const uint32_t count = reader.U32();
  // Element 0 is a placeholder, so each name's index equals its map id, which starts at 1.
  std::vector<std::string> names(1);
  for (uint32_t id = 1; id < count && reader.Ok() && id < uint32_t(kTextureSlots); ++id) {
    // Each entry's leading number is read and ignored.
    reader.U32();
    char name[TextureSlot::kNameSize];
    char path[TextureSlot::kPathSize];
    reader.CString(name, sizeof name);
    reader.CString(path, sizeof path);
    if (reader.Ok()) names.emplace_back(name);
  }
  ScanFolder();
  mapIds_.assign(names.size(), 0);
  for (size_t id = 1; id < names.size(); ++id) {
    const int found = names[id].empty() ? -1 : FindByName(names[id].c_str());
    // A name this table lacks (FindByName not above 0) maps to 0, untextured.
    mapIds_[id] = found > 0 ? found : 0;
  }
}

int SimTextureManager::MapTextureId(int mapId) const {
  return mapId > 0 && size_t(mapId) < mapIds_.size() ? mapIds_[size_t(mapId)] : 0;
}

std::string SimTextureManager::LightmapReadPath() const { return kLightmapFile; }

void SimTextureManager::LoadLightmaps() {
  sys::File* file = sys::fopen(LightmapReadPath(), "rb");
  if (!file) {
    sys::MessageBox(kCannotLoad);
    return;
  }
  ReleaseLightmaps();
  const std::vector<uint8_t> bytes = FileBytes::ReadAll(file);
  sys::fclose(file);
  // The count is a little-endian 16-bit value. A file under 2 bytes gives 1, which fails the size
  // check below and shows the message.
  const size_t count = bytes.size() >= 2 ? size_t(bytes[0] | bytes[1] << 8) : 1;
  size_t offset = 2;
  for (size_t i = 0; i < count; ++i, offset += kLightmapRecordBytes) {
    if (bytes.size() < offset + kLightmapRecordBytes) {
      sys::MessageBox(kCannotLoad);
      return;
    }
    const int index = GetDevice() ? CreateLightmap() : -1;
    gfx::Texture* texture = index >= 0 ? GetLightmapTexture(index) : nullptr;
    gfx::LockedRect locked;
    // A record with no device or a failed lock is skipped, but the offset still advances past it.
    if (!texture || gfx::Failed(texture->LockRect(0, &locked, nullptr, gfx::LOCK_NOSYSLOCK))) continue;
    const uint8_t* texels = &bytes[offset + 6];
    for (uint32_t row = 0; row < kLightmapSize; ++row) {
      // Copied row by row because the lock's pitch may exceed 4 * kLightmapSize bytes.
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * uint32_t(locked.Pitch), texels + row * kLightmapRowBytes,
                  kLightmapRowBytes);
    }
    texture->UnlockRect(0);
  }
}
