/*
 * Counts references atomically and deletes the object when the count reaches zero.
 */
#include "platform/gfx/RefCounted.h"

namespace gfx {

uint32_t RefCounted::AddRef() { return ++references_; }

uint32_t RefCounted::Release() {
  uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

}  // namespace gfx
