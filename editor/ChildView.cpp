#include "editor/ChildView.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "editor/Interface.h"
#include "editor/MainFrm.h"
#include "editor/TopToolBar.h"
#include "editor/XYZControl.h"
#include "panel/ScrollView.h"
#include "platform/sys/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "scene/OctTree.h"
#include "scene/SLManager.h"
#include "scene/UndoManager.h"
#include "scene/VTManager.h"

namespace {

// The folder the scene dialogs open in.
constexpr char kSceneFolder[] = "c:\\Pelloq\\Dravik";

// The style value of the box a click between the views shows.
constexpr unsigned kHiBoxStyle = 8;

// A rectangle that the client area is too small for keeps its corner and gets no size, never
// a negative one.
ui::Rect NonNegative(ui::Rect r) {
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

}  // namespace

// The first row that matches a key-down, with the Ctrl and Shift held as the key came, acts;
// every row but the modifiers' runs as a command of the controller, which ends by drawing every
// shown view. Keys arrive as tolower of their virtual-key code, so keypad and function keys whose
// codes equal lower-case letters act as those letters.
const CChildView::Shortcut CChildView::kShortcuts[] = {
    {ui::VK_CONTROL, Needs::kAny, nullptr},
    {ui::VK_SHIFT, Needs::kAny, nullptr},
    {'1', Needs::kAny, [](CChildView&) { theInterface.Maximise(true); }},
    {'4', Needs::kAny, [](CChildView&) { theInterface.Maximise(false); }},
    {ui::VK_DELETE, Needs::kAny, [](CChildView&) { theInterface.DeleteSelected(); }},
    {'z', Needs::kCtrlShift, [](CChildView&) { Undo(true); }},
    {'z', Needs::kCtrl, [](CChildView&) { Undo(false); }},
    {'h', Needs::kAny, [](CChildView&) { theInterface.SelectFromList(); }},
    {'l', Needs::kCtrl, [](CChildView&) { theInterface.ToggleHeadlights(); }},
    {'r', Needs::kCtrl, [](CChildView&) { theInterface.ResetCameras(); }},
    {'g', Needs::kCtrl, [](CChildView&) { theInterface.Group(false); }},
    {'g', Needs::kAny, [](CChildView&) { theInterface.Group(true); }},
    {ui::VK_ESCAPE, Needs::kAny, [](CChildView&) { theInterface.DeselectAll(); }},
    {'m', Needs::kAny,
     [](CChildView&) {
       TextureManager* textures = theInterface.GetTextureManager();
       textures->Show(!textures->IsVisible());
     }},
    {'p', Needs::kAny, [](CChildView&) { theInterface.CompileBsp(); }},
    {'d', Needs::kAny, [](CChildView&) { theInterface.ToggleBspView(); }},
    {'c', Needs::kAny, [](CChildView&) { theInterface.GenerateLightMaps(); }},
    {'y', Needs::kAny, [](CChildView&) { theInterface.SaveLightMaps(); }},
};

CChildView::CChildView() {
  MapCommand(ui::ID_FILE_OPEN, [this] { OnFileOpen(); });
  MapCommand(ui::ID_FILE_SAVE, [this] { OnFileSave(); });
  MapCommand(kExportAllId, [this] { OnFileExportAll(); });
  MapCommand(ui::ID_EDIT_COPY, [this] { OnEditCopy(); });
  MapCommand(ui::ID_EDIT_PASTE, [this] { OnEditPaste(); });
}

bool CChildView::PreCreateWindow(ui::CreateStruct& cs) {
  if (!ui::Wnd::PreCreateWindow(cs)) return false;
  cs.exStyle |= ui::WS_EX_CLIENTEDGE;
  cs.style &= ~ui::WS_BORDER;
  return true;
}

int CChildView::OnCreate() {
  if (ui::Wnd::OnCreate() == -1) return -1;
  InitEditor();
  return 0;
}

void CChildView::InitEditor() {
  Layout();
  if (frame) frame->MoveWindow(wholeRect, false);
  theInterface.Init(this, viewArea);

  theStatusLine.Create(this);
  theStatusLine.MoveWindow(statusRect, false);
  theStatusLine.ShowWindow(ui::SW_SHOW);
  theStatusLine.EnableObjectControls(false);
  SetFocus();
  theStatusLine.SetStatusText("App Initialized Fine");

  theToolBar.Create(this);
  theToolBar.MoveWindow(toolbarRect, false);
  theToolBar.ShowWindow(ui::SW_SHOW);

  thePropertyPanel.Create(panelRect, ui::Size{300, 1000}, this);
  // An edit, click or spin in the panel is a command: the views show what it changed.
  thePropertyPanel.SetCallbackRunner([](const std::function<void()>& edit) { theInterface.RunCommand(edit); });
  theOctTree.Build();
  // Without a device there is no draw queue to set up, and nothing draws.
  if (theInterface.GetDevice()) theVTManager.CreateVertexBuffer(theInterface.GetDevice());
  initialized = true;
  theInterface.SetViewsEnabled(true);
  SetFocus();
}

void CChildView::Layout() {
  const ui::Rect client = initialized ? GetClientRect() : kStartArea;
  wholeRect = client;
  toolbarRect = ui::Rect(client.left, client.top, client.right, kPaletteHeight);
  panelRect = NonNegative(ui::Rect(client.right - kPanelWidth, kPaletteHeight, client.right, client.bottom));
  statusRect = NonNegative(ui::Rect(client.left, client.bottom - kStatusHeight, panelRect.left - 1, client.bottom));
  viewArea = NonNegative(ui::Rect(client.left, client.top + toolbarRect.Height(), client.right - panelRect.Width(),
                                  client.Height() - kStatusHeight));
  wholeRect.bottom += kCaptionButtonHeight;
}

// The views show their last pictures by themselves; only those out of date are drawn.
void CChildView::OnPaint() { theInterface.RenderOutOfDate(); }

void CChildView::OnSize(unsigned type, int cx, int cy) {
  Default();
  if (!initialized) return;
  Layout();
  theInterface.SetClientRect(viewArea);
  theInterface.Relayout();
  theStatusLine.MoveWindow(statusRect, true);
  theToolBar.MoveWindow(toolbarRect, true);
  thePropertyPanel.MoveWindow(panelRect, true);
}

void CChildView::OnLButtonDown(unsigned flags, ui::Point point) {
  sys::MessageBox("Hi", kHiBoxStyle);
  Default();
}

void CChildView::OnRButtonDown(unsigned flags, ui::Point point) {
  theStatusLine.EnableObjectControls(false);
  SetFocus();
  Default();
}

bool CChildView::PreTranslateMessage(ui::Msg* msg) {
  const bool key = msg->message == ui::WM_KEYDOWN || msg->message == ui::WM_KEYUP;
  if (key && !ui::Wnd::IsFocusEditControl() && OnKey(msg)) return true;
  return ui::Wnd::PreTranslateMessage(msg);
}

bool CChildView::OnKey(ui::Msg* msg) {
  if (msg->message != ui::WM_KEYDOWN) return false;
  const int code = static_cast<int>(msg->wParam);
  const int key = code <= 0xFF ? std::tolower(code) : code;
  for (const Shortcut& shortcut : kShortcuts) {
    if (shortcut.key != key || !Meets(shortcut.needs, msg->keyState)) continue;
    if (shortcut.run) theInterface.RunCommand([this, &shortcut] { shortcut.run(*this); });
    return true;
  }
  return false;
}

// Commands this window does not handle (About, Exit) go on to the frame and the application.
bool CChildView::OnCmdMsg(unsigned id, bool execute) {
  if (!ui::Wnd::OnCmdMsg(id, false)) return false;
  if (execute) theInterface.RunCommand([this, id] { ui::Wnd::OnCmdMsg(id, true); });
  return true;
}

bool CChildView::Meets(Needs needs, unsigned keyState) {
  switch (needs) {
    case Needs::kCtrlShift:
      return (keyState & ui::MK_CONTROL) && (keyState & ui::MK_SHIFT);
    case Needs::kCtrl:
      return keyState & ui::MK_CONTROL;
    case Needs::kAny:
      break;
  }
  return true;
}

void CChildView::Undo(bool redo) {
  if (redo)
    theUndoManager.Redo();
  else
    theUndoManager.Undo();
  theInterface.RefreshAfterUndo();
  theStatusLine.SetStatusText(redo ? "Redo has Occured!" : "Undo has Occured!");
}

std::optional<std::string> CChildView::ChooseMapFile(bool open) {
  ui::FileDialog dialog(open, "map", "*.map", ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT);
  // Scenes start where the sample scene is, not where texture loading left the current directory.
  dialog.SetInitialDirectory(kSceneFolder);
  if (dialog.DoModal() != sys::IDOK) return std::nullopt;
  return dialog.GetPathName();
}

// The chosen path is handed on whole, however long it is. Like every menu command, an open
// ends by drawing the views: they show the opened scene, or after a refused file the scene that
// was kept.
void CChildView::OnFileOpen() {
  if (const std::optional<std::string> path = ChooseMapFile(true)) theSLManager.Load(path->c_str());
}

void CChildView::OnFileSave() {
  if (const std::optional<std::string> path = ChooseMapFile(false)) theSLManager.Save(path->c_str());
}

void CChildView::OnFileExportAll() { theInterface.ExportAll(); }

void CChildView::OnEditCopy() { theInterface.Copy(); }

void CChildView::OnEditPaste() { theInterface.Paste(); }
