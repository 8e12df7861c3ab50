/*
 * Moves a coloured mesh's local points into a world copy and into the drawn vertex array while
 * rebuilding its box, and draws those vertices twice through one device. Transform fills positions
 * only, so the colours set earlier survive every move. DrawSolidAndWire reads three states before
 * changing them and writes them back after both passes, so its state changes end with the call
 * except those it sets outright.
 */
#include "geometry/ColouredMesh.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"

void ColouredMesh::Transform(const std::vector<Vector3>& local, const Matrix& m, std::vector<Vector3>& world,
                             std::vector<Vertex>& drawn, AABB& box) {
  box.Reset();
  for (size_t i = 0; i < local.size(); ++i) {
    const Vector3 w = local[i].Transform(m);
    // world and drawn are written by index, not grown, so each must already hold at least
    // local.size() entries.
    world[i] = w;
    box.AddPoint(w.x, w.y, w.z);
    drawn[i].x = w.x;
    drawn[i].y = w.y;
    drawn[i].z = w.z;
  }
  box.Compute();
}

void ColouredMesh::DrawSolidAndWire(gfx::Device* device, const std::vector<Vertex>& vertices,
                                    const std::vector<uint16_t>& indices) {
  const auto triangles = static_cast<uint32_t>(indices.size() / 3);
  auto draw = [&] {
    // Fewer than three indices draw nothing; indices past the last full triple are dropped by the
    // division.
    if (!triangles) return;
    device->DrawIndexedPrimitiveUP(gfx::PT_TRIANGLELIST, 0, static_cast<uint32_t>(vertices.size()), triangles,
                                   indices.data(), gfx::FMT_INDEX16, vertices.data(), sizeof(Vertex));
  };
  // What the drawing after relies on is put back as it was found.
  uint32_t lighting = 0, ambient = 0, cull = 0;
  device->GetRenderState(gfx::RS_LIGHTING, &lighting);
  device->GetRenderState(gfx::RS_AMBIENT, &ambient);
  device->GetRenderState(gfx::RS_CULLMODE, &cull);
  // The solid pass is untextured and unlit, with culling off so triangles of either winding are
  // filled.
  device->SetTexture(0, nullptr);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  device->SetVertexShader(gfx::kFvfLit);
  device->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
  draw();
  // The wire pass draws the same triangles again, now lit with no ambient colour, over the filled
  // ones.
  device->SetRenderState(gfx::RS_LIGHTING, 1);
  device->SetRenderState(gfx::RS_AMBIENT, 0);
  device->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_WIREFRAME);
  draw();
  device->SetRenderState(gfx::RS_LIGHTING, lighting);
  device->SetRenderState(gfx::RS_AMBIENT, ambient);
  device->SetRenderState(gfx::RS_CULLMODE, cull);
  // The fill mode was never read, so it is set to solid whatever it was before.
  device->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
}
