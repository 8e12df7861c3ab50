#include <thread>

#include "tests/gfx/RenderFixture.h"

using namespace gfx;

using ThreadTest = RenderFixture;

// Two threads render and present to swap chains of their own for hundreds of frames, each
// holding the device for a whole frame; every presented image is the thread's own.
TEST_F(ThreadTest, TwoThreadsPresentToTwoSwapChains) {
  constexpr int kFrames = 300;
  CapturedWindow windows[2] = {{48, 32}, {40, 24}};
  const Color colours[2] = {0xFFFF8000, 0xFF0080FF};
  bool allOwn[2] = {true, true};
  auto render = [&](int which) {
    PresentParameters pp{};
    pp.BackBufferCount = 1;
    pp.SwapEffect = SWAPEFFECT_DISCARD;
    pp.Windowed = true;
    pp.DeviceWindow = &windows[which];
    SwapChain* chain = nullptr;
    if (Failed(device->CreateAdditionalSwapChain(&pp, &chain))) return;
    Surface* backBuffer = nullptr;
    chain->GetBackBuffer(0, BACKBUFFER_TYPE_MONO, &backBuffer);
    Surface* depth = nullptr;
    device->GetDepthStencilSurface(&depth);
    for (int frame = 0; frame < kFrames; ++frame) {
      Device::FrameLock lock(*device);
      device->SetRenderTarget(backBuffer, depth);
      device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
      device->BeginScene();
      DrawScreenQuad(0, 0, 8 + frame % 16, 16, 0.5f, colours[which]);
      device->EndScene();
      chain->Present(nullptr, nullptr, nullptr, nullptr);
      allOwn[which] = allOwn[which] && windows[which].Pixel(2, 2) == colours[which] &&
                      (windows[which].Pixel(30, 20) & 0xFFFFFF) == 0;
    }
    depth->Release();
    backBuffer->Release();
    chain->Release();
  };
  std::thread first(render, 0), second(render, 1);
  first.join();
  second.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(kFrames, windows[i].presents);
    EXPECT_TRUE(allOwn[i]) << "window " << i;
  }
}

// Without a frame lock each call still locks on its own: state and resources change
// safely from two threads at once.
TEST_F(ThreadTest, CallsFromTwoThreadsWithoutAFrameLock) {
  auto work = [&](int which) {
    for (int i = 0; i < 200; ++i) {
      Texture* texture = MakeTexture(FMT_R5G6B5, 8, 8, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
      device->SetTexture(which, texture);
      device->SetRenderState(RS_AMBIENT, i);
      device->SetTexture(which, nullptr);
      texture->Release();
    }
  };
  std::thread first(work, 0), second(work, 1);
  first.join();
  second.join();
  Frame(0xFF000000, [&] { DrawScreenQuad(0, 0, 64, 64, 0.5f, 0xFF00FF00); });
  ExpectPixel(32, 32, 0x00FF00);
}
