#include "simulator/CSimChildView.h"

#include <cctype>

#include "panel/ScrollView.h"
#include "platform/ui/DC.h"
#include "simulator/SimInterface.h"
#include "simulator/SimProfiler.h"

using Action = CSimChildView::KeyAction;

const std::vector<CSimChildView::KeyBinding>& CSimChildView::KeyTable() {
  static const std::vector<KeyBinding> table = {
      {ui::VK_CONTROL, false, Action::Swallow, true},
      {ui::VK_SHIFT, false, Action::Swallow, true},
      {'n', false, Action::Maximise, true},
      {'m', false, Action::Restore, true},
      {ui::VK_DELETE, false, Action::Swallow, true},
      {'h', false, Action::Swallow, true},
      {ui::VK_ESCAPE, false, Action::Swallow, true},
      {'l', true, Action::Headlights, true},
      {'r', true, Action::ResetCameras, true},
      {'s', false, Action::ToggleSimulation, true},
      {ui::VK_UP, false, Action::Drive, false},
      {ui::VK_DOWN, false, Action::Drive, false},
      {ui::VK_LEFT, false, Action::Drive, false},
      {ui::VK_RIGHT, false, Action::Drive, false},
      {ui::VK_INSERT, false, Action::Drive, false},
      {'0', false, Action::Profiler, false},
      {'1', false, Action::Profiler, false},
      {'2', false, Action::Profiler, false},
      {'3', false, Action::Profiler, false},
      {'4', false, Action::Profiler, false},
      {'5', false, Action::Profiler, false},
      {'6', false, Action::Profiler, false},
      {'7', false, Action::Profiler, false},
      {'8', false, Action::Profiler, false},
      {'9', false, Action::Profiler, false},
  };
  return table;
}

CSimChildView::CSimChildView() : simulation(*theSimInterface) {
  MapCommand(kImportMap, [this] { OnImportMap(); });
}

// The thread stops before the views, the device or the world can go.
CSimChildView::~CSimChildView() { simulation.PauseSimulation(); }

bool CSimChildView::PreCreateWindow(ui::CreateStruct& cs) {
  cs.exStyle |= ui::WS_EX_CLIENTEDGE;
  cs.style &= ~ui::WS_BORDER;
  return true;
}

int CSimChildView::OnCreate() {
  Layout();
  if (Wnd* frame = GetParent()) frame->MoveWindow(frameRect, false);
  InitSimulator();
  return 0;
}

// The 3D area and the strip beside it; until start-up is over the client is taken as 800 x 600.
void CSimChildView::Layout() {
  const ui::Rect client = laidOut ? GetClientRect() : ui::Rect(0, 0, 800, 600);
  area = {client.left, client.top, client.right - kStripWidth, client.bottom};
  strip = {client.right - kStripWidth, client.top, client.right, client.bottom};
  frameRect = {client.left, client.top, client.right, client.bottom + kCaptionButtonHeight};
}

void CSimChildView::InitSimulator() {
  theSimInterface->Init(this, area);
  thePropertyPanel.Create(strip, {300, 1000}, this);
  laidOut = true;
  theSimInterface->SetViewsEnabled(true);
  SetFocus();
}

void CSimChildView::OnSize(unsigned type, int cx, int cy) {
  Default();
  if (!laidOut) return;
  Layout();
  theSimInterface->SetClientRect(area);
  theSimInterface->Relayout();
  thePropertyPanel.MoveWindow(strip, true);
}

// Every command draws what it changed, so a paint draws only the views whose pictures are out
// of date (the first paint, a view whose size changed); the others show their last pictures.
void CSimChildView::OnPaint() {
  ui::PaintDC dc(this);
  theSimInterface->RenderOutOfDate();
}

bool CSimChildView::PreTranslateMessage(ui::Msg* msg) {
  if (msg->message != ui::WM_KEYDOWN && msg->message != ui::WM_KEYUP) return false;
  if (ui::Wnd::IsFocusEditControl()) return false;
  return OnKey(*msg);
}

bool CSimChildView::OnKey(const ui::Msg& msg) {
  if (msg.message != ui::WM_KEYDOWN) return false;
  const int key = std::tolower(static_cast<int>(msg.wParam));
  const bool ctrl = msg.keyState & ui::MK_CONTROL;
  for (const KeyBinding& binding : KeyTable()) {
    if (binding.key != key || (binding.needsCtrl && !ctrl)) continue;
    Perform(binding.action, key);
    return binding.handled;
  }
  return false;
}

void CSimChildView::Perform(KeyAction action, int key) {
  switch (action) {
    case Action::Maximise: theSimInterface->Maximise(true); break;
    case Action::Restore: theSimInterface->Maximise(false); break;
    case Action::Swallow: break;
    case Action::Headlights: theSimInterface->ToggleHeadlights(); break;
    case Action::ResetCameras: theSimInterface->ResetCameras(); break;
    case Action::ToggleSimulation:
      ToggleSimulation();
      // Stopped, the world is drawn once more as it is left; started, the thread draws.
      if (!IsSimulating()) theSimInterface->RenderAll();
      break;
    case Action::Drive: theSimInterface->OnDriveKey(key); break;
    case Action::Profiler: theSimProfiler.Navigate(key - '0'); break;
  }
}

// The thread is stopped, and stays stopped, while the map and the robot load; the load ends
// by drawing every shown view, whether it succeeded or not.
void CSimChildView::OnImportMap() {
  PauseSimulation();
  theSimInterface->LoadMap();
}
