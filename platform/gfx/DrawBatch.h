#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/Context.h"

namespace gfx {

class Pipeline;

// Consecutive draws from user memory with the same primitive type, vertex format and state,
// held back so that they share one upload and one draw call. The first draw of a batch has
// set OpenGL up (Pipeline::Prepare with the streamed vertices); any change of state, and any
// other use of OpenGL, flushes the batch first. Callers hold the device lock.
class DrawBatch : public Context::Deferred {
 public:
  explicit DrawBatch(Pipeline& pipeline) : pipeline_(pipeline) {}

  bool Empty() const { return counts_.empty(); }
  // Whether a draw of this kind may join the batch.
  bool Joins(uint32_t mode, uint32_t fvf, uint32_t stride, uint64_t bytes) const;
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
};

}  // namespace gfx
