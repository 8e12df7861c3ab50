/*
 * Computes each FVF vertex element's byte offset in declaration order, with -1 for an absent
 * element and size as the stride. A position type other than XYZ or XYZRHW returns the layout with
 * valid left unset.
 */
#include "platform/gfx/VertexLayout.h"

#include "platform/gfx/GfxConstants.h"

namespace gfx {

VertexLayout VertexLayout::FromFvf(uint32_t fvf) {
  VertexLayout layout;
  uint32_t position = fvf & FVF_POSITION_MASK;
  if (position != FVF_XYZ && position != FVF_XYZRHW) return layout;
  layout.valid = true;
  layout.pretransformed = position == FVF_XYZRHW;
  // Position takes 12 bytes for XYZ, or 16 with RHW.
  int32_t offset = layout.pretransformed ? 16 : 12;
  auto take = [&offset](bool present, int32_t bytes) {
    if (!present) return -1;
    int32_t at = offset;
    offset += bytes;
    return at;
  };
  layout.normal = take(fvf & FVF_NORMAL, 12);
  // Point size takes 4 bytes but has no field, so it only moves the later offsets.
  take(fvf & FVF_PSIZE, 4);
  layout.diffuse = take(fvf & FVF_DIFFUSE, 4);
  layout.specular = take(fvf & FVF_SPECULAR, 4);
  layout.texCoordCount = (fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
  if (layout.texCoordCount > kMaxTexCoords) layout.texCoordCount = kMaxTexCoords;
  // Each set is two floats: XYZ with diffuse and 2 sets gives diffuse at 12, sets at 16 and 24,
  // and size 32.
  for (uint32_t i = 0; i < layout.texCoordCount; ++i) layout.texCoords[i] = take(true, 8);
  layout.size = static_cast<uint32_t>(offset);
  return layout;
}

}  // namespace gfx
