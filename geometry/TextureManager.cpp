/*
 * Keeps a table of textures loaded from image files, a set of light map textures stored after
 * them, and a popup that lists the textures and previews the selected one. GetTexture answers only
 * ids from 1 up to textureCount_, so 0 stands for no texture. The light maps occupy the slots from
 * kTextureSlots on. Create records the device, builds the popup, its swap chain and its quad, and
 * then ScanFolder fills the table from the textures folder. The table is written and read as a
 * section of a binary file: type, length, count, then id, name and path per texture. Light maps
 * are saved to, and loaded from, a separate file of raw records.
 */
#include "geometry/TextureManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "geometry/FileBytes.h"
#include "geometry/FrameStates.h"
#include "geometry/ScreenVertex.h"
#include "geometry/TextTokenizer.h"
#include "geometry/TexturePreview.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/SwapChain.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/gfxutil/TextureFromFile.h"
#include "platform/sys/Assert.h"
#include "platform/sys/File.h"
#include "platform/sys/FindFile.h"
#include "platform/sys/MessageBox.h"
#include "platform/sys/Paths.h"
#include "platform/ui/FileDialog.h"

// Set by each constructor and cleared by the destructor of the manager it points at, so a later
// manager replaces an earlier one.
TextureManager* theTextureManager = nullptr;

namespace {

// The type tag that starts the texture section.
constexpr uint16_t kSectionType = 5;
constexpr size_t kLightmapTexels = TextureManager::kLightmapSize * TextureManager::kLightmapSize;
// One light map record: index, width and height as 16-bit values, then 4 bytes per texel.
constexpr size_t kLightmapRecordSize = 6 + 4 * kLightmapTexels;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The part after the last backslash, or the whole text.
std::string FileName(const std::string& path) {
  // Only backslashes count as separators; a path written with forward slashes is treated as one
  // whole file name.
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part before the last backslash, or nothing.
std::string Directory(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The extension from the last '.', looked for down to the second character, lower-cased.
std::string Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  // dot == 0 covers a name such as ".bmp", which has nothing before the dot and so has no
  // extension. For example, "Wall.BMP" gives ".bmp".
  return dot == std::string::npos || dot == 0 ? std::string() : Lower(name.substr(dot));
}

bool IsImageName(const std::string& name) {
  const std::string extension = Extension(name);
  return extension == ".bmp" || extension == ".jpg" || extension == ".gif";
}

std::string InTexturesFolder(const std::string& name) {
  return std::string(TextureManager::kTexturesFolder) + "\\" + name;
}

// Little-endian, low byte first, whatever the host order; PutU32 writes the low half first.
void PutU16(char** cursor, uint16_t value) {
  (*cursor)[0] = static_cast<char>(value & 0xFF);
  (*cursor)[1] = static_cast<char>(value >> 8);
  *cursor += 2;
}

void PutU32(char** cursor, uint32_t value) {
  PutU16(cursor, static_cast<uint16_t>(value & 0xFFFF));
  PutU16(cursor, static_cast<uint16_t>(value >> 16));
}

// The terminator is copied too, so readers find the end with a NUL search.
void PutString(char** cursor, const char* text) {
  const size_t length = std::strlen(text) + 1;
  std::memcpy(*cursor, text, length);
  *cursor += length;
}

uint32_t GetU32(const uint8_t* bytes) {
  // The top byte is widened before the shift, so a value of 0x80 or more does not land in the sign
  // bit of an int.
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint16_t GetU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

// A NUL-terminated string inside [*cursor, end); false when it has no NUL there. A string
// longer than maxLength characters is passed over and *fits cleared.
bool ReadString(const char** cursor, const char* end, size_t maxLength, std::string* text, bool* fits) {
  // The search never goes past end, so a string with no NUL before end is not taken.
  const char* nul = static_cast<const char*>(std::memchr(*cursor, '\0', end - *cursor));
  if (!nul) return false;
  // An overlong string still moves the cursor past its NUL, so the fields after it can be read.
  if (static_cast<size_t>(nul - *cursor) > maxLength) {
    *fits = false;
  } else {
    text->assign(*cursor, static_cast<size_t>(nul - *cursor));
  }
  *cursor = nul + 1;
  return true;
}

}  // namespace

TextureManager::TextureManager() : TextureManager(TexturePreview::kListId) {}

TextureManager::TextureManager(int listId) : listId_(listId) {
  // From here on, other code reaches this table through theTextureManager and TextureSource.
  theTextureManager = this;
  TextureSource::Install(this);
}

TextureManager::~TextureManager() {
  Release();
  TextureSource::Uninstall(this);
  // Cleared only while it still points here, so destroying an older manager does not drop a newer
  // one.
  if (theTextureManager == this) theTextureManager = nullptr;
}

void TextureManager::Release() {
  ReleaseAll();
  // ClearRows runs while preview_ still exists, so the list control is emptied as well.
  ClearRows();
  selected_ = 0;
  if (previewVB_) previewVB_->Release();
  previewVB_ = nullptr;
  if (swapChain_) swapChain_->Release();
  swapChain_ = nullptr;
  preview_.reset();
  visible_ = created_ = false;
  device_ = nullptr;
  d3d_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// The popup

// A second Create (the controller started again on a new device) replaces the preview's
// buffer and swap chain of the first.
void TextureManager::Create(ui::Wnd* parent, gfx::Device* device, gfx::Direct3D* d3d) {
  if (previewVB_) previewVB_->Release();
  previewVB_ = nullptr;
  if (swapChain_) swapChain_->Release();
  swapChain_ = nullptr;
  device_ = device;
  d3d_ = d3d;
  // The popup must exist before CreateControls and before the rows that ScanFolder appends.
  preview_ = std::make_unique<TexturePreview>(*this, listId_);
  // The swap chain and quad are made only when the popup was created and both device and d3d were
  // given; otherwise RenderPreview does nothing.
  if (preview_->CreatePopup(parent) && device_ && d3d_) {
    gfx::DisplayMode mode{};
    // The back buffer takes the desktop's format and the pane's size, so the preview is presented
    // one to one into the pane.
    d3d_->GetAdapterDisplayMode(gfx::ADAPTER_DEFAULT, &mode);
    gfx::PresentParameters parameters{};
    parameters.BackBufferWidth = TexturePreview::kPaneRect.Width();
    parameters.BackBufferHeight = TexturePreview::kPaneRect.Height();
    parameters.BackBufferFormat = mode.Format;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = gfx::SWAPEFFECT_DISCARD;
    parameters.DeviceWindow = &preview_->Pane();
    parameters.Windowed = true;
    if (gfx::Failed(device_->CreateAdditionalSwapChain(&parameters, &swapChain_))) swapChain_ = nullptr;
    // CreatePreviewQuad can fail after the buffer exists, when the lock fails; the buffer is then
    // released so RenderPreview never draws from it.
    if (!CreatePreviewQuad() && previewVB_) {
      previewVB_->Release();
      previewVB_ = nullptr;
    }
  }
  // Slot 0 is loaded from whatever path it holds; CreateTexture returns early on an empty path.
  CreateTexture(0);
  created_ = true;
  preview_->CreateControls();
  // ScanFolder also changes the current directory to the textures folder.
  ScanFolder();
}

// The pane-filling quad the selected texture is drawn on.
bool TextureManager::CreatePreviewQuad() {
  if (gfx::Failed(device_->CreateVertexBuffer(4 * sizeof(ScreenVertex), gfx::USAGE_WRITEONLY | gfx::USAGE_DYNAMIC,
                                              ScreenVertex::kFormat, gfx::POOL_DEFAULT, &previewVB_))) {
    previewVB_ = nullptr;
    sys::MessageBox("Failed preview texture Vertex Buffer");
    return false;
  }
  ScreenVertex* v = nullptr;
  if (gfx::Failed(previewVB_->Lock(0, 0, &v, 0))) {
    sys::MessageBox("failed lock of preview VB");
    return false;
  }
  const float w = static_cast<float>(TexturePreview::kPaneRect.Width());
  const float h = static_cast<float>(TexturePreview::kPaneRect.Height());
  // Four pretransformed corners for a triangle strip: right-top, right-bottom, left-top,
  // left-bottom. u and v span 0..1, so the texture fills the pane.
  v[0] = {w, 0, 0.5f, 1.0f, 0xFFFFFFFF, 1, 0};
  v[1] = {w, h, 0.5f, 1.0f, 0xFFFFFFFF, 1, 1};
  v[2] = {0, 0, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0};
  v[3] = {0, h, 0.5f, 1.0f, 0xFFFFFFFF, 0, 1};
  previewVB_->Unlock();
  return true;
}

void TextureManager::Show(bool show) {
  visible_ = show;
  // visible_ is recorded even with no popup, so RenderPreview follows it once the popup exists.
  if (!preview_) return;
  if (show) {
    preview_->ShowWindow(ui::SW_SHOWNORMAL);
    preview_->Pane().ShowWindow(ui::SW_SHOWNORMAL);
    preview_->List().SetFocus();
  } else {
    preview_->ShowWindow(ui::SW_HIDE);
  }
}

void TextureManager::RenderPreview() {
  if (!created_ || !visible_ || !swapChain_ || !previewVB_) return;
  gfx::Surface* backBuffer = nullptr;
  gfx::Surface* depth = nullptr;
  // The swap chain's back buffer becomes the render target, paired with the device's depth
  // surface. The references returned by the getters are released once the target is set.
  swapChain_->GetBackBuffer(0, gfx::BACKBUFFER_TYPE_MONO, &backBuffer);
  device_->GetDepthStencilSurface(&depth);
  if (gfx::Failed(device_->SetRenderTarget(backBuffer, depth))) sys::MessageBox("swap chained failed to load up");
  if (backBuffer) backBuffer->Release();
  if (depth) depth->Release();
  // Clears to light grey, with depth cleared to 1.
  device_->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFFC0C0C0, 1.0f, 0);
  if (gfx::Succeeded(device_->BeginScene())) {
    // Filtered as the views filter their textures, whatever the last draw on the device left.
    FrameStates::Set(device_);
    FrameStates::SetLinearFilters(device_);
    // GetTexture gives null for id 0 or an id out of range, and the quad is then drawn without a
    // texture.
    device_->SetTexture(0, GetTexture(selected_));
    device_->SetVertexShader(ScreenVertex::kFormat);
    device_->SetStreamSource(0, previewVB_, sizeof(ScreenVertex));
    device_->DrawPrimitive(gfx::PT_TRIANGLESTRIP, 0, 2);
    device_->EndScene();
  }
  // Presented even when BeginScene fails, which shows the cleared pane.
  swapChain_->Present(nullptr, nullptr, nullptr, nullptr);
}

void TextureManager::OnLoadTexture() {
  ui::FileDialog dialog(true, nullptr, nullptr, 0,
                        "BMP Files (*.bmp)|*.bmp|jpg (*.jpg)|*.jpg|Gif Files (*.gif)|*.gif |All Graphic "
                        "(*.jpg;*.bmp;*.gif)|*.jpg;*.bmp;*.gif||",
                        preview_.get());
  if (dialog.DoModal() != sys::IDOK) return;
  LoadChosenFile(dialog.GetPathName());
}

// ---------------------------------------------------------------------------------------
// The table

gfx::Texture* TextureManager::GetTexture(int id) {
  // Id 0, and ids at or past textureCount_, give null; the light maps are not reachable this way.
  return id > 0 && id < textureCount_ ? slots_[id].texture : nullptr;
}

void TextureManager::SetSelected(int id) { selected_ = id; }

int TextureManager::FindByName(const char* path) const {
  // Matching is by file name only and is case-sensitive. So "C:\a\wall.bmp" and
  // "textures\wall.bmp" name the same texture, while "Wall.bmp" does not.
  const std::string name = FileName(path);
  for (int slot = 0; slot < textureCount_; ++slot) {
    if (name == slots_[slot].name) return slot;
  }
  return -1;
}

void TextureManager::CreateTexture(int slot) {
  // Any earlier texture of the slot is released first, so a reload replaces it.
  ReleaseSlot(slot);
  if (!device_ || slots_[slot].path[0] == '\0') return;
  // Loads at the file's own size, with one level, as R5G6B5 in the default pool. On failure the
  // slot keeps its name and path but has no texture.
  if (gfx::Failed(gfxutil::CreateTextureFromFileEx(device_, slots_[slot].path, gfxutil::kDefault, gfxutil::kDefault, 1,
                                                   0, gfx::FMT_R5G6B5, gfx::POOL_DEFAULT, gfxutil::FILTER_POINT,
                                                   gfxutil::FILTER_LINEAR, 0, nullptr, nullptr,
                                                   &slots_[slot].texture))) {
    slots_[slot].texture = nullptr;
  }
}

void TextureManager::ReleaseSlot(int slot) {
  if (slots_[slot].texture) slots_[slot].texture->Release();
  slots_[slot].texture = nullptr;
}

void TextureManager::ForgetSlot(int slot) {
  ReleaseSlot(slot);
  // Name and path are emptied, so FindByName no longer matches the slot and CreateTexture skips
  // it.
  slots_[slot].name[0] = slots_[slot].path[0] = '\0';
}

// Names and paths that do not fit their fields are refused rather than cut.
bool TextureManager::StoreSlot(int slot, const std::string& name, const std::string& path) {
  // Both strings must fit together with their terminator, so a name of exactly kNameSize
  // characters is refused. On refusal the slot keeps what it had.
  if (name.size() >= TextureSlot::kNameSize || path.size() >= TextureSlot::kPathSize) return false;
  std::memcpy(slots_[slot].name, name.c_str(), name.size() + 1);
  std::memcpy(slots_[slot].path, path.c_str(), path.size() + 1);
  return true;
}

void TextureManager::AppendRow(const std::string& name) {
  rows_.push_back(name);
  // rows_ is kept even before the list control exists; the list item is inserted at the same index
  // as in rows_.
  if (preview_ && preview_->List().IsCreated()) preview_->List().InsertItem(static_cast<int>(rows_.size()) - 1, name);
}

void TextureManager::ClearRows() {
  rows_.clear();
  if (preview_ && preview_->List().IsCreated()) preview_->List().DeleteAllItems();
}

void TextureManager::ScanFolder() {
  sys::SetCurrentDirectory(kTexturesFolder);
  sys::FindData data;
  sys::FindHandle* handle = sys::FindFirstFile("*.*", &data);
  if (!handle) return;
  // The first entry (".") is never examined.
  while (textureCount_ < kTextureSlots && sys::FindNextFile(handle, &data)) {
    // Non-images and names already in the table are skipped, so a rescan after ReadSection adds
    // only new files.
    if (!IsImageName(data.fileName) || FindByName(data.fileName.c_str()) >= 0) continue;
    if (!StoreSlot(textureCount_, data.fileName, InTexturesFolder(data.fileName))) continue;
    CreateTexture(textureCount_);
    AppendRow(data.fileName);
    ++textureCount_;
  }
  sys::FindClose(handle);
}

// A known name returns its id without loading again. 0 means the table is full or the name or path
// does not fit.
int TextureManager::AddTexture(const char* path) {
  const int known = FindByName(path);
  if (known >= 0) return known;
  // AddTexture may fill every slot, while LoadChosenFile stops at kDialogLimit.
  if (textureCount_ >= kTextureSlots) return 0;
  const int id = textureCount_;
  const std::string name = FileName(path);
  if (!StoreSlot(id, name, path)) return 0;
  AppendRow(name);
  // The copy comes before CreateTexture, so the texture is read from the path the slot ends up
  // with.
  CopyIntoFolder(id, path);
  CreateTexture(id);
  ++textureCount_;
  return id;
}

void TextureManager::LoadChosenFile(const std::string& path) {
  if (FindByName(path.c_str()) >= 0) {
    sys::MessageBox("This file is already loaded");
    return;
  }
  if (textureCount_ >= kDialogLimit) {
    sys::MessageBox("Max textures reached");
    return;
  }
  const int id = textureCount_;
  const std::string name = FileName(path);
  if (!StoreSlot(id, name, path)) return;
  // Here the texture is loaded from the chosen file before the slot is pointed at its copy.
  CreateTexture(id);
  AppendRow(name);
  CopyIntoFolder(id, path);
  ++textureCount_;
}

// An image from another folder is copied into the textures folder (an existing file of the
// name is left alone) and the slot names the copy.
void TextureManager::CopyIntoFolder(int id, const std::string& path) {
  // A file already in the textures folder, with the directories compared case-insensitively, keeps
  // its own path.
  if (Lower(Directory(path)) == Lower(kTexturesFolder)) return;
  const std::string copy = InTexturesFolder(slots_[id].name);
  sys::CopyFile(path, copy, true);
  // StoreSlot refuses a copy path that is too long, and the slot then stays on the original path.
  StoreSlot(id, slots_[id].name, copy);
}

void TextureManager::ReleaseAll() {
  // Slot 0 is not cleared here.
  for (int slot = 1; slot < textureCount_; ++slot) ForgetSlot(slot);
  ReleaseLightmaps();
  textureCount_ = 1;
}

bool TextureManager::NextToken(char** cursor, char* text, int* type) {
  bool cut;
  // Keywords are off, so every word comes back as kTokenWord. A cut token is not reported, and the
  // result is always true.
  TextTokenizer::Next(cursor, text, type, false, &cut);
  return true;
}

// ---------------------------------------------------------------------------------------
// Light maps

int TextureManager::CreateLightmap() {
  // At most kMaxLightmaps light maps; returns -1 when full or when the create fails.
  if (lightmapCount_ >= kMaxLightmaps) return -1;
  gfx::Texture* texture = nullptr;
  if (!device_ || gfx::Failed(device_->CreateTexture(kLightmapSize, kLightmapSize, 1, 0, gfx::FMT_X8R8G8B8,
                                                     gfx::POOL_MANAGED, &texture))) {
    sys::MessageBox("Cannot create lightmap texture");
    return -1;
  }
  // Light map i sits at kTextureSlots + i, and indices are handed out in order.
  slots_[kTextureSlots + lightmapCount_].texture = texture;
  return lightmapCount_++;
}

bool TextureManager::GetLightmap(int index, gfx::Texture** texture, int* width, int* height) {
  if (index < 0 || index >= lightmapCount_) return false;
  *texture = slots_[kTextureSlots + index].texture;
  *width = *height = kLightmapSize;
  return true;
}

gfx::Texture* TextureManager::GetLightmapTexture(int index) {
  return index >= 0 && index < lightmapCount_ ? slots_[kTextureSlots + index].texture : nullptr;
}

void TextureManager::ReleaseLightmaps() {
  // keptLightmaps_ is reset, so a later ReleaseUnkeptLightmaps keeps none.
  keptLightmaps_ = 0;
  ReleaseLightmapsFrom(0);
}

void TextureManager::ReleaseUnkeptLightmaps() { ReleaseLightmapsFrom(keptLightmaps_); }

// Every slot from first to kMaxLightmaps is released, not just those below lightmapCount_. The
// next CreateLightmap then reuses index first.
void TextureManager::ReleaseLightmapsFrom(int first) {
  for (int i = first; i < kMaxLightmaps; ++i) ReleaseSlot(kTextureSlots + i);
  lightmapCount_ = first;
}

void TextureManager::SaveLightmaps() {
  std::vector<uint8_t> bytes;
  const auto put16 = [&bytes](uint16_t v) {
    bytes.push_back(v & 0xFF);
    bytes.push_back(v >> 8);
  };
  // Layout: the count, then for each map its index, width and height, followed by its texel rows
  // packed without pitch.
  put16(static_cast<uint16_t>(lightmapCount_));
  for (int i = 0; i < lightmapCount_; ++i) {
    put16(static_cast<uint16_t>(i));
    put16(kLightmapSize);
    put16(kLightmapSize);
    // A light map that cannot be read is written as zeros, so the records stay in step.
    const size_t start = bytes.size();
    bytes.resize(start + 4 * kLightmapTexels, 0);
    gfx::Texture* texture = slots_[kTextureSlots + i].texture;
    gfx::LockedRect locked;
    if (texture && gfx::Succeeded(texture->LockRect(0, &locked, nullptr, gfx::LOCK_NOSYSLOCK))) {
      for (uint32_t row = 0; row < kLightmapSize; ++row) {
        // Rows are copied one at a time because the lock's Pitch can be wider than a row's 4 *
        // kLightmapSize bytes.
        std::memcpy(&bytes[start + row * 4 * kLightmapSize], static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch,
                    4 * kLightmapSize);
      }
      texture->UnlockRect(0);
    }
  }
  sys::File* file = sys::fopen(kLightmapFile, "wb");
  if (!file) {
    sys::MessageBox("Can't save light map textures");
    return;
  }
  // A short write and a failed close are both reported.
  const bool written = sys::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (sys::fclose(file) != 0 || !written) sys::MessageBox("Can't save light map textures");
}

std::string TextureManager::LightmapReadPath() const { return "LMTextures.tex"; }

void TextureManager::LoadLightmaps() {
  sys::File* file = sys::fopen(LightmapReadPath(), "rb");
  if (!file) {
    sys::MessageBox("Can't load light map textures");
    return;
  }
  // The old light maps are dropped only once the file has opened, so a missing file leaves them in
  // place.
  ReleaseLightmaps();
  const std::vector<uint8_t> bytes = FileBytes::ReadAll(file);
  sys::fclose(file);
  if (!LoadLightmapRecords(bytes)) sys::MessageBox("Can't load light map textures");
}

// Reads the records into new light maps; false at the first record that is missing, cut
// short or not 16 x 16, or past the hundredth (the maps read before it are kept).
bool TextureManager::LoadLightmapRecords(const std::vector<uint8_t>& bytes) {
  // There must be at least the two bytes of the count.
  if (bytes.size() < 2) return false;
  const int count = GetU16(bytes.data());
  size_t offset = 2;
  for (int i = 0; i < count; ++i) {
    // The subtraction cannot wrap, because offset only grows by records checked here. For example,
    // one map needs 2 + 6 + 4 * kLightmapTexels bytes.
    if (i >= kMaxLightmaps || bytes.size() - offset < kLightmapRecordSize) return false;
    const uint8_t* record = &bytes[offset];
    // The index field is checked only by assertion.
    SYS_ASSERT(GetU16(record) == i);
    if (GetU16(record + 2) != kLightmapSize || GetU16(record + 4) != kLightmapSize) return false;
    // The offset moves past the record before the texture is made. So a record whose texture
    // cannot be created or locked is skipped, and the next record stays in step.
    offset += kLightmapRecordSize;
    const int index = CreateLightmap();
    if (index < 0) continue;
    gfx::Texture* texture = slots_[kTextureSlots + index].texture;
    gfx::LockedRect locked;
    if (gfx::Failed(texture->LockRect(0, &locked, nullptr, gfx::LOCK_NOSYSLOCK))) continue;
    for (uint32_t row = 0; row < kLightmapSize; ++row) {
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, record + 6 + row * 4 * kLightmapSize,
                  4 * kLightmapSize);
    }
    texture->UnlockRect(0);
  }
  // Holds only when every texture was created.
  SYS_ASSERT(lightmapCount_ == count);
  return true;
}

// ---------------------------------------------------------------------------------------
// The texture section

void TextureManager::WriteSection(char** cursor, int* size) {
  // Writes the type, a length placeholder and the count, then one record per texture from id 1,
  // and patches the length once it is known.
  char* start = *cursor;
  PutU16(cursor, kSectionType);
  char* lengthField = *cursor;
  PutU32(cursor, 0);
  // The count includes slot 0, so n textures give n + 1 and ids 1..n follow.
  PutU32(cursor, static_cast<uint32_t>(textureCount_));
  for (int id = 1; id < textureCount_; ++id) {
    PutU32(cursor, static_cast<uint32_t>(id));
    PutString(cursor, slots_[id].name);
    PutString(cursor, slots_[id].path);
  }
  // The length counts from the type field, so an empty table gives 2 + 4 + 4 = 10 bytes.
  const int length = static_cast<int>(*cursor - start);
  *size += length;
  // lengthField is a separate copy of the placeholder's position, so patching it leaves the
  // caller's cursor at the end.
  PutU32(&lengthField, static_cast<uint32_t>(length));
}

std::string TextureManager::SectionOf(TextureManager* table) {
  static constexpr char kEmptySection[] = {kSectionType, 0, 10, 0, 0, 0, 1, 0, 0, 0};
  // With no table, a fixed section for an empty table is returned.
  if (!table) return std::string(kEmptySection, sizeof kEmptySection);
  // Written into a kMaxSectionSize buffer, then cut to the written size.
  std::string section(kMaxSectionSize, '\0');
  char* cursor = section.data();
  int size = 0;
  table->WriteSection(&cursor, &size);
  section.resize(static_cast<size_t>(size));
  return section;
}

// Checks a section body, after type and length, without touching the table. The count must be in
// 1..kTextureSlots, ids must run in order from 1, both strings must be terminated and fit their
// fields, and no bytes may be left over.
bool TextureManager::IsWholeSection(const char* body, size_t size) {
  const char* p = body;
  const char* end = body + size;
  if (size < 4) return false;
  const uint32_t count = GetU32(reinterpret_cast<const uint8_t*>(p));
  if (count < 1 || count > kTextureSlots) return false;
  p += 4;
  for (uint32_t id = 1; id < count; ++id) {
    if (end - p < 4 || GetU32(reinterpret_cast<const uint8_t*>(p)) != id) return false;
    p += 4;
    std::string name, path;
    bool fits = true;
    if (!ReadString(&p, end, TextureSlot::kNameSize - 1, &name, &fits) ||
        !ReadString(&p, end, TextureSlot::kPathSize - 1, &path, &fits) || !fits)
      return false;
  }
  return p == end;
}

void TextureManager::ReadSection(char** cursor, int* size, const char* end) {
  struct Entry {
    std::string name, path;
  };
  // Read what the section holds first: a damaged or short section ends at its last whole
  // entry, and the table then takes the entries that were read. An entry whose name or path
  // does not fit its field keeps its id as an empty slot, so the ids after it stay right.
  const char* p = *cursor;
  std::vector<Entry> entries;
  if (end - p >= 4) {
    // The count is clamped instead of refused: 0 reads as 1, meaning no entries, and a count above
    // kTextureSlots reads as kTextureSlots.
    const uint32_t count = std::clamp<uint32_t>(GetU32(reinterpret_cast<const uint8_t*>(p)), 1, kTextureSlots);
    p += 4;
    for (uint32_t i = 1; i < count; ++i) {
      // p moves only after a whole entry is read, so a cut entry is not consumed and *size covers
      // only whole entries.
      if (end - p < 4) break;
      const uint32_t id = GetU32(reinterpret_cast<const uint8_t*>(p));
      // The id is asserted but not used; entries take their ids from their order.
      SYS_ASSERT(id == i);
      const char* q = p + 4;
      Entry entry;
      bool fits = true;
      if (!ReadString(&q, end, TextureSlot::kNameSize - 1, &entry.name, &fits) ||
          !ReadString(&q, end, TextureSlot::kPathSize - 1, &entry.path, &fits)) {
        break;
      }
      p = q;
      entries.push_back(fits ? std::move(entry) : Entry());
    }
  } else {
    // With fewer than 4 bytes, all of them are counted as consumed.
    p = end;
  }
  *size += static_cast<int>(p - *cursor);
  *cursor = const_cast<char*>(p);

  ClearRows();
  const int oldCount = textureCount_;
  textureCount_ = static_cast<int>(entries.size()) + 1;
  // Slots past the new count are cleared; slots below it keep their texture when the name is
  // unchanged.
  for (int slot = textureCount_; slot < oldCount; ++slot) ForgetSlot(slot);
  for (int id = 1; id < textureCount_; ++id) {
    const Entry& entry = entries[id - 1];
    // A slot whose name is unchanged keeps its loaded texture, even if its path differs.
    const bool sameName = id < oldCount && entry.name == slots_[id].name;
    // StoreSlot cannot refuse here, because only strings that fit were kept.
    StoreSlot(id, entry.name, entry.path);
    // An empty entry has an empty path, so CreateTexture only releases the slot.
    if (!sameName) CreateTexture(id);
    AppendRow(entry.name);
  }
  // Images in the folder that the section did not name are added after the section's ids.
  ScanFolder();
}
