// The device half of a model: the vertex and index buffers filled from the parsed meshes,
// the meshes' textures registered by name, drawing in the world or flat over a view, and
// stepping through the animation frames. Everything here needs a device; the parsed arrays
// are only read, except that a vertex frame is written into the vertex buffer.
#include "geometry/Model.h"

#include <algorithm>
#include <cstdint>

#include "geometry/ModelVertex.h"
#include "geometry/ScreenVertex.h"
#include "geometry/TextureSource.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/sys/MessageBox.h"

void Model::ReleaseBuffers() {
  for (gfx::VertexBuffer** buffer : {&vb, &billboardVB}) {
    if (*buffer) (*buffer)->Release();
    *buffer = nullptr;
  }
  if (ib) ib->Release();
  ib = nullptr;
}

// A model without vertices or triangles gets no buffer, and the load ends unloaded as it
// does when the device refuses a buffer.
bool Model::CreateBuffers(gfx::Device* device) {
  if (totalVerts == 0 ||
      gfx::Failed(device->CreateVertexBuffer(totalVerts * sizeof(ModelVertex), gfx::USAGE_WRITEONLY | gfx::USAGE_DYNAMIC,
                                             ModelVertex::kFormat, gfx::POOL_DEFAULT, &vb))) {
    vb = nullptr;
    sys::MessageBox("Failed Vertex Buffer");
    return false;
  }
  if (totalFaces == 0 || gfx::Failed(device->CreateIndexBuffer(totalFaces * 6, gfx::USAGE_WRITEONLY, gfx::FMT_INDEX16,
                                                               gfx::POOL_DEFAULT, &ib))) {
    ib = nullptr;
    sys::MessageBox("Failed Index Buffer");
    return false;
  }
  return true;
}

// Registers each mesh's texture by its name with every backslash doubled.
void Model::RegisterTextures() {
  TextureSource* textures = TextureSource::Get();
  for (int m = 0; m <= lastMesh; ++m) {
    if (!texName[m] || texName[m]->empty() || !textures) continue;
    std::string doubled;
    for (char c : *texName[m]) {
      doubled += c;
      if (c == '\\') doubled += c;
    }
    texId[m] = textures->AddTexture(doubled.c_str());
  }
}

bool Model::FillVertexBuffer() {
  ModelVertex* out = nullptr;
  if (gfx::Failed(vb->Lock(0, totalVerts * sizeof(ModelVertex), &out, 0))) {
    sys::MessageBox("CriticalFailure 1");
    return false;
  }
  for (int m = 0; m <= lastMesh; ++m) {
    const bool textured = IsTextured(m);
    for (int i = 0; i < nverts[m]; ++i, ++out) {
      out->x = verts[m][i].x;
      out->y = verts[m][i].y;
      out->z = verts[m][i].z;
      out->nx = normals[m][i].x;
      out->ny = normals[m][i].y;
      out->nz = normals[m][i].z;
      out->diffuse = LoadedDiffuse(m);
      out->tu0 = out->tu1 = textured ? uv[m][i].x - 1 : 0;
      out->tv0 = out->tv1 = textured ? 1 - uv[m][i].y : 0;
    }
  }
  vb->Unlock();
  return true;
}

bool Model::FillIndexBuffer() {
  uint16_t* out = nullptr;
  if (gfx::Failed(ib->Lock(0, totalFaces * 6, &out, 0))) {
    sys::MessageBox("CriticalFailure 2");
    return false;
  }
  for (int m = 0; m <= lastMesh; ++m) {
    for (const Vector3& face : faces[m]) {
      *out++ = static_cast<uint16_t>(static_cast<int>(face.x));
      *out++ = static_cast<uint16_t>(static_cast<int>(face.y));
      *out++ = static_cast<uint16_t>(static_cast<int>(face.z));
    }
  }
  ib->Unlock();
  return true;
}

void Model::Render(gfx::Device* device) {
  if (!loaded || !device) return;
  TextureSource* textures = TextureSource::Get();
  const auto texture = [&](int m) { return textures ? textures->GetTexture(texId[m]) : nullptr; };
  // Where each mesh starts in the buffers.
  int firstVertex[kMaxMeshes], firstIndex[kMaxMeshes];
  for (int m = 0, v = 0, i = 0; m <= lastMesh; v += nverts[m], i += 3 * nfaces[m], ++m) {
    firstVertex[m] = v;
    firstIndex[m] = i;
  }
  const auto draw = [&](int m) {
    device->SetTexture(0, texture(m));
    if (nfaces[m] > 0) {
      device->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, firstVertex[m], nverts[m], firstIndex[m], nfaces[m]);
    }
  };
  if (billboardBuilt) {
    device->SetStreamSource(0, billboardVB, sizeof(ScreenVertex));
    device->SetVertexShader(ScreenVertex::kFormat);
    device->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
    device->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
    device->SetIndices(ib, 0);
    for (int m = lastMesh; m >= 0; --m) draw(m);
  } else {
    device->SetStreamSource(0, vb, sizeof(ModelVertex));
    device->SetVertexShader(ModelVertex::kFormat);
    device->SetIndices(ib, 0);
    // A matrix mesh's transform holds for the meshes after it; whatever is drawn after the
    // model gets the world transform back as it was found.
    gfx::Matrix found;
    device->GetTransform(gfx::TS_WORLD, &found);
    bool moved = false;
    for (int m = 0; m <= lastMesh; ++m) {
      if (meshType[m] == kMatrixFrames && !tm[m].empty()) {
        const size_t frame = std::min<size_t>(currentFrame, tm[m].size() - 1);
        const gfx::Matrix world = tm[m][frame].ToDevice();
        device->SetTransform(gfx::TS_WORLD, &world);
        moved = true;
      }
      draw(m);
    }
    if (moved) device->SetTransform(gfx::TS_WORLD, &found);
  }
  device->SetTexture(0, nullptr);
}

void Model::BuildBillboard(gfx::Device* device, const gfx::Matrix& m, int x0, int y0) {
  if (!loaded || !device) return;
  if (!billboardBuilt) {
    if (gfx::Failed(device->CreateVertexBuffer(totalVerts * sizeof(ScreenVertex),
                                               gfx::USAGE_WRITEONLY | gfx::USAGE_DYNAMIC, ScreenVertex::kFormat,
                                               gfx::POOL_DEFAULT, &billboardVB))) {
      billboardVB = nullptr;
      sys::MessageBox("Failed billboard Vertex Buffer");
      return;
    }
    billboardBuilt = true;
  }
  ScreenVertex* out = nullptr;
  if (gfx::Failed(billboardVB->Lock(0, totalVerts * sizeof(ScreenVertex), &out, 0))) {
    sys::MessageBox("CriticalFailure 1");
    return;
  }
  float zmax = -99999.9f, zmin = 99999.9f;
  ScreenVertex* v = out;
  for (int mesh = 0; mesh <= lastMesh; ++mesh) {
    const bool textured = uv[mesh].size() == verts[mesh].size();
    for (int i = 0; i < nverts[mesh]; ++i, ++v) {
      const Vector3& p = verts[mesh][i];
      const auto column = [&](int c) {
        return static_cast<float>(double(p.x) * m.m[0][c] + double(p.y) * m.m[1][c] + double(p.z) * m.m[2][c] +
                                  m.m[3][c]);
      };
      v->x = x0 + column(0);
      v->y = y0 + column(1);
      v->z = column(2);
      v->rhw = 1.0f;
      v->diffuse = 0xFFFFFFFF;
      v->u = textured ? uv[mesh][i].x - 1 : 0;
      v->v = textured ? 1 - uv[mesh][i].y : 0;
      zmax = std::max(zmax, v->z);
      zmin = std::min(zmin, v->z);
    }
  }
  // All at one depth: the middle of the range rather than a division by zero.
  for (ScreenVertex* p = out; p != v; ++p) p->z = zmax == zmin ? 0.5f : 1 - (p->z - zmin) / (zmax - zmin);
  billboardVB->Unlock();
}

void Model::SetFrame(int n) {
  if (!loaded || n < 0) return;
  ModelVertex* out = nullptr;
  if (gfx::Failed(vb->Lock(0, totalVerts * sizeof(ModelVertex), &out, 0))) {
    sys::MessageBox("CriticalFailure 1");
    return;
  }
  for (int m = 0; m <= lastMesh; out += nverts[m], ++m) {
    if (meshType[m] != kVertexFrames || n > numFrames[m]) continue;
    const std::vector<Vector3>& source = n == 0 ? verts[m] : frames[m][n - 1];
    for (int i = 0; i < nverts[m]; ++i) {
      out[i].x = source[i].x;
      out[i].y = source[i].y;
      out[i].z = source[i].z;
    }
  }
  vb->Unlock();
}

void Model::NextFrame() { StepFrame(1); }

void Model::PrevFrame() { StepFrame(-1); }

// The frame counter follows mesh 0; matrix frames are picked by Render.
void Model::StepFrame(int step) {
  if (!loaded || (meshType[0] != kVertexFrames && meshType[0] != kMatrixFrames)) return;
  currentFrame += step;
  if (currentFrame > numFrames[0]) currentFrame = 0;
  if (currentFrame < 0) currentFrame = numFrames[0];
  if (meshType[0] == kVertexFrames) SetFrame(currentFrame);
}
