#include <thread>

#include "tests/gfx/RenderFixture.h"
#include "tests/support/TestDevice.h"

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

// One thread draws scenes call by call, keeping the context between its calls, while another
// creates, fills and reads back textures, which needs the context too: the drawing thread
// hands it over at its next call and gets it back, and neither thread's work is lost.
TEST_F(ThreadTest, ContextKeptInASceneIsHandedToAnotherThread) {
  constexpr int kFrames = 40;
  bool framesRight = true, texturesRight = true;
  std::thread drawing([&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
      device->BeginScene();
      for (int quad = 0; quad < 16; ++quad) DrawScreenQuad(quad * 4, 0, quad * 4 + 4, 8 + frame, 0.5f, 0xFFFF8000);
      device->EndScene();
      swapChain->Present(nullptr, nullptr, nullptr, nullptr);
      framesRight = framesRight && window.Pixel(62, 7 + frame) == 0xFFFF8000 && (window.Pixel(62, 9 + frame) & 0xFFFFFF) == 0;
    }
  });
  std::thread loading([&] {
    for (uint32_t i = 0; i < 100; ++i) {
      Color colour = 0xFF000000u | i * 0x020301;
      Texture* texture = MakeTexture(FMT_X8R8G8B8, 4, 4, [colour](uint32_t, uint32_t) { return colour; });
      LockedRect locked{};
      texture->LockRect(0, &locked, nullptr, LOCK_NOSYSLOCK);
      texturesRight = texturesRight && (static_cast<const uint32_t*>(locked.pBits)[5] & 0xFFFFFF) == (colour & 0xFFFFFF);
      texture->UnlockRect(0);
      texture->Release();
    }
  });
  drawing.join();
  loading.join();
  EXPECT_EQ(kFrames, window.presents);
  EXPECT_TRUE(framesRight);
  EXPECT_TRUE(texturesRight);
}

// Two devices drawn from one thread, each in the middle of a scene in turn: taking the thread
// for one device's context takes it from the other, which gets it back at its next call.
TEST_F(ThreadTest, TwoDevicesInterleaveScenesOnOneThread) {
  CapturedWindow otherWindow{kWidth, kHeight};
  Device* other = testing_support::CreateDisplaySizedDevice(d3d, &otherWindow, PRESENTFLAG_LOCKABLE_BACKBUFFER);
  ASSERT_NE(nullptr, other);
  SwapChain* otherChain = testing_support::CreateViewSwapChain(other, &otherWindow);
  ASSERT_NE(nullptr, otherChain);
  ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFF00FF00}, {31.5f, -0.5f, 0.5f, 1, 0xFF00FF00},
                          {-0.5f, 31.5f, 0.5f, 1, 0xFF00FF00}, {31.5f, 31.5f, 0.5f, 1, 0xFF00FF00}};
  device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device->BeginScene();
  DrawScreenQuad(0, 0, 16, 16, 0.5f, 0xFFFF0000);
  other->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  other->BeginScene();
  other->SetVertexShader(kFvfScreen);
  EXPECT_EQ(OK, other->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof quad[0]));
  DrawScreenQuad(16, 16, 32, 32, 0.5f, 0xFFFF0000);
  other->EndScene();
  device->EndScene();
  EXPECT_EQ(OK, otherChain->Present(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(OK, swapChain->Present(nullptr, nullptr, nullptr, nullptr));
  ExpectPixel(8, 8, 0xFF0000);
  ExpectPixel(24, 24, 0xFF0000);
  ExpectPixel(24, 8, 0x000000);
  EXPECT_EQ(0xFF00FF00u, otherWindow.Pixel(20, 20));
  EXPECT_EQ(0xFF0000FFu, otherWindow.Pixel(40, 40));
  otherChain->Release();
  other->Release();
}
