#pragma once
#include <cstdint>

namespace gfx {
class Device;
class Texture;
class VertexBuffer;
}  // namespace gfx

// The ground under a 3D view: a white square textured once across with the views' ground
// picture.
class ViewGround {
 public:
  ViewGround() = default;
  ~ViewGround();
  ViewGround(const ViewGround&) = delete;
  ViewGround& operator=(const ViewGround&) = delete;

  // The texture from the path (none when it cannot be read) and the square of half-width
  // `half` at height y. False after "CriticalFailure 1" (no buffer) or "CriticalFailure 2"
  // (a refused lock).
  bool Create(gfx::Device* device, const char* texturePath, float half, float y);
  // The states a view's frame starts from (FrameStates), with the ground texture on stage 0.
  void SetFrameStates();
  // Unlit and unculled, the square with its texture; then lighting on and no texture.
  void Draw();
  gfx::Texture* GetTexture() const { return texture; }

 private:
  gfx::Device* device = nullptr;
  gfx::VertexBuffer* buffer = nullptr;
  gfx::Texture* texture = nullptr;
};
