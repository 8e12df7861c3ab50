/*
 * Carries out the device calls over one shared OpenGL context. State setters write into a
 * StateBlock while one is recording; otherwise they update DeviceState, telling the DrawBatch
 * before and the state after each change. Draws check their buffer ranges, let the Pipeline
 * prepare state and then issue the OpenGL draw. User-pointer draws either join the pending
 * DrawBatch, which is the context's deferred work, or go through the Pipeline's streamed buffers.
 * Calls that only touch device state take a StateGuard, calls that reach OpenGL take a Guard, and
 * a scene keeps the context current on its thread.
 */
#include "platform/gfx/Device.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Context.h"
#include "platform/gfx/DeviceState.h"
#include "platform/gfx/Direct3D.h"
#include "platform/gfx/DrawBatch.h"
#include "platform/gfx/GlApi.h"
#include "platform/gfx/ImageLevel.h"
#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/Pipeline.h"
#include "platform/gfx/PixelFormat.h"
#include "platform/gfx/StateBlock.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/SwapChain.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/gfx/VertexLayout.h"

namespace gfx {
namespace {

// Unknown types fall to GL_TRIANGLES, but every draw path first rejects a type whose VertexCountOf
// is 0.
GLenum PrimitiveModeOf(uint32_t type) {
  switch (type) {
    case PT_POINTLIST: return GL_POINTS;
    case PT_LINELIST: return GL_LINES;
    case PT_LINESTRIP: return GL_LINE_STRIP;
    case PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case PT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

// Vertices (or indices) a draw of primitiveCount primitives reads; 0 for an unknown type.
uint32_t VertexCountOf(uint32_t type, uint32_t primitiveCount) {
  // Examples: 4 primitives read 12 vertices as a triangle list and 6 as a strip or fan.
  switch (type) {
    case PT_POINTLIST: return primitiveCount;
    case PT_LINELIST: return primitiveCount * 2;
    case PT_LINESTRIP: return primitiveCount + 1;
    case PT_TRIANGLELIST: return primitiveCount * 3;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: return primitiveCount + 2;
    default: return 0;
  }
}

}  // namespace

Result Device::Create(std::shared_ptr<Context> context, const PresentParameters& parameters,
                      const DisplayMode& displayMode, Device** device) {
  // Cleared first, so the caller finds null on every failure after this point.
  if (!device) return ERR_INVALIDCALL;
  *device = nullptr;
  Device* created = new Device(std::move(context), displayMode);
  Result result = created->Initialise(parameters);
  if (Failed(result)) {
    // A device that fails to initialise is given up through Release, not delete.
    created->Release();
    return result;
  }
  *device = created;
  return OK;
}

Device::Device(std::shared_ptr<Context> context, const DisplayMode& displayMode)
    : context_(std::move(context)), displayMode_(displayMode), state_(std::make_unique<DeviceState>()) {
  // The Pipeline and DrawBatch are built with the context current on this thread.
  Context::Guard guard(*context_);
  pipeline_ = std::make_unique<Pipeline>();
  batch_ = std::make_unique<DrawBatch>(*pipeline_);
  // From here on, every Guard except a kKeepDeferred one flushes the batched draws before its own
  // OpenGL work.
  context_->SetDeferred(batch_.get());
}

Result Device::Initialise(const PresentParameters& parameters) {
  Context::Guard guard(*context_);
  swapChain_ = SwapChain::Create(context_, parameters);
  if (!swapChain_) return ERR_INVALIDCALL;
  Surface* backBuffer = nullptr;
  // The back buffer obtained here is released at the end, once it is bound as the render target.
  swapChain_->GetBackBuffer(0, BACKBUFFER_TYPE_MONO, &backBuffer);
  if (parameters.EnableAutoDepthStencil) {
    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // A 16-bit depth format, which matches the size in desc: a 640x480 back buffer gives 614400
    // bytes.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, backBuffer->Width(), backBuffer->Height());
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    SurfaceDesc desc{FMT_D16, RTYPE_SURFACE, USAGE_DEPTHSTENCIL, POOL_DEFAULT,
                     backBuffer->Width() * backBuffer->Height() * 2, backBuffer->Width(), backBuffer->Height()};
    autoDepth_ = new Surface(context_, depth, desc);
  }
  // Depth testing starts on only when an automatic depth surface exists; this write bypasses the
  // setter, so the batch is not told.
  state_->renderStates[RS_ZENABLE] = autoDepth_ ? ZB_TRUE : ZB_FALSE;
  SetOwnedRenderTarget(backBuffer, autoDepth_);
  backBuffer->Release();
  return OK;
}

Device::~Device() {
  Context::Guard guard(*context_);
  context_->KeepCurrent(false);  // a scene left open ends with the device
  // Unregistered before batch_ is destroyed, so no Guard taken while the objects below are
  // released can flush a freed batch.
  context_->SetDeferred(nullptr);
  // The device owns every state block and any block still being recorded.
  for (auto& [token, block] : stateBlocks_) delete block;
  delete recording_;
  Rebind<Surface>(renderTarget_, nullptr);
  Rebind<Surface>(depthStencil_, nullptr);
  if (autoDepth_) autoDepth_->Release();
  if (swapChain_) swapChain_->Release();
  state_.reset();
  // batch_ was built on *pipeline_, so it goes before the pipeline.
  batch_.reset();
  pipeline_.reset();
}

// Unlike a Guard, this makes the context current without flushing batched draws.
void Device::Lock() {
  context_->Lock();
  context_->MakeCurrent();
}

void Device::Unlock() { context_->Unlock(); }

Result Device::GetDeviceCaps(Caps* caps) {
  if (!caps) return ERR_INVALIDCALL;
  *caps = Direct3D::AdapterCaps(DEVTYPE_HAL);
  // A limit of 0 means none; a limit of 1024 against an adapter maximum of 4096 reports 1024.
  if (textureSizeLimit_ != 0) {
    caps->MaxTextureWidth = std::min(caps->MaxTextureWidth, textureSizeLimit_);
    caps->MaxTextureHeight = std::min(caps->MaxTextureHeight, textureSizeLimit_);
  }
  return OK;
}

Result Device::GetDisplayMode(DisplayMode* mode) {
  if (!mode) return ERR_INVALIDCALL;
  *mode = displayMode_;
  return OK;
}

Result Device::CreateAdditionalSwapChain(PresentParameters* parameters, SwapChain** swapChain) {
  if (!parameters || !swapChain) return ERR_INVALIDCALL;
  *swapChain = SwapChain::Create(context_, *parameters);
  return *swapChain ? OK : ERR_INVALIDCALL;
}

// Binds a colour surface and a depth surface (either may be null for none) and sets the
// viewport to the colour surface.
void Device::SetOwnedRenderTarget(Surface* colour, Surface* depth) {
  Rebind(renderTarget_, colour);
  Rebind(depthStencil_, depth);
  // The viewport always resets to the whole colour surface: an 800x600 target gives {0, 0, 800,
  // 600, 0, 1}.
  viewport_ = Viewport{0, 0, colour->Width(), colour->Height(), 0.0f, 1.0f};
  pipeline_->SetTarget(colour->Level()->Texture(), colour->Level()->Level(), depth ? depth->DepthBuffer() : 0,
                       viewport_);
}

Result Device::SetRenderTarget(Surface* renderTarget, Surface* depthStencil) {
  Context::Guard guard(*context_);
  // A null colour keeps the current one, so a call can change only the depth surface; a null depth
  // unbinds depth.
  Surface* colour = renderTarget ? renderTarget : renderTarget_;
  // The colour surface needs an image level, and a depth surface needs a depth buffer.
  if (!colour->Level() || (depthStencil && !depthStencil->DepthBuffer())) return ERR_INVALIDCALL;
  // The depth surface may be larger than the colour surface but not smaller in either direction.
  if (depthStencil && (depthStencil->Width() < colour->Width() || depthStencil->Height() < colour->Height()))
    return ERR_INVALIDCALL;
  SetOwnedRenderTarget(colour, depthStencil);
  return OK;
}

Result Device::GetRenderTarget(Surface** renderTarget) {
  if (!renderTarget) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  *renderTarget = renderTarget_;
  // The caller receives its own reference and must release it.
  renderTarget_->AddRef();
  return OK;
}

Result Device::GetDepthStencilSurface(Surface** depthStencil) {
  if (!depthStencil) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  *depthStencil = depthStencil_;
  // *depthStencil is already null here when no depth surface is bound.
  if (!depthStencil_) return ERR_NOTAVAILABLE;
  depthStencil_->AddRef();
  return OK;
}

Result Device::GetViewport(Viewport* viewport) {
  if (!viewport) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  *viewport = viewport_;
  return OK;
}

Result Device::Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z, uint32_t) {
  // A rectangle count needs rectangles, and at least one of target or depth must be cleared.
  if ((count > 0 && !rects) || !(flags & (CLEAR_TARGET | CLEAR_ZBUFFER))) return ERR_INVALIDCALL;
  Context::Guard guard(*context_);
  // Checked under the guard, because depthStencil_ changes only under the device lock.
  if ((flags & CLEAR_ZBUFFER) && !depthStencil_) return ERR_INVALIDCALL;
  pipeline_->Clear(count, rects, flags, color, z);
  renderTarget_->Level()->MarkRendered();
  return OK;
}

// A scene's draws come one call at a time from one thread: that thread keeps the context
// current until the scene ends or another thread needs it.
Result Device::BeginScene() {
  Context::Guard guard(*context_);
  // Scenes do not nest; a second BeginScene fails.
  if (inScene_) return ERR_INVALIDCALL;
  inScene_ = true;
  // The guard's unlock at return then leaves the context current on this thread unless another
  // thread is waiting.
  context_->KeepCurrent(true);
  return OK;
}

Result Device::EndScene() {
  Context::Guard guard(*context_);
  if (!inScene_) return ERR_INVALIDCALL;
  inScene_ = false;
  // With the keeper cleared, the guard's outermost unlock at return releases the context.
  context_->KeepCurrent(false);
  return OK;
}

Result Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t, VertexBuffer** buffer) {
  // A zero length is refused; the pool argument is not used.
  if (!buffer || length == 0) return ERR_INVALIDCALL;
  *buffer = new VertexBuffer(context_, length, usage, fvf);
  return OK;
}

Result Device::CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t, IndexBuffer** buffer) {
  // Only 16-bit and 32-bit index formats are accepted.
  if (!buffer || length == 0 || (format != FMT_INDEX16 && format != FMT_INDEX32)) return ERR_INVALIDCALL;
  *buffer = new IndexBuffer(context_, length, usage, format);
  return OK;
}

Result Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                             uint32_t pool, Texture** texture) {
  if (!texture) return ERR_INVALIDCALL;
  *texture = Texture::Create(context_, width, height, levels, usage, format, pool);
  return *texture ? OK : ERR_INVALIDCALL;
}

Result Device::CopyRects(Surface* source, const Rect* sourceRects, uint32_t count, Surface* dest,
                         const Point* destPoints) {
  // A count of 0 copies the whole source, to destPoints[0] or to the same position.
  if (!source || !dest || !source->Level() || !dest->Level() || (count > 0 && !sourceRects)) return ERR_INVALIDCALL;
  Context::Guard guard(*context_);
  ImageLevel& from = *source->Level();
  ImageLevel& to = *dest->Level();
  Rect whole{0, 0, static_cast<int32_t>(from.Width()), static_cast<int32_t>(from.Height())};
  // The loop runs once when count is 0.
  for (uint32_t i = 0; i < (count ? count : 1); ++i) {
    Rect r = count ? sourceRects[i] : whole;
    Point at = destPoints ? destPoints[i] : Point{r.left, r.top};
    // Each rectangle is checked just before its copy, so rectangles before a bad one are already
    // copied when the error returns.
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom || r.left >= r.right ||
        r.top >= r.bottom || at.x < 0 || at.y < 0 || at.x + (r.right - r.left) > static_cast<int32_t>(to.Width()) ||
        at.y + (r.bottom - r.top) > static_cast<int32_t>(to.Height()))
      return ERR_INVALIDCALL;
    // One 32-bit word per pixel: a 10x4 rectangle reads and writes 40 entries.
    std::vector<uint32_t> pixels(size_t(r.right - r.left) * (r.bottom - r.top));
    from.Read(r, pixels.data());
    to.Write(at.x, at.y, r.right - r.left, r.bottom - r.top, pixels.data());
  }
  return OK;
}

Result Device::SetTransform(uint32_t type, const Matrix* matrix) {
  // Transform returns null for an unknown type; this is checked before the lock is taken.
  if (!matrix || !state_->Transform(type)) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  // While recording, the block takes the value and the device state stays as it was.
  if (recording_) {
    recording_->RecordTransform(type, *matrix);
    return OK;
  }
  Matrix& current = *state_->Transform(type);
  // An equal matrix skips the batch and state notices; otherwise Changing sees the old state and
  // Changed follows the write.
  if (std::memcmp(&current, matrix, sizeof current) != 0) {
    batch_->Changing(*state_, DeviceState::kTransforms);
    current = *matrix;
    state_->Changed(DeviceState::kTransforms);
  }
  return OK;
}

Result Device::GetTransform(uint32_t type, Matrix* matrix) {
  if (!matrix || !state_->Transform(type)) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  *matrix = *state_->Transform(type);
  return OK;
}

Result Device::SetRenderState(uint32_t state, uint32_t value) {
  // kRenderStateCount bounds the renderStates array indexed below.
  if (state >= kRenderStateCount) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  if (recording_) {
    recording_->RecordRenderState(state, value);
    return OK;
  }
  if (state_->renderStates[state] != value) {
    batch_->Changing(*state_, DeviceState::kRenderStates);
    state_->renderStates[state] = value;
    state_->Changed(DeviceState::kRenderStates);
  }
  return OK;
}

Result Device::GetRenderState(uint32_t state, uint32_t* value) {
  if (state >= kRenderStateCount || !value) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  *value = state_->renderStates[state];
  return OK;
}

Result Device::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  if (stage >= kMaxTextureStages || type >= kTextureStageStateCount) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  if (recording_) {
    recording_->RecordStageState(stage, type, value);
    return OK;
  }
  // Same pattern as render states: only a differing value is reported to the batch and the state.
  if (state_->stageStates[stage][type] != value) {
    batch_->Changing(*state_, DeviceState::kStageStates);
    state_->stageStates[stage][type] = value;
    state_->Changed(DeviceState::kStageStates);
  }
  return OK;
}

Result Device::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) {
  if (stage >= kMaxTextureStages || type >= kTextureStageStateCount || !value) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  *value = state_->stageStates[stage][type];
  return OK;
}

Result Device::SetTexture(uint32_t stage, Texture* texture) {
  if (stage >= kMaxTextureStages) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  if (recording_) {
    recording_->RecordTexture(stage, texture);
    return OK;
  }
  // A texture already bound at the stage is not reported to the batch again.
  if (state_->textures[stage] != texture) {
    batch_->Changing(*state_, DeviceState::kTextures);
    state_->SetTexture(stage, texture);
  }
  return OK;
}

Result Device::GetTexture(uint32_t stage, Texture** texture) {
  if (stage >= kMaxTextureStages || !texture) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  *texture = state_->textures[stage];
  // A non-null texture comes with a reference the caller must release.
  if (*texture) (*texture)->AddRef();
  return OK;
}

Result Device::SetLight(uint32_t index, const Light* light) {
  if (!light) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  if (recording_) {
    recording_->RecordLight(index, *light);
    return OK;
  }
  // Lights are reported as changed even when the new light equals the old one.
  batch_->Changing(*state_, DeviceState::kLights);
  state_->LightAt(index).light = *light;
  state_->Changed(DeviceState::kLights);
  return OK;
}

Result Device::GetLight(uint32_t index, Light* light) {
  if (!light) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  auto found = state_->lights.find(index);
  // A light index never set or enabled is an error.
  if (found == state_->lights.end()) return ERR_INVALIDCALL;
  *light = found->second.light;
  return OK;
}

Result Device::LightEnable(uint32_t index, bool enable) {
  Context::StateGuard guard(*context_);
  if (recording_) {
    recording_->RecordLightEnable(index, enable);
    return OK;
  }
  batch_->Changing(*state_, DeviceState::kLights);
  // No check is made that the light was set before, unlike GetLightEnable.
  state_->LightAt(index).enabled = enable;
  state_->Changed(DeviceState::kLights);
  return OK;
}

Result Device::GetLightEnable(uint32_t index, bool* enable) {
  if (!enable) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  auto found = state_->lights.find(index);
  if (found == state_->lights.end()) return ERR_INVALIDCALL;
  *enable = found->second.enabled;
  return OK;
}

Result Device::SetMaterial(const Material* material) {
  if (!material) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  if (recording_) {
    recording_->RecordMaterial(*material);
    return OK;
  }
  batch_->Changing(*state_, DeviceState::kMaterial);
  state_->material = *material;
  state_->Changed(DeviceState::kMaterial);
  return OK;
}

Result Device::GetMaterial(Material* material) {
  if (!material) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  *material = state_->material;
  return OK;
}

Result Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) {
  // Only stream 0 exists.
  if (stream != 0) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  if (recording_) {
    recording_->RecordStream(buffer, stride);
    return OK;
  }
  // Stream and index changes are not reported to the batch.
  state_->SetStream(buffer, stride);
  return OK;
}

Result Device::SetIndices(IndexBuffer* buffer, uint32_t baseVertexIndex) {
  Context::StateGuard guard(*context_);
  if (recording_) {
    recording_->RecordIndices(buffer, baseVertexIndex);
    return OK;
  }
  state_->SetIndices(buffer, baseVertexIndex);
  return OK;
}

Result Device::SetVertexShader(uint32_t handle) {
  Context::StateGuard guard(*context_);
  if (recording_) {
    recording_->RecordVertexShader(handle);
    return OK;
  }
  state_->vertexShader = handle;
  return OK;
}

Result Device::GetVertexShader(uint32_t* handle) {
  if (!handle) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  *handle = state_->vertexShader;
  return OK;
}

Result Device::SetPixelShader(uint32_t handle) {
  if (handle != 0) return ERR_INVALIDCALL;  // only the fixed-function pipeline exists
  Context::StateGuard guard(*context_);
  if (recording_) {
    recording_->RecordPixelShader(handle);
    return OK;
  }
  state_->pixelShader = handle;
  return OK;
}

// Draws from the current stream and, for indexSize > 0, the current indices. The caller
// holds the lock and has checked the ranges.
Result Device::Draw(uint32_t type, uint32_t primitiveCount, uint32_t startVertex, int32_t indexSize,
                    uint32_t startIndex) {
  // The callers have already made sure this count is not 0.
  uint32_t count = VertexCountOf(type, primitiveCount);
  // The serial lets the pipeline tell buffers apart even when OpenGL reuses a buffer name.
  Pipeline::VertexSource vertices{state_->stream->GlBuffer(), state_->stream->Serial(), state_->stride};
  // 0 stands for no index buffer in a non-indexed draw.
  uint32_t indexBuffer = indexSize > 0 ? state_->indices->GlBuffer() : 0;
  if (!pipeline_->Prepare(*state_, state_->vertexShader, type, vertices, indexBuffer)) return ERR_INVALIDCALL;
  GLenum mode = PrimitiveModeOf(type);
  if (indexSize > 0) {
    GLenum indexType = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // A byte offset into the bound index buffer: startIndex 10 with 2-byte indices gives 20.
    const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * indexSize);
    // OpenGL adds baseVertex to every index read.
    glDrawElementsBaseVertex(mode, count, indexType, offset, static_cast<GLint>(state_->baseVertex));
  } else {
    glDrawArrays(mode, startVertex, count);
  }
  renderTarget_->Level()->MarkRendered();
  return OK;
}

Result Device::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
  Context::Guard guard(*context_);
  uint32_t count = VertexCountOf(type, primitiveCount);
  // Zero primitives of a known type is a successful no-op; an unknown type fails.
  if (count == 0) return primitiveCount == 0 && type >= PT_POINTLIST && type <= PT_TRIANGLEFAN ? OK : ERR_INVALIDCALL;
  if (!state_->stream || state_->stride == 0) return ERR_INVALIDCALL;
  // 64-bit arithmetic: start 100, 3 list triangles (9 vertices) and stride 32 need 3488 bytes in
  // the stream.
  uint64_t end = (uint64_t{startVertex} + count) * state_->stride;
  if (end > state_->stream->Size()) return ERR_INVALIDCALL;
  return Draw(type, primitiveCount, startVertex, 0, 0);
}

Result Device::DrawIndexedPrimitive(uint32_t type, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,
                                    uint32_t primitiveCount) {
  Context::Guard guard(*context_);
  uint32_t count = VertexCountOf(type, primitiveCount);
  if (count == 0) return primitiveCount == 0 && type >= PT_POINTLIST && type <= PT_TRIANGLEFAN ? OK : ERR_INVALIDCALL;
  if (!state_->stream || state_->stride == 0 || !state_->indices) return ERR_INVALIDCALL;
  uint32_t indexSize = state_->indices->IndexSize();
  uint64_t indexEnd = (uint64_t{startIndex} + count) * indexSize;
  // baseVertex 0, minIndex 10, numVertices 20 and stride 24 need 720 bytes of vertices.
  uint64_t vertexEnd = (uint64_t{state_->baseVertex} + minIndex + numVertices) * state_->stride;
  if (indexEnd > state_->indices->Size() || vertexEnd > state_->stream->Size()) return ERR_INVALIDCALL;
  // Indices past the end of the vertices would read outside the buffer.
  uint64_t lastVertex = uint64_t{state_->baseVertex} + state_->indices->MaxIndex(startIndex, count);
  // The indices themselves are scanned: a largest index of 49 at stride 24 and baseVertex 0 needs
  // 1200 bytes.
  if ((lastVertex + 1) * state_->stride > state_->stream->Size()) return ERR_INVALIDCALL;
  // startVertex is unused by an indexed draw, so 0 is passed.
  return Draw(type, primitiveCount, 0, static_cast<int32_t>(indexSize), startIndex);
}

// After a user-pointer draw the stream and indices are null, so the caller must set them again
// before DrawPrimitive or DrawIndexedPrimitive.
void Device::UnsetUserStreams() {
  state_->SetStream(nullptr, 0);
  state_->SetIndices(nullptr, 0);
}

Result Device::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
  uint32_t count = VertexCountOf(type, primitiveCount);
  // Unlike DrawPrimitive, zero primitives fail here.
  if (!vertices || stride == 0 || count == 0) return ERR_INVALIDCALL;
  uint64_t bytes = uint64_t{count} * stride;
  // A draw too large for one upload fails before the lock is taken.
  if (bytes > UploadRing::kMaxUpload) return ERR_OUTOFVIDEOMEMORY;
  // The batch pending from earlier calls is not flushed, so this draw may join it.
  Context::Guard guard(*context_, Context::Guard::kKeepDeferred);
  UnsetUserStreams();
  GLenum mode = PrimitiveModeOf(type);
  // When Join refuses the draw, the pending batch is flushed, the pipeline is prepared for
  // streamed vertices and a new batch is started.
  if (!batch_->Join(mode, state_->vertexShader, stride, bytes, *state_)) {
    batch_->Flush();
    // If Prepare fails, the old batch is already flushed and no new one is started.
    if (!pipeline_->Prepare(*state_, state_->vertexShader, type, pipeline_->StreamedVertices(stride), 0))
      return ERR_INVALIDCALL;
    batch_->Start(mode, state_->vertexShader, stride);
  }
  // The draw may stay in the batch until a later Guard or failed Join flushes it.
  batch_->Add(vertices, count);
  renderTarget_->Level()->MarkRendered();
  return OK;
}

Result Device::DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t numVertices, uint32_t primitiveCount,
                                      const void* indices, uint32_t indexFormat, const void* vertices,
                                      uint32_t stride) {
  uint32_t count = VertexCountOf(type, primitiveCount);
  // Any format other than FMT_INDEX32 is read as 16-bit indices.
  uint32_t indexSize = indexFormat == FMT_INDEX32 ? 4 : 2;
  // Every index must fall below minIndex + numVertices: with 0 and 8, an index of 8 is refused.
  if (!vertices || !indices || stride == 0 || count == 0 || numVertices == 0 ||
      IndexBuffer::MaxIndex(indices, indexSize, 0, count) >= minIndex + numVertices)
    return ERR_INVALIDCALL;
  // A plain Guard, so any pending batch is drawn before this draw, which goes straight to OpenGL.
  Context::Guard guard(*context_);
  UnsetUserStreams();
  uint32_t first = 0, indexOffset = 0;
  // Vertices are streamed from the start of the pointer, so indices address them from 0; first is
  // where they landed and becomes the base vertex.
  if (!pipeline_->StreamVertices(vertices, (uint64_t{minIndex} + numVertices) * stride, stride, &first) ||
      !pipeline_->StreamIndices(indices, uint64_t{count} * indexSize, indexSize, &indexOffset))
    return ERR_OUTOFVIDEOMEMORY;
  if (!pipeline_->Prepare(*state_, state_->vertexShader, type, pipeline_->StreamedVertices(stride),
                          pipeline_->StreamedIndices()))
    return ERR_INVALIDCALL;
  // indexOffset is the byte offset of the streamed indices in the pipeline's index buffer.
  glDrawElementsBaseVertex(PrimitiveModeOf(type), count, indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(indexOffset)),
                           static_cast<GLint>(first));
  renderTarget_->Level()->MarkRendered();
  return OK;
}

Result Device::BeginStateBlock() {
  Context::StateGuard guard(*context_);
  // Only one block records at a time.
  if (recording_) return ERR_INVALIDCALL;
  recording_ = new StateBlock;
  return OK;
}

Result Device::EndStateBlock(uint32_t* token) {
  if (!token) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  if (!recording_) return ERR_INVALIDCALL;
  *token = nextStateBlock_++;
  stateBlocks_[*token] = recording_;
  recording_ = nullptr;
  return OK;
}

Result Device::ApplyStateBlock(uint32_t token) {
  Context::StateGuard guard(*context_);
  auto found = stateBlocks_.find(token);
  // Applying or capturing is refused while a block is recording.
  if (found == stateBlocks_.end() || recording_) return ERR_INVALIDCALL;
  // The block is handed the device itself; the device lock is recursive, so a nested guard only
  // counts a level.
  found->second->Apply(*this);
  return OK;
}

Result Device::CaptureStateBlock(uint32_t token) {
  Context::StateGuard guard(*context_);
  auto found = stateBlocks_.find(token);
  if (found == stateBlocks_.end() || recording_) return ERR_INVALIDCALL;
  // Reads the current device state into the block.
  found->second->Capture(*state_);
  return OK;
}

Result Device::DeleteStateBlock(uint32_t token) {
  Context::StateGuard guard(*context_);
  auto found = stateBlocks_.find(token);
  if (found == stateBlocks_.end()) return ERR_INVALIDCALL;
  // The block is owned by the device, so it is freed as it leaves the map.
  delete found->second;
  stateBlocks_.erase(found);
  return OK;
}

}  // namespace gfx
