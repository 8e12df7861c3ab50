#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/Context.h"
#include "platform/gfx/DeviceState.h"
#include "platform/gfx/StateSnapshot.h"

namespace gfx {

class Pipeline;

// Consecutive draws from user memory with the same primitive type, vertex format and state,
// held back so that they share one upload and one draw call. The first draw of a batch has
// set OpenGL up (Pipeline::Prepare with the streamed vertices), and OpenGL keeps that state
// while the batch waits: any other use of OpenGL flushes the batch first. A change of the
// device state keeps the changed group as it was; a draw finding the change undone joins the
// batch, any other draw flushes it. Callers hold the device lock.
class DrawBatch : public Context::Deferred {
 public:
  explicit DrawBatch(Pipeline& pipeline) : pipeline_(pipeline) {}

  bool Empty() const { return counts_.empty(); }
  // Called before a group of the state changes.
  void Changing(const DeviceState& state, DeviceState::Group group) {
    if (!Empty()) snapshot_.Keep(state, group);
  }
  // Whether a draw of this kind with the state may join the batch; when it may, the state's
  // versions are again those OpenGL was set up with.
  bool Join(uint32_t mode, uint32_t fvf, uint32_t stride, uint64_t bytes, DeviceState& state);
  void Start(uint32_t mode, uint32_t fvf, uint32_t stride);
  void Add(const void* vertices, uint32_t count);
  // Uploads the batch's vertices and draws them; the batch is empty afterwards.
  void Flush() override;

 private:
  static constexpr uint64_t kMaxBytes = 1u << 20;

  Pipeline& pipeline_;
  uint32_t mode_ = 0, fvf_ = 0, stride_ = 0;
  std::vector<uint8_t> vertices_;
  std::vector<int32_t> firsts_;
  std::vector<int32_t> counts_;
  StateSnapshot snapshot_;
};

}  // namespace gfx
