#pragma once
#include <cstddef>
#include <vector>

class BaseObject;

namespace gfx {
class Device;
class Texture;
class VertexBuffer;
}  // namespace gfx

// The per-frame draw queue of the scene objects. The octree's collection pass queues every
// object in the bucket it names; Render then has each queued object of buckets 0 and 1 draw
// itself, draws the translucent quads they appended to the shared buffer in one blended pass,
// and empties the queue.
class VTManager {
 public:
  static constexpr int kBuckets = 100;
  static constexpr int kBufferVertices = 10000;
  static constexpr int kVertexSize = 48;
  static constexpr int kMaxTextures = 100;

  VTManager();
  virtual ~VTManager();
  VTManager(const VTManager&) = delete;
  VTManager& operator=(const VTManager&) = delete;

  void CreateVertexBuffer(gfx::Device* device);
  // Buckets outside 0 .. 99 are never queued, and nothing is queued while skipFill is set
  // (the compiled-map preview queues but never fills).
  void AddToBucket(int bucket, BaseObject* object);
  // Has every object of buckets 0 and 1 render itself, appending quads at *cursor but never
  // past end, then empties every bucket. Nothing while skipFill is set.
  void Fill(void** cursor, int* triangleCount, const void* end);
  void Render(gfx::Device* device);
  // Drops everything queued (the objects may be about to go).
  void Reset();
  // Whether vertices more vertices fit at cursor in the buffer being filled.
  bool HasRoom(const void* cursor, int vertices) const;

  void CreateTestTextures(gfx::Device* device);
  bool CreateSolidTexture(int width, int height, gfx::Texture** out, int* index);

  size_t QueuedCount(int bucket) const { return buckets[bucket].size(); }

  bool skipFill = false;

 private:
  bool CreateFilledTexture(int width, int height, int slot, bool gradient);

  gfx::VertexBuffer* sharedBuffer = nullptr;
  std::vector<BaseObject*> buckets[kBuckets];
  gfx::Device* device = nullptr;
  gfx::Texture* textures[kMaxTextures] = {};
  int textureCount = 0;
  const void* fillEnd = nullptr;
};

extern VTManager theVTManager;
