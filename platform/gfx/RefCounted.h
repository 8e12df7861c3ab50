#pragma once
#include <atomic>
#include <cstdint>

namespace gfx {

// Reference counting for the device and its resources: created with one reference,
// destroyed when the last is released. Each object keeps what it needs alive, so
// references can be released in any order.
class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  virtual uint32_t AddRef();
  virtual uint32_t Release();

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

 private:
  std::atomic<uint32_t> references_{1};
};

// Points slot at value, taking a reference on the new object and dropping the old one.
template <class T>
void Rebind(T*& slot, T* value) {
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}

}  // namespace gfx
