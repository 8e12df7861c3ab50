#pragma once
#include <vector>

#include "platform/ui/Wnd.h"
#include "simulator/SimulationThread.h"

// The simulator's client window: it lays out the 3D area and the empty side strip, starts the
// world, dispatches the keys, runs Import Map and starts and stops the simulation thread.
class CSimChildView : public ui::Wnd {
 public:
  static constexpr unsigned kImportMap = 32771;
  // Width of the strip at the right that holds the side panel.
  static constexpr int kStripWidth = 10;
  // Height of a caption button; the frame is made this much taller than the client area.
  static constexpr int kCaptionButtonHeight = 18;

  // What a key does; `handled` keys go no further, the others reach the focused window.
  enum class KeyAction { Maximise, Restore, Swallow, Headlights, ResetCameras, ToggleSimulation, Drive, Profiler };
  struct KeyBinding {
    int key;  // after tolower of the virtual-key code
    bool needsCtrl;  // Ctrl held as the key came
    KeyAction action;
    bool handled;
  };
  // The table of key-downs, first match wins; a key not in it does nothing and is not handled.
  static const std::vector<KeyBinding>& KeyTable();

  CSimChildView();
  ~CSimChildView() override;

  bool PreCreateWindow(ui::CreateStruct& cs) override;
  int OnCreate() override;
  void OnSize(unsigned type, int cx, int cy) override;
  void OnPaint() override;
  bool OnEraseBkgnd(ui::DC* dc) override { return true; }
  bool PreTranslateMessage(ui::Msg* msg) override;
  // Acts on a key-down; true when the key is handled (never a key-up).
  bool OnKey(const ui::Msg& msg);
  void OnImportMap();

  // Key S: starts the thread when stopped, stops it (and waits for it) when running.
  void ToggleSimulation() { simulation.ToggleSimulation(); }
  void PauseSimulation() { simulation.PauseSimulation(); }
  void ResumeSimulation() { simulation.ResumeSimulation(); }
  bool IsSimulating() const { return simulation.IsRunning(); }

  const ui::Rect& GetArea() const { return area; }
  const ui::Rect& GetStrip() const { return strip; }

 private:
  void Layout();
  void InitSimulator();
  void Perform(KeyAction action, int key);

  ui::Rect area;
  ui::Rect strip;
  ui::Rect frameRect;
  bool laidOut = false;
  SimulationThread simulation;
};
