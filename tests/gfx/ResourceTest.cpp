/*
 * Exercises resource behaviour through the fixture's device. It covers render targets read back by
 * CopyRects and by locking, the pitch and sampled colour of texture formats, partial and nested
 * locks, rectangle clears, and additional swap chains against the shared depth buffer. It also
 * covers release order and device creation. The ResourceTest helpers fetch the back buffer and
 * depth surface with a reference that the test releases, and stretch a texture across the whole 64
 * x 64 view. Pixel checks read the image the window received on the last Present.
 */
#include <cstring>

#include "platform/gfx/PixelFormat.h"
#include "platform/gfx/VertexBuffer.h"
#include "tests/gfx/RenderFixture.h"

using namespace gfx;

namespace {

class ResourceTest : public RenderFixture {
 protected:
  // The whole view textured with stage 0 SELECTARG1(TEXTURE).
  void DrawTexturedView(Texture* texture) {
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    DrawTexturedQuad(0, 0, kWidth, kHeight);
  }

  Surface* BackBuffer() {
    Surface* surface = nullptr;
    EXPECT_EQ(OK, swapChain->GetBackBuffer(0, BACKBUFFER_TYPE_MONO, &surface));
    return surface;
  }

  Surface* Depth() {
    Surface* surface = nullptr;
    EXPECT_EQ(OK, device->GetDepthStencilSurface(&surface));
    return surface;
  }
};

// Steps rows by Pitch rather than width and copies four bytes with memcpy, so it suits only 32-bit
// formats and needs no aligned pointer.
uint32_t TexelAt(const LockedRect& locked, int x, int y) {
  uint32_t texel;
  std::memcpy(&texel, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
  return texel;
}

}  // namespace

// Rendering into a 256 x 256 texture, copying it into a plain texture with CopyRects and
// locking that returns the rendered pixels, top row first; so does locking the target.
TEST_F(ResourceTest, RenderTargetReadBackThroughCopyRectsAndLock) {
  Texture* target = nullptr;
  Texture* copy = nullptr;
  ASSERT_EQ(OK, device->CreateTexture(256, 256, 1, USAGE_RENDERTARGET, FMT_X8R8G8B8, POOL_DEFAULT, &target));
  ASSERT_EQ(OK, device->CreateTexture(256, 256, 1, 0, FMT_X8R8G8B8, POOL_MANAGED, &copy));
  Surface *targetSurface = nullptr, *copySurface = nullptr;
  target->GetSurfaceLevel(0, &targetSurface);
  copy->GetSurfaceLevel(0, &copySurface);
  Surface* backBuffer = BackBuffer();
  Surface* depth = Depth();

  // Binding the texture's surface also resets the viewport to the target's size, which the next
  // checks confirm as 256 x 256 rather than the 64 x 64 view.
  ASSERT_EQ(OK, device->SetRenderTarget(targetSurface, depth));
  Viewport viewport{};
  device->GetViewport(&viewport);
  EXPECT_EQ(256u, viewport.Width);
  EXPECT_EQ(256u, viewport.Height);
  device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
  device->BeginScene();
  // Paints columns 0 to 15 of rows 0 to 7 red; the texel checks below probe the last red texel and
  // the first background texel on each side.
  DrawScreenQuad(0, 0, 16, 8, 0.5f, 0xFFFF0000);
  device->EndScene();
  // The back buffer is bound again before copying, so neither CopyRects nor the later lock touches
  // the surface that is still the render target.
  ASSERT_EQ(OK, device->SetRenderTarget(backBuffer, depth));
  // With no rectangles and no points the whole source goes to the destination's origin.
  ASSERT_EQ(OK, device->CopyRects(targetSurface, nullptr, 0, copySurface, nullptr));

  LockedRect locked{};
  // Even with LOCK_DISCARD the copied contents are expected in place; the pitch of 1024 is 256
  // texels of 4 bytes.
  ASSERT_EQ(OK, copy->LockRect(0, &locked, nullptr, LOCK_DISCARD | LOCK_NOSYSLOCK));
  EXPECT_EQ(1024, locked.Pitch);
  EXPECT_EQ(0xFFFF0000u, TexelAt(locked, 0, 0));
  EXPECT_EQ(0xFFFF0000u, TexelAt(locked, 15, 7));
  EXPECT_EQ(0xFF102030u, TexelAt(locked, 16, 7));
  EXPECT_EQ(0xFF102030u, TexelAt(locked, 0, 8));
  std::memset(locked.pBits, 0xFF, 4 * locked.Pitch);  // the top four rows become white
  ASSERT_EQ(OK, copy->UnlockRect(0));
  // Locking the render-target texture itself gives the same pixels, so the white rows written into
  // the copy did not reach it.
  ASSERT_EQ(OK, target->LockRect(0, &locked, nullptr, 0));
  EXPECT_EQ(0xFFFF0000u, TexelAt(locked, 3, 3));
  EXPECT_EQ(0xFF102030u, TexelAt(locked, 200, 200));
  ASSERT_EQ(OK, target->UnlockRect(0));

  Frame(0xFF000000, [&] { DrawTexturedView(copy); });
  // Pixel n samples texel 4n + 2.
  ExpectPixel(0, 0, 0xFFFFFF);  // changed through the lock
  // Pixel (1, 1) reaches texel (6, 6) and pixel (3, 1) reaches column 14, both inside the red 16 x
  // 8 block; pixel 4 reaches column 18, past it.
  ExpectPixel(1, 1, 0xFF0000);  // the red corner
  ExpectPixel(3, 1, 0xFF0000);
  ExpectPixel(4, 1, 0x102030);
  ExpectPixel(40, 40, 0x102030);

  // Each Get call added a reference, so all four surfaces are released before their textures.
  for (Surface* s : {targetSurface, copySurface, backBuffer, depth}) s->Release();
  target->Release();
  copy->Release();
}

TEST_F(ResourceTest, CopyRectsCopiesRectanglesToPointsAndRejectsOverhangs) {
  // Each source texel holds its index y * 4 + x in the blue byte, so texel (1, 1) is 5 and (2, 1)
  // is 6.
  Texture* from = MakeTexture(FMT_A8R8G8B8, 4, 4, [](uint32_t x, uint32_t y) { return 0xFF000000u | (y * 4 + x); });
  Texture* to = MakeTexture(FMT_R5G6B5, 4, 4, [](uint32_t, uint32_t) { return 0xFF000000u; });
  Surface *a = nullptr, *b = nullptr;
  from->GetSurfaceLevel(0, &a);
  to->GetSurfaceLevel(0, &b);
  // Right and bottom are exclusive, so this is the 2 x 1 block of texels (1, 1) and (2, 1); placed
  // at (2, 3) it fills (2, 3) and (3, 3) of the 4 x 4 target.
  Rect rect{1, 1, 3, 2};
  Point at{2, 3};
  EXPECT_EQ(OK, device->CopyRects(a, &rect, 1, b, &at));
  // From x = 3 the two-texel-wide block would end at x = 5, past the width of 4, so the whole copy
  // is refused.
  Point outside{3, 3};
  EXPECT_EQ(ERR_INVALIDCALL, device->CopyRects(a, &rect, 1, b, &outside));
  LockedRect locked{};
  ASSERT_EQ(OK, to->LockRect(0, &locked, nullptr, LOCK_READONLY));
  // Four R5G6B5 texels of 2 bytes give a pitch of 8; texel (1, 3) lay outside the copied block and
  // keeps its black.
  EXPECT_EQ(8, locked.Pitch);
  const auto* texels = static_cast<const uint16_t*>(locked.pBits);
  EXPECT_EQ(0, texels[3 * 4 + 1]);
  EXPECT_EQ(0x0005 >> 3, texels[3 * 4 + 2]);  // blue 5 keeps its top bits only
  to->UnlockRect(0);
  a->Release();
  b->Release();
  from->Release();
  to->Release();
}

// Each texture format keeps a tight pitch and samples as its colour; A4R4G4B4's alpha blends.
TEST_F(ResourceTest, TextureFormatsLockTightAndSampleTheirColours) {
  struct Case {
    uint32_t format, bytes;
    uint32_t texel, expected;
  } cases[] = {{FMT_R5G6B5, 2, 0xFFFF8000, 0xFF8200},
               {FMT_X8R8G8B8, 4, 0x00123456, 0x123456},
               {FMT_A8R8G8B8, 4, 0x80FF0000, 0x800000},
               {FMT_A4R4G4B4, 2, 0x8800FF00, 0x008800}};
  for (const Case& c : cases) {
    Texture* texture = nullptr;
    // A bare texture checks the pitch first; it is then replaced by one filled through
    // MakeTexture.
    ASSERT_EQ(OK, device->CreateTexture(8, 4, 1, 0, c.format, POOL_MANAGED, &texture));
    LockedRect locked{};
    ASSERT_EQ(OK, texture->LockRect(0, &locked, nullptr, 0));
    EXPECT_EQ(int(8 * c.bytes), locked.Pitch);
    texture->UnlockRect(0);
    texture->Release();
    texture = MakeTexture(c.format, 8, 4, [&](uint32_t, uint32_t) { return c.texel; });
    Frame(0xFF000000, [&] {
      device->SetRenderState(RS_ALPHABLENDENABLE, 1);
      device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
      device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
      // Stage 0 alpha comes from the texture so that SRCALPHA blending sees each format's own
      // alpha.
      device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
      DrawTexturedView(texture);
    });
    ExpectPixel(32, 32, c.expected, 4);
    texture->Release();
  }
}

// Colours rewritten through a lock of part of the buffer leave the other vertices as they
// were; another buffer stays locked while this one is drawn.
TEST_F(ResourceTest, PartialBufferLockKeepsTheRest) {
  VertexBuffer *vb = nullptr, *other = nullptr;
  // Eight vertices hold two quads; the second buffer exists only to stay locked across the draw.
  ASSERT_EQ(OK, device->CreateVertexBuffer(8 * sizeof(ScreenVertex), USAGE_WRITEONLY | USAGE_DYNAMIC, kFvfScreen,
                                           POOL_DEFAULT, &vb));
  ASSERT_EQ(OK, device->CreateVertexBuffer(64, USAGE_WRITEONLY, kFvfScreen, POOL_DEFAULT, &other));
  ScreenVertex* v = nullptr;
  ASSERT_EQ(OK, vb->Lock(0, 0, &v, LOCK_DISCARD));
  for (int q = 0; q < 2; ++q)
    for (int i = 0; i < 4; ++i) {
      // Quad q spans x from 32q to 32q + 32; bit 0 of i picks the right edge and bit 1 the bottom
      // edge, giving the same strip order DrawScreenQuad uses.
      float x0 = q * 32 - 0.5f;
      v[q * 4 + i] = {x0 + (i & 1 ? 32 : 0), (i & 2 ? 64 : 0) - 0.5f, 0.5f, 1, 0xFFFF0000};
    }
  ASSERT_EQ(OK, vb->Unlock());
  ScreenVertex* second = nullptr;
  // The lock starts at vertex 4, so second[0] is the first vertex of the right quad; only its
  // diffuse colours change.
  ASSERT_EQ(OK, vb->Lock(4 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), &second, 0));
  for (int i = 0; i < 4; ++i) second[i].diffuse = 0xFF00FF00;
  ASSERT_EQ(OK, vb->Unlock());
  void* pending = nullptr;
  ASSERT_EQ(OK, other->Lock(0, 0, &pending, 0));
  Frame(0xFF000000, [&] {
    device->SetStreamSource(0, vb, sizeof(ScreenVertex));
    device->SetVertexShader(kFvfScreen);
    EXPECT_EQ(OK, device->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2));
    // Each draw takes two triangles from its start vertex, 0 for the left quad and 4 for the
    // right.
    EXPECT_EQ(OK, device->DrawPrimitive(PT_TRIANGLESTRIP, 4, 2));
  });
  EXPECT_EQ(OK, other->Unlock());
  ExpectPixel(16, 32, 0xFF0000);
  ExpectPixel(48, 32, 0x00FF00);
  vb->Release();
  other->Release();
}

TEST_F(ResourceTest, LockRules) {
  VertexBuffer* vb = nullptr;
  // A 100-byte buffer: offset plus size may not pass 100, and size 0 means from the offset to the
  // end.
  ASSERT_EQ(OK, device->CreateVertexBuffer(100, 0, 0, POOL_DEFAULT, &vb));
  void* data = nullptr;
  EXPECT_EQ(ERR_INVALIDCALL, vb->Unlock());
  EXPECT_EQ(ERR_INVALIDCALL, vb->Lock(90, 20, &data, 0));
  EXPECT_EQ(ERR_INVALIDCALL, vb->Lock(101, 0, &data, 0));
  ASSERT_EQ(OK, vb->Lock(90, 0, &data, 0));  // size 0: to the end
  // Locks are counted, so two locks need two unlocks and a third unlock fails like the first one
  // did.
  ASSERT_EQ(OK, vb->Lock(0, 10, &data, 0));  // locks nest
  EXPECT_EQ(OK, vb->Unlock());
  EXPECT_EQ(OK, vb->Unlock());
  EXPECT_EQ(ERR_INVALIDCALL, vb->Unlock());
  vb->Release();

  Texture* texture = nullptr;
  ASSERT_EQ(OK, device->CreateTexture(16, 16, 1, 0, FMT_A4R4G4B4, POOL_MANAGED, &texture));
  LockedRect locked{};
  Rect part{4, 2, 8, 6};
  ASSERT_EQ(OK, texture->LockRect(0, &locked, &part, 0));
  // The pitch covers the full 16-texel row at 2 bytes each, even for a locked sub-rectangle.
  EXPECT_EQ(32, locked.Pitch);
  EXPECT_EQ(ERR_INVALIDCALL, texture->LockRect(0, &locked, nullptr, 0));  // already locked
  EXPECT_EQ(OK, texture->UnlockRect(0));
  EXPECT_EQ(ERR_INVALIDCALL, texture->UnlockRect(0));
  Rect outside{8, 8, 17, 9};
  // A right edge of 17 passes the width of 16; the texture has a single level, so level 1 is
  // refused too.
  EXPECT_EQ(ERR_INVALIDCALL, texture->LockRect(0, &locked, &outside, 0));
  EXPECT_EQ(ERR_INVALIDCALL, texture->LockRect(1, &locked, nullptr, 0));
  texture->Release();
  Texture* none = nullptr;
  EXPECT_EQ(ERR_INVALIDCALL, device->CreateTexture(16, 16, 1, 0, FMT_D16, POOL_MANAGED, &none));
  EXPECT_EQ(ERR_INVALIDCALL, device->CreateTexture(0, 16, 1, 0, FMT_R5G6B5, POOL_MANAGED, &none));
  // Both failed creations leave the out pointer null.
  EXPECT_EQ(nullptr, none);
}

// Clearing rectangles leaves the rest of the target.
TEST_F(ResourceTest, ClearRectangles) {
  Rect rects[2] = {{0, 0, 10, 10}, {50, 50, 64, 64}};
  Frame(0xFF000000, [&] { device->Clear(2, rects, CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0); });
  // Pixel (9, 9) is the last one inside the first rectangle and (10, 10) the first outside, as
  // right and bottom are exclusive.
  ExpectPixel(9, 9, 0xFFFFFF);
  ExpectPixel(10, 10, 0x000000);
  ExpectPixel(63, 50, 0xFFFFFF);
}

// The depth buffer has the display mode's size: a colour target larger than it cannot be
// paired with it; a swap chain takes its size from the window and fails for an empty one.
TEST_F(ResourceTest, SwapChainSizesAndTheSharedDepthBuffer) {
  CapturedWindow wide(2000, 100), empty(0, 0);
  PresentParameters pp{};
  pp.BackBufferCount = 1;
  pp.SwapEffect = SWAPEFFECT_DISCARD;
  pp.Windowed = true;
  pp.DeviceWindow = &empty;
  SwapChain* chain = nullptr;
  // A window with no client area gives a zero-sized back buffer, so creation fails and chain stays
  // null.
  EXPECT_TRUE(Failed(device->CreateAdditionalSwapChain(&pp, &chain)));
  EXPECT_EQ(nullptr, chain);
  pp.DeviceWindow = &wide;
  ASSERT_EQ(OK, device->CreateAdditionalSwapChain(&pp, &chain));
  Surface* backBuffer = nullptr;
  ASSERT_EQ(OK, chain->GetBackBuffer(0, BACKBUFFER_TYPE_MONO, &backBuffer));
  // Only one back buffer exists, so index 1 is refused.
  EXPECT_EQ(ERR_INVALIDCALL, chain->GetBackBuffer(1, BACKBUFFER_TYPE_MONO, &backBuffer));
  SurfaceDesc desc{};
  backBuffer->GetDesc(&desc);
  EXPECT_EQ(2000u, desc.Width);
  EXPECT_EQ(uint32_t(FMT_X8R8G8B8), desc.Format);
  Surface* depth = Depth();
  depth->GetDesc(&desc);
  // The depth buffer stays 1024 x 768 whatever window a chain uses, so the 2000-wide back buffer
  // is too large to pair with it.
  EXPECT_EQ(1024u, desc.Width);
  EXPECT_EQ(768u, desc.Height);
  EXPECT_EQ(ERR_INVALIDCALL, device->SetRenderTarget(backBuffer, depth));
  EXPECT_EQ(OK, device->SetRenderTarget(backBuffer, nullptr));
  // With no depth surface bound, clearing depth is refused.
  EXPECT_EQ(ERR_INVALIDCALL, device->Clear(0, nullptr, CLEAR_ZBUFFER, 0, 1.0f, 0));
  ASSERT_EQ(OK, chain->Present(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(1, wide.presents);
  // Present hands the window the back buffer's size, 2000 x 100.
  EXPECT_EQ(100u, wide.ImageHeight());
  depth->Release();
  backBuffer->Release();
  chain->Release();
}

// A swap chain presents opaque pixels at its format's precision whatever alpha it holds; a
// lock of its back buffer keeps an A8R8G8B8 alpha and reads X8R8G8B8's unused byte as 0xFF.
// The 35 pixels are not a whole number of the blocks that alpha is set in.
TEST_F(ResourceTest, SwapChainsOfEachFormatPresentOpaquePixels) {
  struct Case {
    uint32_t format;
    uint32_t presented, locked;
  } cases[] = {{FMT_X8R8G8B8, 0xFFFF8040, 0xFFFF8040},
               {FMT_A8R8G8B8, 0xFFFF8040, 0x00FF8040},
               {FMT_R5G6B5, 0xFFFF8242, 0xFC08}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    CapturedWindow shown(7, 5);
    PresentParameters pp{};
    pp.BackBufferFormat = c.format;
    pp.DeviceWindow = &shown;
    SwapChain* chain = nullptr;
    ASSERT_EQ(OK, device->CreateAdditionalSwapChain(&pp, &chain));
    Surface* backBuffer = nullptr;
    chain->GetBackBuffer(0, BACKBUFFER_TYPE_MONO, &backBuffer);
    ASSERT_EQ(OK, device->SetRenderTarget(backBuffer, nullptr));
    device->Clear(0, nullptr, CLEAR_TARGET, 0x00FF8040, 1.0f, 0);
    ASSERT_EQ(OK, chain->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::vector<uint32_t>(35, c.presented), shown.Pixels());
    LockedRect locked{};
    ASSERT_EQ(OK, backBuffer->LockRect(&locked, nullptr, 0));
    uint32_t texel = 0;
    // Only the format's bytes are copied into the zeroed value, so a 2-byte texel is compared on
    // its own.
    std::memcpy(&texel, locked.pBits, pixel::BytesPerPixel(c.format));
    EXPECT_EQ(c.locked, texel);
    backBuffer->UnlockRect();
    backBuffer->Release();
    chain->Release();
  }
}

// Objects may be released in any order: a surface keeps its texture, resources keep the
// device's context after the device is gone.
TEST_F(ResourceTest, ReleaseInAnyOrder) {
  Texture* texture = nullptr;
  ASSERT_EQ(OK, device->CreateTexture(4, 4, 1, 0, FMT_X8R8G8B8, POOL_MANAGED, &texture));
  Surface* level = nullptr;
  ASSERT_EQ(OK, texture->GetSurfaceLevel(0, &level));
  // The surface level holds a reference to its texture, so releasing the test's reference leaves a
  // count of 1.
  EXPECT_EQ(1u, texture->Release());
  VertexBuffer* vb = nullptr;
  ASSERT_EQ(OK, device->CreateVertexBuffer(64, 0, 0, POOL_DEFAULT, &vb));
  device->SetTexture(0, texture);
  // Nulling the fixture's pointers keeps TearDown from releasing them again.
  swapChain->Release();
  swapChain = nullptr;
  // The device reaches zero even though the texture, surface and vertex buffer are still alive and
  // the texture is still bound.
  EXPECT_EQ(0u, device->Release());
  device = nullptr;
  LockedRect locked{};
  EXPECT_EQ(OK, level->LockRect(&locked, nullptr, 0));
  EXPECT_EQ(OK, level->UnlockRect());
  void* data = nullptr;
  EXPECT_EQ(OK, vb->Lock(0, 0, &data, 0));
  EXPECT_EQ(OK, vb->Unlock());
  EXPECT_EQ(0u, vb->Release());
  EXPECT_EQ(0u, level->Release());
}

TEST(DeviceCreationTest, FailsWithoutParametersOrForAnotherVersion) {
  EXPECT_EQ(nullptr, Direct3D::Create(120));
  Direct3D* d3d = Direct3D::Create(SDK_VERSION);
  ASSERT_NE(nullptr, d3d);
  // Pre-set to a non-null value so the test can see that a failed creation writes null.
  Device* device = reinterpret_cast<Device*>(0x1);
  EXPECT_TRUE(Failed(d3d->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, nullptr, 0, nullptr, &device)));
  EXPECT_EQ(nullptr, device);
  EXPECT_EQ(OK, d3d->CheckDeviceFormat(ADAPTER_DEFAULT, DEVTYPE_HAL, FMT_X8R8G8B8, USAGE_DEPTHSTENCIL,
                                       RTYPE_SURFACE, FMT_D16));
  Caps caps{};
  EXPECT_EQ(OK, d3d->GetDeviceCaps(ADAPTER_DEFAULT, DEVTYPE_HAL, &caps));
  // The caps must report textures at least 1024 wide.
  EXPECT_GE(caps.MaxTextureWidth, 1024u);
  d3d->Release();
}
