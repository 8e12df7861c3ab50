#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include "compiler/MyBspCompiler.h"
#include "editor/Interface.h"
#include "editor/R3DWindow.h"
#include "editor/TopToolBar.h"
#include "editor/XYZControl.h"
#include "panel/ScrollView.h"
#include "geometry/TextureManager.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "scene/CSGObject.h"
#include "scene/OctTree.h"
#include "scene/UndoManager.h"
#include "tests/editor/ShellFixture.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// Where the keyboard focus is when a key is typed.
// A window of the toolkit's own that the frame owns stands for a file dialog's file list.
enum class Focus { kView, kClient, kEdit, kStatusField, kPaletteButton, kForeignWindow };

// A window that takes keys of its own, where the focus goes for a while and comes back from.
enum class Elsewhere {
  kEdit, kStatusField, kPaletteButton, kForeignWindow, kFileDialog, kListDialog, kAboutDialog, kMenu, kMessageBox,
};

// The palette's button that opens the object list.
constexpr int kListButton = 24;

// What a key made the editor do, told from the editor's state before and after it.
enum class Ran {
  kNothing, kMaximise, kRestore, kDelete, kUndo, kRedo, kList, kHeadlights, kResetCameras, kUngroup,
  kGroup, kDeselect, kTextureWindow, kCompile, kPreview, kLightMaps, kSaveLightMaps, kViewType,
};

// Records the characters of the key presses that reach a widget past the shortcut table.
class CharRecorder : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) chars += static_cast<QKeyEvent*>(event)->text().toStdString();
    return false;
  }
  std::string chars;
};

struct EditorState {
  std::string status;
  bool maximised = false;
  size_t selected = 0;
  int objects = 0;
  int lists = 0;
  bool headlight = false;
  Vector3 target;
  bool textures = false;
  bool compiled = false;
  bool preview = false;
  int lightmaps = 0;
  bool lightmapFile = false;
  int frontType = 0;
};

class ChildViewKeys : public ShellFixture {
 protected:
  // A fresh program with two brushes placed and both selected, the left view panned away from
  // its preset, no compiled map, no light maps, and the list dialog answered with Cancel.
  void Prepare(bool maximised) {
    CloseProgram();
    theInterface.ClearSelection();
    theInterface.Release();
    theUndoManager.Clear();
    theOctTree.Reset();
    StartProgram();
    sys::SetMessageBoxHandler(&boxes);
    theBspCompiler.Compile();  // an empty scene: no compiled map is left
    theInterface.GetTextureManager()->ReleaseLightmaps();
    std::filesystem::remove(sys::HostPath(TextureManager::kLightmapFile));
    first = PlaceBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
    CSGObject* second = PlaceBrush(Vector3(10, 0, 0), Vector3(14, 4, 4));
    theInterface.SelectObject(first, false);
    theInterface.SelectObject(second, true);
    R3DWindow* left = theInterface.GetView(0);
    left->OnRButtonDown(0, {100, 100});
    left->OnMouseMove(ui::MK_CONTROL | ui::MK_RBUTTON, {90, 100});
    left->OnMouseMove(0, {90, 100});
    panned = left->GetTarget();
    if (maximised) theInterface.Maximise(true);
    boxes.clear();
  }

  QWidget* FocusOn(Focus focus) {
    if (focus == Focus::kForeignWindow) return ui_test::FocusedForeignWindow(&Frame());
    ui::Wnd* wnd = nullptr;
    switch (focus) {
      case Focus::kView: wnd = theInterface.GetView(1); break;
      case Focus::kClient: wnd = &Client(); break;
      case Focus::kEdit: wnd = PanelEdit(); break;
      case Focus::kStatusField:
        theStatusLine.EnableObjectControls(true);
        wnd = theStatusLine.GetDlgItem(1004);
        break;
      case Focus::kPaletteButton: wnd = theToolBar.GetDlgItem(13); break;
      case Focus::kForeignWindow: break;
    }
    if (!wnd) return nullptr;
    wnd->SetFocus();
    return wnd->widget();
  }

  // Takes the focus to the window as the user does (a click, a menu, a command that opens a
  // dialog), hands `keys` the widget that keys typed there reach, and closes what was opened.
  void Visit(Elsewhere where, const std::function<void(QWidget*)>& keys) {
    switch (where) {
      case Elsewhere::kEdit: keys(FocusOn(Focus::kEdit)); break;
      case Elsewhere::kStatusField: keys(FocusOn(Focus::kStatusField)); break;
      case Elsewhere::kPaletteButton: keys(FocusOn(Focus::kPaletteButton)); break;
      case Elsewhere::kForeignWindow: keys(FocusOn(Focus::kForeignWindow)); break;
      case Elsewhere::kFileDialog: {
        // File > Open with the real dialog, which is cancelled once the keys went to it.
        const ui::FileDialog::Hook answering = ui::FileDialog::SetTestHook({});
        ui::FileDialog::SetDriveHook([&keys](QWidget* dialog) { keys(ui_test::KeyTarget(dialog)); });
        EXPECT_TRUE(Frame().ChooseMenuItem(ui::ID_FILE_OPEN));
        ui::FileDialog::SetDriveHook({});
        ui::FileDialog::SetTestHook(answering);
        break;
      }
      case Elsewhere::kListDialog:
        ui_test::InsideDialog([] { ui_test::Click(theToolBar.GetDlgItem(kListButton), 4, 4); }, keys);
        break;
      case Elsewhere::kAboutDialog:
        ui_test::InsideDialog([] { EXPECT_TRUE(Frame().ChooseMenuItem(ui::ID_APP_ABOUT)); }, keys);
        break;
      case Elsewhere::kMenu: ui_test::InsideMenu(&Frame(), keys); break;
      case Elsewhere::kMessageBox: {
        // The box that a click beside the status line shows.
        const ui::Rect status = Client().GetStatusRect();
        ui_test::InsideMessageBox([status] { ui_test::Click(&Client(), status.right + 2, status.top + 10); }, keys);
        break;
      }
    }
    ui::Application::ProcessEvents();
  }

  // The selected brush's name field in the property panel.
  static ui::Wnd* PanelEdit() {
    for (int row = 0; row < thePropertyPanel.GetControlCount(); ++row) {
      ui::Wnd* control = thePropertyPanel.GetRow(row).control;
      if (control && control->IsEditControl()) return control;
    }
    return nullptr;
  }

  EditorState State() const {
    EditorState s;
    s.status = theStatusLine.GetStatusText();
    s.maximised = theInterface.IsMaximised();
    s.selected = theInterface.GetSelection().size();
    s.objects = SceneCount();
    s.lists = lists;
    s.headlight = theInterface.GetView(0)->IsHeadlightOn();
    s.target = theInterface.GetView(0)->GetTarget();
    s.textures = theInterface.GetTextureManager()->IsVisible();
    s.compiled = theBspCompiler.HasTree();
    s.preview = theInterface.GetView(0)->IsBspView();
    s.lightmaps = theInterface.GetTextureManager()->GetLightmapCount();
    s.lightmapFile = std::filesystem::exists(sys::HostPath(TextureManager::kLightmapFile));
    s.frontType = theInterface.GetView(1)->GetViewType();
    return s;
  }

  // The one command that explains the change (a command may change more, as undo clears the
  // selection; the first match names it).
  Ran Explain(const EditorState& a, const EditorState& b) const {
    if (b.status != a.status) {
      if (b.status == "Undo has Occured!") return Ran::kUndo;
      if (b.status == "Redo has Occured!") return Ran::kRedo;
      if (b.status == "Grouping the Group") return Ran::kGroup;
      if (b.status == "Selected objects not a Group, Can't ungroup") return Ran::kUngroup;
    }
    if (!a.maximised && b.maximised) return Ran::kMaximise;
    if (a.maximised && !b.maximised) return Ran::kRestore;
    if (b.lists != a.lists) return Ran::kList;
    if (b.headlight != a.headlight) return Ran::kHeadlights;
    if (Distance(b.target, panned) > 1e-4f) return Ran::kResetCameras;
    if (b.textures != a.textures) return Ran::kTextureWindow;
    if (b.compiled != a.compiled) return Ran::kCompile;
    if (b.preview != a.preview) return Ran::kPreview;
    if (b.lightmaps != a.lightmaps) return Ran::kLightMaps;
    if (b.lightmapFile != a.lightmapFile) return Ran::kSaveLightMaps;
    if (b.objects < a.objects) return Ran::kDelete;
    if (b.selected == 0 && a.selected != 0) return Ran::kDeselect;
    if (b.frontType != a.frontType) return Ran::kViewType;
    return Ran::kNothing;
  }

  CSGObject* first = nullptr;
  Vector3 panned;
  int lists = 0;
};

// One table: where the focus is, the key with Ctrl and Shift, and what follows: the command
// that ran, or none and the characters that went on to the focused window.
TEST_F(ChildViewKeys, TheShortcutTableActsOnceOnKeysItSeesAndPassesTheRestOn) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  struct Case {
    Focus focus;
    int key;
    const char* text;
    bool ctrl, shift;
    Ran ran;
    const char* chars;
    bool maximised = false;
    Qt::KeyboardModifiers keypad = Qt::NoModifier;
  };
  const Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;
  const Case cases[] = {
      {Focus::kView, Qt::Key_1, "1", false, false, Ran::kMaximise, ""},
      {Focus::kClient, Qt::Key_4, "4", false, false, Ran::kRestore, "", true},
      {Focus::kView, Qt::Key_Delete, "", false, false, Ran::kDelete, ""},
      {Focus::kView, Qt::Key_Z, "z", true, true, Ran::kRedo, ""},
      {Focus::kView, Qt::Key_Z, "z", true, false, Ran::kUndo, ""},
      {Focus::kView, Qt::Key_Z, "z", false, false, Ran::kNothing, "z"},
      {Focus::kView, Qt::Key_H, "h", false, false, Ran::kList, ""},
      {Focus::kView, Qt::Key_H, "h", true, false, Ran::kList, ""},
      {Focus::kView, Qt::Key_L, "l", true, false, Ran::kHeadlights, ""},
      {Focus::kView, Qt::Key_R, "r", true, false, Ran::kResetCameras, ""},
      {Focus::kView, Qt::Key_G, "g", true, false, Ran::kUngroup, ""},
      {Focus::kView, Qt::Key_G, "g", false, false, Ran::kGroup, ""},
      {Focus::kView, Qt::Key_G, "G", false, true, Ran::kGroup, ""},
      {Focus::kView, Qt::Key_Escape, "", false, false, Ran::kDeselect, ""},
      {Focus::kView, Qt::Key_M, "m", false, false, Ran::kTextureWindow, ""},
      {Focus::kView, Qt::Key_P, "p", false, false, Ran::kCompile, ""},
      {Focus::kView, Qt::Key_D, "d", false, false, Ran::kPreview, ""},
      {Focus::kView, Qt::Key_C, "c", false, false, Ran::kLightMaps, ""},
      {Focus::kView, Qt::Key_Y, "y", false, false, Ran::kSaveLightMaps, ""},
      // Codes that equal lower-case letters act as those letters.
      {Focus::kView, Qt::Key_F1, "", false, false, Ran::kCompile, ""},
      {Focus::kView, Qt::Key_F3, "", true, false, Ran::kResetCameras, ""},
      {Focus::kView, Qt::Key_F11, "", true, false, Ran::kUndo, ""},
      {Focus::kView, Qt::Key_3, "3", false, false, Ran::kLightMaps, "", false, kKeypad},
      {Focus::kView, Qt::Key_4, "4", false, false, Ran::kPreview, "", false, kKeypad},
      {Focus::kView, Qt::Key_7, "7", false, false, Ran::kGroup, "", false, kKeypad},
      {Focus::kView, Qt::Key_8, "8", false, false, Ran::kList, "", false, kKeypad},
      {Focus::kView, Qt::Key_Minus, "-", false, false, Ran::kTextureWindow, "", false, kKeypad},
      {Focus::kView, Qt::Key_F10, "", false, false, Ran::kNothing, ""},
      // Letters without their condition reach the view, which changes its type.
      {Focus::kView, Qt::Key_L, "l", false, false, Ran::kViewType, "l"},
      {Focus::kView, Qt::Key_R, "r", false, false, Ran::kViewType, "r"},
      {Focus::kClient, Qt::Key_P, "p", false, false, Ran::kCompile, ""},
      {Focus::kClient, Qt::Key_1, "1", false, false, Ran::kMaximise, ""},
      {Focus::kClient, Qt::Key_L, "l", false, false, Ran::kNothing, "l"},
      // An edit gets every key; a dialog strip's control consumes them.
      {Focus::kEdit, Qt::Key_G, "g", false, false, Ran::kNothing, "g"},
      {Focus::kEdit, Qt::Key_P, "p", false, false, Ran::kNothing, "p"},
      {Focus::kEdit, Qt::Key_1, "1", false, false, Ran::kNothing, "1"},
      {Focus::kStatusField, Qt::Key_P, "p", false, false, Ran::kNothing, "p"},
      {Focus::kStatusField, Qt::Key_G, "g", false, false, Ran::kNothing, "g"},
      {Focus::kPaletteButton, Qt::Key_P, "p", false, false, Ran::kNothing, "p"},
      {Focus::kPaletteButton, Qt::Key_1, "1", false, false, Ran::kNothing, "1"},
      {Focus::kForeignWindow, Qt::Key_C, "c", false, false, Ran::kNothing, "c"},
      {Focus::kForeignWindow, Qt::Key_P, "p", false, false, Ran::kNothing, "p"},
  };
  ui::Dialog::ModalHook previous = ui::Dialog::SetModalHook([this](ui::Dialog& dialog) {
    ++lists;
    dialog.EndDialog(sys::IDCANCEL);
  });
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(row++) + ": " + c.text);
    Prepare(c.maximised);
    QWidget* focused = FocusOn(c.focus);
    ASSERT_TRUE(focused);
    ASSERT_EQ(QApplication::focusWidget(), focused);
    CharRecorder recorder;
    focused->installEventFilter(&recorder);
    const EditorState before = State();
    Type(c.key, c.keypad, QString::fromLatin1(c.text), c.ctrl, c.shift);
    const EditorState after = State();
    focused->removeEventFilter(&recorder);
    EXPECT_EQ(Explain(before, after), c.ran);
    EXPECT_EQ(recorder.chars, c.chars);
    // Only the view's own type keys change it.
    const bool typeKey = c.focus == Focus::kView && std::strlen(c.chars) == 1 && std::strchr("lrftb", c.chars[0]);
    EXPECT_EQ(after.frontType != before.frontType, typeKey);
  }
  ui::Dialog::SetModalHook(previous);
}

// Ctrl and Shift are what the keyboard holds as a key comes, wherever the modifier keys went:
// pressed in the focused view and released in a window that takes keys of its own (where the
// shortcut table never sees them), or pressed there and held while a key is typed in the view.
// The key then acts as typed with the modifiers held at that moment.
TEST_F(ChildViewKeys, KeysActWithTheModifiersHeldAsTheyCome) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  struct Case {
    Elsewhere where;
    std::vector<int> modifiers;  // the modifier keys that go down or up there
    bool pressedThere;           // else pressed in the view first, and released there
    int key;
    const char* text;
    bool ctrl, shift;  // pressed in the view around the key
    Ran ran;
  };
  const int ctrl = Qt::Key_Control, shift = Qt::Key_Shift;
  const Case cases[] = {
      {Elsewhere::kEdit, {ctrl}, false, Qt::Key_Z, "z", false, false, Ran::kNothing},
      {Elsewhere::kStatusField, {ctrl}, false, Qt::Key_G, "g", false, false, Ran::kGroup},
      {Elsewhere::kPaletteButton, {ctrl}, false, Qt::Key_L, "l", false, false, Ran::kViewType},
      {Elsewhere::kForeignWindow, {ctrl}, false, Qt::Key_R, "r", false, false, Ran::kViewType},
      {Elsewhere::kFileDialog, {shift}, false, Qt::Key_Z, "", true, false, Ran::kUndo},
      {Elsewhere::kListDialog, {ctrl}, false, Qt::Key_Z, "z", false, false, Ran::kNothing},
      {Elsewhere::kAboutDialog, {ctrl}, false, Qt::Key_G, "g", false, false, Ran::kGroup},
      {Elsewhere::kMenu, {ctrl}, false, Qt::Key_Z, "z", false, false, Ran::kNothing},
      {Elsewhere::kMessageBox, {shift}, false, Qt::Key_Z, "", true, false, Ran::kUndo},
      {Elsewhere::kMenu, {ctrl, shift}, false, Qt::Key_Z, "", true, false, Ran::kUndo},
      {Elsewhere::kEdit, {ctrl}, true, Qt::Key_Z, "", false, false, Ran::kUndo},
      {Elsewhere::kForeignWindow, {ctrl}, true, Qt::Key_Z, "", false, false, Ran::kUndo},
      {Elsewhere::kFileDialog, {ctrl}, true, Qt::Key_Z, "", false, false, Ran::kUndo},
      {Elsewhere::kMenu, {ctrl, shift}, true, Qt::Key_Z, "", false, false, Ran::kRedo},
      {Elsewhere::kStatusField, {ctrl}, true, Qt::Key_G, "", false, false, Ran::kUngroup},
      {Elsewhere::kAboutDialog, {ctrl}, true, Qt::Key_L, "", false, false, Ran::kHeadlights},
      {Elsewhere::kMessageBox, {ctrl}, true, Qt::Key_R, "", false, false, Ran::kResetCameras},
      {Elsewhere::kPaletteButton, {shift}, true, Qt::Key_Z, "", true, false, Ran::kRedo},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(row++));
    Prepare(false);
    Qt::KeyboardModifiers held;
    auto press = [&held](QWidget* to, int key) {
      ui_test::SendKey(to, QEvent::KeyPress, key, held);
      held |= ui_test::OwnModifier(key);
    };
    auto release = [&held](QWidget* to, int key) {
      held &= ~ui_test::OwnModifier(key);
      ui_test::SendKey(to, QEvent::KeyRelease, key, held);
    };
    QWidget* view = FocusOn(Focus::kView);
    if (!c.pressedThere)
      for (int key : c.modifiers) press(view, key);
    int visits = 0;
    Visit(c.where, [&](QWidget* there) {
      ++visits;
      for (int key : c.modifiers) c.pressedThere ? press(there, key) : release(there, key);
    });
    ASSERT_EQ(visits, 1);
    FocusOn(Focus::kView);
    ASSERT_EQ(QApplication::focusWidget(), view);
    const EditorState before = State();
    Type(c.key, held, QString::fromLatin1(c.text), c.ctrl, c.shift);
    EXPECT_EQ(Explain(before, State()), c.ran);
  }
}

}  // namespace
