#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include "compiler/MyBspCompiler.h"
#include "editor/Interface.h"
#include "editor/KorrinApp.h"
#include "editor/R3DWindow.h"
#include "editor/SelectFromListDialog.h"
#include "editor/TopToolBar.h"
#include "editor/XYZControl.h"
#include "panel/ScrollView.h"
#include "panel/SpinEditBox.h"
#include "geometry/BspMapFormat.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "geometry/TextureManager.h"
#include "geometry/TexturePreview.h"
#include "platform/sys/Paths.h"
#include "scene/BaseObject.h"
#include "scene/BrushPolygon.h"
#include "scene/CSGObject.h"
#include "scene/ModelObject.h"
#include "tests/editor/ShellFixture.h"
#include "tests/scene/ModelFixture.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/ImageWriter.h"

namespace {

// Palette buttons.
constexpr int kScale = 11, kMove = 13, kObject = 14, kBrush = 15, kLight = 16, kStart = 17, kWaypoint = 18;
// The status line's X field and its OK button.
constexpr int kXField = 1004, kYField = 1002, kZField = 1003, kApply = 1009;
constexpr int kTop = 2, kFront = 1, kPerspective = 3;

// The editor driven as a user drives it, from an empty scene to an exported compiled map: only
// keys, menus, palette buttons, clicks and drags in the views, panel buttons and file dialogs.
class KorrinProgram : public ShellFixture {
 protected:
  static void Palette(int id) {
    ui::Wnd* button = theToolBar.GetDlgItem(id);
    ASSERT_TRUE(button);
    ui_test::Click(button, 4, 4);
    ui::Application::ProcessEvents();
  }

  // A click (or Shift+click) in a view at a world point; nothing without views.
  static void ClickAt(int view, const Vector3& point, bool shift = false) {
    R3DWindow* window = theInterface.GetView(view);
    if (!window) return;
    const Vector3 screen = window->ProjectToScreen(point);
    ui_test::Click(window, int(screen.x), int(screen.y), Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier);
  }

  static void ClickViewCentre(int view, int dx = 0, int dy = 0) {
    R3DWindow* window = theInterface.GetView(view);
    if (!window) return;
    const ui::Rect r = window->GetClientRect();
    ui_test::Click(window, r.Width() / 2 + dx, r.Height() / 2 + dy);
  }

  // Drags the gizmo's x arrow in a view by dx pixels, in four steps; afterStep runs after each.
  static void DragGizmo(int view, int dx, const std::function<void()>& afterStep = {}) {
    R3DWindow* window = theInterface.GetView(view);
    if (!window) return;
    const ui::Point origin = window->GetGizmo().GetPoint(0), end = window->GetGizmo().GetPoint(1);
    const QPointF from((origin.x + end.x) / 2.0, (origin.y + end.y) / 2.0);
    const QPointF to = from + QPointF(dx, 0);
    QWidget* w = window->widget();
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    for (int step = 1; step <= 4; ++step) {
      const QPointF at = from + QPointF(dx * step / 4.0, 0);
      QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
      if (afterStep) afterStep();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }

  static void PanelButton(const std::string& text) {
    for (int row = 0; row < thePropertyPanel.GetControlCount(); ++row) {
      ui::Wnd* control = thePropertyPanel.GetRow(row).control;
      if (!control || control->GetWindowText() != text) continue;
      ui_test::Click(control, 4, 4);
      ui::Application::ProcessEvents();
      return;
    }
    ADD_FAILURE() << "no panel button " << text;
  }

  // Types a key with the focus on the client window (Ctrl and Shift held when asked).
  static void Key(int key, const char* text, bool ctrl = false, bool shift = false) {
    Client().SetFocus();
    Type(key, Qt::NoModifier, QString::fromLatin1(text), ctrl, shift);
  }

  static std::vector<BaseObject*> Objects(const char* type) { return SceneObjects(type); }

  // Runs the action with real file dialogs and chooses the named file from the list of the
  // first one that opens, as a user does, after `first` got the dialog; what that dialog listed
  // is kept in `listed`.
  void ChooseFromRealDialog(const QString& name, const std::function<void()>& action,
                            const std::function<void(QWidget*)>& first = {}) {
    ui::FileDialog::Hook answering = ui::FileDialog::SetTestHook({});
    ui::FileDialog::SetDriveHook([&](QWidget* dialog) {
      if (first) first(dialog);
      listed = ui_test::ListedFiles(dialog);
      EXPECT_TRUE(ui_test::ChooseListedFile(dialog, name));
    });
    action();
    ui::FileDialog::SetDriveHook({});
    ui::FileDialog::SetTestHook(answering);
  }

  // The models of the sample data, sorted as names are, ignoring case.
  static QStringList SampleModels() {
    QStringList models;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PROJECT_ASSETS_DIR) + "/c/Pelloq/Dravik/models"))
      if (entry.path().extension() == ".j") models << QString::fromStdString(entry.path().filename().string());
    models.sort(Qt::CaseInsensitive);
    return models;
  }

  static bool BrushAt(const Vector3& position) {
    for (BaseObject* brush : Objects("CSGObject"))
      if (Distance(brush->GetPosition(), position) < 1e-4f) return true;
    return false;
  }

  static std::vector<uint8_t> ReadFile(const std::string& windowsPath) {
    std::ifstream in(sys::HostPath(windowsPath), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  QStringList listed;

  // What the views presented, for the command table: how many frames each view has presented,
  // which views are shown (all four, or the maximised one) and the picture each last presented.
  static std::vector<uint64_t> Presents() {
    std::vector<uint64_t> counts;
    for (int i = 0; i < Interface::kViews; ++i) counts.push_back(theInterface.GetView(i)->PresentCount());
    return counts;
  }
  static std::vector<int> ShownViews() {
    std::vector<int> shown;
    for (int i = 0; i < Interface::kViews; ++i)
      if (theInterface.GetView(i)->IsWindowVisible()) shown.push_back(i);
    return shown;
  }
  static std::vector<std::vector<uint32_t>> Pictures() {
    std::vector<std::vector<uint32_t>> pictures;
    for (int i = 0; i < Interface::kViews; ++i) {
      uint32_t width = 0, height = 0;
      pictures.push_back(theInterface.GetView(i)->GetPresentedImage(width, height));
    }
    return pictures;
  }

  // A palette button pressed, a menu command chosen, a key typed at the client window or at a
  // view: as the user does it, but with no events processed after it, so that any frame seen
  // afterwards was drawn by the command itself and not by a later paint.
  static void PressPalette(int id) { ui_test::Click(theToolBar.GetDlgItem(id), 4, 4); }
  static void Menu(unsigned id) { EXPECT_TRUE(Frame().ChooseMenuItem(id)) << id; }
  static void KeyAtView(int view, int key, const char* text) {
    theInterface.GetView(view)->SetFocus();
    Type(key, Qt::NoModifier, QString::fromLatin1(text), false, false);
  }

  // The panel's first row of the kind (and with the text, when one is given); null when none.
  static ui::Wnd* PanelRow(PanelControlKind kind, const std::string& text = {}) {
    for (int row = 0; row < thePropertyPanel.GetControlCount(); ++row) {
      const PanelControlEntry& entry = thePropertyPanel.GetRow(row);
      if (entry.control && entry.kind == kind && (text.empty() || entry.control->GetWindowText() == text))
        return entry.control;
    }
    return nullptr;
  }
  static void ClickPanelRow(PanelControlKind kind, const std::string& text = {}) {
    ui::Wnd* control = PanelRow(kind, text);
    ASSERT_TRUE(control) << "no panel row " << text;
    ui_test::Click(control, 4, 4);
  }

  // Runs the action, answering the object list with the nth row of the type.
  static void ChoosingInTheList(const char* type, int nth, const std::function<void()>& action) {
    ui::Dialog::ModalHook previous = ui::Dialog::SetModalHook([type, nth](ui::Dialog& dialog) {
      auto& list = static_cast<SelectFromListDialog&>(dialog);
      for (int row = 0, seen = 0; row < list.GetRowCount(); ++row) {
        if (std::string(list.GetRowType(row)) != type || seen++ != nth) continue;
        list.GetList().SetItemSelected(row, true);
        break;
      }
      list.OnOK();
    });
    action();
    ui::Dialog::SetModalHook(previous);
  }

  // The whole session; with views, the picking and dragging in them as well.
  void Session() {
    const bool views = theInterface.GetView(0) != nullptr;
    std::filesystem::create_directories(sys::HostPath("c:\\maps"));

    // Two cube brushes placed in the top view, the first chosen from the list of the models the
    // dialog shows; the second is carved out of the first, then the first is united.
    Palette(kBrush);
    ChooseFromRealDialog("cube.j", [] { ClickViewCentre(kTop); });
    if (views) {
      listed.sort(Qt::CaseInsensitive);
      EXPECT_EQ(listed, SampleModels());
    }
    answers = {"c:\\Pelloq\\Dravik\\models\\cube.j"};
    Palette(kBrush);
    ClickViewCentre(kTop, 30, 0);
    const size_t brushes = Objects("CSGObject").size();
    if (views) ASSERT_EQ(brushes, 2u);
    if (views) {
      BaseObject* carver = Objects("CSGObject").back();
      ClickAt(kFront, carver->GetPosition());
      ASSERT_EQ(theInterface.GetLastSelected(), carver);
      PanelButton("Carve Operation");
      ClickAt(kFront, Objects("CSGObject").front()->GetPosition());
      PanelButton("Union Operation");
    }

    // A light, the starting point and two waypoints.
    for (int id : {kLight, kStart, kWaypoint, kWaypoint}) {
      Palette(id);
      ClickViewCentre(kTop, -40 + 10 * id, 20);
    }
    if (views) {
      EXPECT_EQ(Objects("Light Object").size(), 1u);
      EXPECT_EQ(Objects("StartingPoint Object").size(), 1u);
      EXPECT_EQ(Objects("WayPoint Object").size(), 2u);
    }

    // The first brush moved by the gizmo, then by the coordinate entry; undone and redone.
    Palette(kMove);
    if (views) {
      BaseObject* brush = Objects("CSGObject").front();
      ClickAt(kFront, brush->GetPosition());
      const Vector3 before = brush->GetPosition();
      DragGizmo(kFront, 20);
      EXPECT_GT(Distance(brush->GetPosition(), before), 0.5f);
      theStatusLine.GetDlgItem(kXField)->SetWindowText("7");
      ui_test::Click(theStatusLine.GetDlgItem(kApply), 4, 4);
      const Vector3 entered = brush->GetPosition();
      EXPECT_NE(entered.x, before.x);
      // Undo and redo swap the brush's states in and out of the scene.
      Key(Qt::Key_Z, "z", true);
      EXPECT_STREQ(theStatusLine.GetStatusText(), "Undo has Occured!");
      EXPECT_FALSE(BrushAt(entered));
      Key(Qt::Key_Z, "z", true, true);
      EXPECT_STREQ(theStatusLine.GetStatusText(), "Redo has Occured!");
      EXPECT_TRUE(BrushAt(entered));
    }

    // Copy and paste, group and ungroup.
    if (views) ClickAt(kFront, Objects("CSGObject").front()->GetPosition());
    const size_t beforePaste = Objects("CSGObject").size();
    Choose(ui::ID_EDIT_COPY);
    Choose(ui::ID_EDIT_PASTE);
    if (views) {
      EXPECT_STREQ(theStatusLine.GetStatusText(), "Pasted Items");
      EXPECT_EQ(Objects("CSGObject").size(), beforePaste + 1);
      ClickAt(kTop, Objects("Light Object").front()->GetPosition(), true);
    }
    Key(Qt::Key_G, "g");
    if (views) EXPECT_STREQ(theStatusLine.GetStatusText(), "Grouping the Group");
    Key(Qt::Key_G, "g", true);
    if (views) EXPECT_STREQ(theStatusLine.GetStatusText(), "UnGrouping the Group");

    // The starting point picked from the list.
    ui::Dialog::ModalHook previous = ui::Dialog::SetModalHook([](ui::Dialog& dialog) {
      auto& list = static_cast<SelectFromListDialog&>(dialog);
      for (int row = 0; row < list.GetRowCount(); ++row)
        if (std::string(list.GetRowType(row)) == "StartingPoint Object") list.GetList().SetItemSelected(row, true);
      list.OnOK();
    });
    Key(Qt::Key_H, "h");
    ui::Dialog::SetModalHook(previous);
    if (views) EXPECT_STREQ(theInterface.GetLastSelected()->GetTypeName(), "StartingPoint Object");
    Key(Qt::Key_Escape, "");

    // Compile, light maps, and the preview in every view.
    Key(Qt::Key_P, "p");
    Key(Qt::Key_C, "c");
    std::vector<uint32_t> scene, preview;
    uint32_t width = 0, height = 0;
    if (views) scene = theInterface.GetView(kPerspective)->GetPresentedImage(width, height);
    Key(Qt::Key_D, "d");
    if (views) {
      preview = theInterface.GetView(kPerspective)->GetPresentedImage(width, height);
      EXPECT_NE(scene, preview);
      SaveView(kPerspective, "program-preview.png");
    }
    Key(Qt::Key_D, "d");

    // Saved, opened again, compiled and exported through the menu.
    const size_t objects = Objects("CSGObject").size() + Objects("Light Object").size();
    answers = {"c:\\maps\\room.map", "c:\\maps\\room.map"};
    Choose(ui::ID_FILE_SAVE);
    Choose(ui::ID_FILE_OPEN);
    EXPECT_EQ(Objects("CSGObject").size() + Objects("Light Object").size(), objects);
    Key(Qt::Key_P, "p");
    Choose(CChildView::kExportAllId);
  }
};

TEST_F(KorrinProgram, FromAnEmptySceneToAnExportedMap) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  Session();
  if (HasFatalFailure()) return;
  const std::vector<uint8_t> map = ReadFile("c:\\Pelloq\\Dravik\\BSPMap.bsp");
  const std::vector<uint8_t> lightmaps = ReadFile(TextureManager::kLightmapFile);
  ASSERT_GE(map.size(), 20u);
  ASSERT_GE(lightmaps.size(), 2u);
  // The node count opens the compiled map; the light-map count opens the light maps.
  EXPECT_GT(map[0] | map[1] << 8 | map[2] << 16 | map[3] << 24, 0);
  EXPECT_EQ(lightmaps[0] | lightmaps[1] << 8, theInterface.GetTextureManager()->GetLightmapCount());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
}

// At rest, with nothing loaded and no input, the client window is not painted again and again
// and the views draw no frames: a frame follows a change, never a present.
TEST_F(KorrinProgram, AtRestTheWindowIsNotPaintedAgain) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  ui_test::Pump(300);
  ui_test::PaintCounter paints(&Client());
  const uint64_t presents = theInterface.GetView(0)->PresentCount();
  ui_test::Pump(2000);
  EXPECT_LE(paints.count(), 3);
  EXPECT_LE(theInterface.GetView(0)->PresentCount() - presents, 3u);
}

// Every command ends by drawing exactly one frame of every shown view, and a hidden view none,
// with no input in any view: nothing moves over them, and the frames are counted before
// anything is processed after the command, so no later paint can stand in for the command's
// own frame; then counted again once the repaints it left are done, which draw nothing more
// (compile and light maps included: they draw no progress). File > Open shows the
// opened scene in every view at once; a damaged file keeps the open scene, says so, and the
// views show that scene again. At rest nothing is drawn (AtRestTheWindowIsNotPaintedAgain).
TEST_F(KorrinProgram, EveryCommandEndsByDrawingEveryShownView) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  ui_test::Pump(300);
  std::filesystem::create_directories(sys::HostPath("c:\\maps"));
  {
    // The sample cut short: its objects are there, the records after them are not.
    const std::vector<uint8_t> sample = ReadFile("c:\\Pelloq\\Dravik\\Sample.map");
    ASSERT_GT(sample.size(), 200u);
    std::ofstream damaged(sys::HostPath("c:\\maps\\damaged.map"), std::ios::binary);
    damaged.write(reinterpret_cast<const char*>(sample.data()), std::streamsize(sample.size() / 2));
  }
  const std::vector<std::vector<uint32_t>> empty = Pictures();
  for (int i = 0; i < Interface::kViews; ++i) ASSERT_FALSE(empty[i].empty()) << "view " << i << " drew no frame";

  // How a command leaves the views' pictures, where the table checks them.
  enum class Picture { kNotChecked, kChanged, kSame };
  struct Command {
    const char* name;
    std::function<void()> run;
    Picture picture = Picture::kNotChecked;
  };
  const std::vector<Command> table = {
      {"File > Open Sample.map",
       [this] {
         answers = {"c:\\Pelloq\\Dravik\\Sample.map"};
         Menu(ui::ID_FILE_OPEN);
         EXPECT_EQ(Objects("CSGObject").size(), 1u);
         EXPECT_EQ(Objects("ModelObject").size(), 1u);
       },
       Picture::kChanged},
      {"File > Open of a damaged map: the sample is kept",
       [this] {
         answers = {"c:\\maps\\damaged.map"};
         Menu(ui::ID_FILE_OPEN);
         EXPECT_EQ(boxes.texts().size(), 1u);
         EXPECT_EQ(Objects("CSGObject").size(), 1u);
         EXPECT_EQ(Objects("ModelObject").size(), 1u);
       },
       Picture::kSame},
      {"a click in the front view selects the rooms",
       [] {
         ClickAt(kFront, Objects("CSGObject").front()->GetPosition());
         ASSERT_TRUE(theInterface.GetLastSelected());
         EXPECT_STREQ(theInterface.GetLastSelected()->GetTypeName(), "CSGObject");
       }},
      {"H: the crate chosen in the object list",
       [] { ChoosingInTheList("ModelObject", 0, [] { Key(Qt::Key_H, "h"); }); }},
      {"palette Lst: the rooms chosen in the object list",
       [] { ChoosingInTheList("CSGObject", 0, [] { PressPalette(24); }); }},
      {"panel: the name typed",
       [] {
         ui::Wnd* name = PanelRow(PANEL_EDITBOX);
         ASSERT_TRUE(name);
         name->SetWindowText("Renamed");
       }},
      {"panel: a spin field typed",
       [] {
         ui::Wnd* spin = PanelRow(PANEL_SPINEDIT);
         ASSERT_TRUE(spin);
         static_cast<SpinEditBox*>(spin)->GetEdit().SetWindowText("2");
       }},
      {"panel: a check box", [] { ClickPanelRow(PANEL_CHECKBOX); }},
      {"Edit > Copy", [] { Menu(ui::ID_EDIT_COPY); }},
      {"Edit > Paste", [] { Menu(ui::ID_EDIT_PASTE); }},
      {"palette Move", [] { PressPalette(kMove); }},
      {"the X field and its OK button",
       [] {
         theStatusLine.GetDlgItem(kXField)->SetWindowText("7");
         ui_test::Click(theStatusLine.GetDlgItem(kApply), 4, 4);
       }},
      {"panel: Carve Operation", [] { ClickPanelRow(PANEL_BUTTON, "Carve Operation"); }},
      {"H: the rooms chosen again", [] { ChoosingInTheList("CSGObject", 0, [] { Key(Qt::Key_H, "h"); }); }},
      {"panel: Union Operation", [] { ClickPanelRow(PANEL_BUTTON, "Union Operation"); }},
      {"Delete", [] { Key(Qt::Key_Delete, ""); }},
      {"Ctrl+Z", [] { Key(Qt::Key_Z, "z", true); }},
      {"Ctrl+Shift+Z", [] { Key(Qt::Key_Z, "z", true, true); }},
      {"palette Undo", [] { PressPalette(19); }},
      {"palette Redo", [] { PressPalette(20); }},
      {"palette Undo again", [] { PressPalette(19); }},
      {"H: a light chosen", [] { ChoosingInTheList("Light Object", 0, [] { Key(Qt::Key_H, "h"); }); }},
      {"G", [] { Key(Qt::Key_G, "g"); }},
      {"Ctrl+G", [] { Key(Qt::Key_G, "g", true); }},
      {"palette Group", [] { PressPalette(21); }},
      {"palette Ungroup", [] { PressPalette(22); }},
      {"Escape", [] { Key(Qt::Key_Escape, ""); }},
      {"M: the texture window", [] { Key(Qt::Key_M, "m"); }},
      {"palette Tex: the texture window", [] { PressPalette(23); }},
      {"P: compile", [] { Key(Qt::Key_P, "p"); }},
      {"C: light maps", [] { Key(Qt::Key_C, "c"); }},
      {"D: the preview on", [] { Key(Qt::Key_D, "d"); }},
      {"D: the preview off", [] { Key(Qt::Key_D, "d"); }},
      {"Y: light maps saved", [] { Key(Qt::Key_Y, "y"); }},
      {"Ctrl+R", [] { Key(Qt::Key_R, "r", true); }},
      {"Ctrl+L", [] { Key(Qt::Key_L, "l", true); }},
      {"view type B in the top left view", [] { KeyAtView(0, Qt::Key_B, "b"); }},
      {"view type R in the bottom right view", [] { KeyAtView(3, Qt::Key_R, "r"); }},
      {"palette Scale", [] { PressPalette(kScale); }},
      {"palette Rotate", [] { PressPalette(12); }},
      {"palette Model", [] { PressPalette(14); }},
      {"palette Brush", [] { PressPalette(kBrush); }},
      {"palette Light", [] { PressPalette(kLight); }},
      {"palette Start", [] { PressPalette(kStart); }},
      {"palette Waypoint", [] { PressPalette(kWaypoint); }},
      {"1: maximise",
       [] {
         Key(Qt::Key_1, "1");
         EXPECT_EQ(ShownViews().size(), 1u);
       }},
      {"D while maximised", [] { Key(Qt::Key_D, "d"); }},
      {"Ctrl+L while maximised", [] { Key(Qt::Key_L, "l", true); }},
      {"H while maximised: a light chosen", [] { ChoosingInTheList("Light Object", 1, [] { Key(Qt::Key_H, "h"); }); }},
      {"Delete while maximised", [] { Key(Qt::Key_Delete, ""); }},
      {"4: the four views again",
       [] {
         Key(Qt::Key_4, "4");
         EXPECT_EQ(ShownViews().size(), 4u);
       }},
      {"File > Save",
       [this] {
         answers = {"c:\\maps\\saved.map"};
         Menu(ui::ID_FILE_SAVE);
       }},
      {"File > Export All", [] { Menu(CChildView::kExportAllId); }},
  };
  for (const Command& command : table) {
    SCOPED_TRACE(command.name);
    const std::vector<uint64_t> before = Presents();
    const std::vector<std::vector<uint32_t>> pictures = Pictures();
    command.run();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint64_t> after = Presents();
    const std::vector<std::vector<uint32_t>> now = Pictures();
    // The command's own frame, before anything else is processed...
    for (int view : ShownViews()) {
      EXPECT_EQ(after[view] - before[view], 1u) << "view " << view;
      if (command.picture == Picture::kChanged) EXPECT_TRUE(now[view] != pictures[view]) << "view " << view;
      if (command.picture == Picture::kSame) EXPECT_TRUE(now[view] == pictures[view]) << "view " << view;
    }
    // ... and no other: the repaints the command left queued show the pictures it drew, and a
    // hidden view draws nothing.
    ui::Application::ProcessEvents();
    ui::Application::ProcessEvents();
    const std::vector<uint64_t> settled = Presents();
    const std::vector<int> shown = ShownViews();
    for (int view = 0; view < Interface::kViews; ++view) {
      const bool isShown = std::find(shown.begin(), shown.end(), view) != shown.end();
      EXPECT_EQ(settled[view] - before[view], isShown ? 1u : 0u) << "view " << view;
    }
  }
  // The editor has no status bar: View > Status Bar is shown disabled and runs nothing. (Nor
  // has it a key N; M is the texture window's.)
  EXPECT_FALSE(Frame().IsMenuItemEnabled(ui::ID_VIEW_STATUS_BAR));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The map file c:\\maps\\damaged.map is damaged and was not "
                                                     "opened: the file ends inside record 1."});
}

// A step of a gizmo drag moves the selection: every view draws it once, the dragged one with
// its hover label, and nothing after it draws again.
TEST_F(KorrinProgram, EachStepOfAGizmoDragDrawsEveryViewOnce) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  answers = {"c:\\Pelloq\\Dravik\\Sample.map"};
  Choose(ui::ID_FILE_OPEN);
  Palette(kMove);
  // The crate, chosen in the object list: it stands inside the rooms, free to move.
  ChoosingInTheList("ModelObject", 0, [] { Key(Qt::Key_H, "h"); });
  BaseObject* crate = Objects("ModelObject").front();
  ASSERT_EQ(theInterface.GetLastSelected(), crate);
  ASSERT_TRUE(theInterface.GetView(kFront)->IsGizmoShown());
  ui_test::Pump(100);
  int steps = 0;
  std::vector<uint64_t> before = Presents();
  Vector3 position = crate->GetPosition();
  DragGizmo(kFront, 40, [&] {
    // The press took the gizmo, a command of its own: the first step follows its frame.
    ++steps;
    EXPECT_GT(Distance(crate->GetPosition(), position), 0.1f) << "step " << steps;
    position = crate->GetPosition();
    ui::Application::ProcessEvents();
    const std::vector<uint64_t> after = Presents();
    for (int view = 0; view < Interface::kViews; ++view)
      EXPECT_EQ(after[view] - before[view], steps == 1 ? 2u : 1u) << "step " << steps << ", view " << view;
    before = after;
  });
  EXPECT_EQ(steps, 4);
}

// An expose (the client window repainted, as when a menu or a dialog closes over it; a view
// repainted; the panel's scroll bar repainted) shows each view's last picture and draws no
// frame. A view whose picture is out of date, after a resize, is drawn once.
TEST_F(KorrinProgram, AnExposeShowsTheLastPictureWithoutDrawing) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  answers = {"c:\\Pelloq\\Dravik\\Sample.map"};
  Choose(ui::ID_FILE_OPEN);
  ClickAt(kFront, Objects("CSGObject").front()->GetPosition());
  ui_test::Pump(300);
  const std::vector<uint64_t> before = Presents();
  const std::vector<std::vector<uint32_t>> pictures = Pictures();
  Client().Invalidate(false);
  Client().UpdateWindow();
  thePropertyPanel.RefreshScrollBar();
  ui_test::Pump(100);
  for (int view = 0; view < Interface::kViews; ++view) {
    R3DWindow* window = theInterface.GetView(view);
    window->Invalidate(false);
    window->UpdateWindow();
    // The grab paints the view as an expose does: it shows the picture last presented.
    const QImage shown = window->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    uint32_t width = 0, height = 0;
    window->GetPresentedImage(width, height);
    ASSERT_GT(width, 0u);
    const int border = (shown.width() - int(width)) / 2;
    int differing = 0;
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        differing += (shown.pixel(int(x) + border, int(y) + border) & 0xFFFFFFu) != (pictures[view][y * width + x] & 0xFFFFFFu);
    EXPECT_EQ(differing, 0) << "view " << view;
  }
  EXPECT_EQ(Presents(), before);
  EXPECT_EQ(Pictures(), pictures);

  SetClientSize(760, 560);
  ui_test::Pump(100);
  const std::vector<uint64_t> resized = Presents();
  for (int view = 0; view < Interface::kViews; ++view) EXPECT_EQ(resized[view] - before[view], 1u) << "view " << view;
}

// A placing click is input in a view; it too ends by drawing every view, not only the one
// clicked, so that all of them show the placed object.
TEST_F(KorrinProgram, APlacingClickDrawsEveryView) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  Palette(kLight);
  ui_test::Pump(300);
  const std::vector<uint64_t> before = Presents();
  ClickViewCentre(kTop);
  EXPECT_EQ(Objects("Light Object").size(), 1u);
  const std::vector<uint64_t> after = Presents();
  for (int view = 0; view < Interface::kViews; ++view) EXPECT_GT(after[view], before[view]) << "view " << view;
}

// "Load Physics Model" with a damaged file over a proxy that holds a mesh: the loader's one
// message, the views still draw that mesh, and saved and opened again the object holds it.
TEST_F(KorrinProgram, APhysicsModelThatFailsToLoadLeavesTheOneThereWas) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  constexpr int kModel = 14;
  constexpr const char* kCut = "c:\\Pelloq\\Dravik\\models\\cut.j";
  std::filesystem::create_directories(sys::HostPath("c:\\maps"));
  {
    const std::vector<uint8_t> cube = ReadFile("c:\\Pelloq\\Dravik\\models\\cube.j");
    ASSERT_EQ(cube.size(), 1562u);
    std::ofstream cut(sys::HostPath(kCut), std::ios::binary);
    cut.write(reinterpret_cast<const char*>(cube.data()), 700);
  }
  auto physicsBlock = [] {
    const std::vector<BaseObject*> models = Objects("ModelObject");
    if (models.size() != 1) return std::string("no single model object");
    RecordWriter out;
    static_cast<ModelObject*>(models[0])->GetPhysics().Save(out);
    return out.Bytes();
  };

  answers = {"c:\\Pelloq\\Dravik\\models\\greencone.j"};
  Palette(kModel);
  ClickViewCentre(kTop);
  ASSERT_EQ(Objects("ModelObject").size(), 1u);
  ClickPanelRow(PANEL_CHECKBOX, "Render Physics Model");
  const std::vector<std::vector<uint32_t>> nothing = Pictures();
  answers = {"c:\\Pelloq\\Dravik\\models\\cube.j"};
  PanelButton("Load Physics Model");
  const std::vector<std::vector<uint32_t>> cube = Pictures();
  EXPECT_TRUE(cube[kTop] != nothing[kTop]);
  SaveView(kTop, "physics-cube.png");
  const std::string block = physicsBlock();
  EXPECT_EQ(block.size(), 64u + 12 * 8 + 2 * 36);

  answers = {kCut};
  PanelButton("Load Physics Model");
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unexpected end of file in file loading, aborting"});
  EXPECT_TRUE(Pictures() == cube);
  EXPECT_EQ(physicsBlock(), block);

  answers = {"c:\\maps\\physics.map", "c:\\maps\\physics.map"};
  Choose(ui::ID_FILE_SAVE);
  Choose(ui::ID_FILE_OPEN);
  EXPECT_EQ(physicsBlock(), block);
  EXPECT_EQ(boxes.texts().size(), 1u);
}

// Key C bakes light maps for the brushes without compiling; it never touches what the last
// compile made. The compiled map's faces keep naming the compile's light maps, so the preview
// and an export after C are those of the compile, with C's maps after the compile's.
class KorrinLightMaps : public KorrinProgram {
 protected:
  static constexpr const char* kMapFile = "c:\\Pelloq\\Dravik\\BSPMap.bsp";
  static constexpr size_t kRecordBytes = 6 + 16 * 16 * 4;

  struct Exported {
    std::vector<uint8_t> map, lightmaps;
  };

  // The editor as it starts, also between two rows of one test: no compiled map, no light maps
  // and the texture table as the textures folder gives it; then the sample opened.
  void OpenSampleInAFreshEditor() {
    ForgetCompiledMap();
    theInterface.GetTextureManager()->ReleaseAll();
    theInterface.GetTextureManager()->ScanFolder();
    answers = {"c:\\Pelloq\\Dravik\\Sample.map"};
    Choose(ui::ID_FILE_OPEN);
    ASSERT_EQ(Objects("CSGObject").size(), 1u);
  }

  // File > Export All, and the two files it wrote (the files before it are removed first).
  static Exported ExportAll() {
    std::filesystem::remove(sys::HostPath(kMapFile));
    std::filesystem::remove(sys::HostPath(TextureManager::kLightmapFile));
    Choose(CChildView::kExportAllId);
    return {ReadFile(kMapFile), ReadFile(TextureManager::kLightmapFile)};
  }

  static size_t LightmapCount(const std::vector<uint8_t>& file) {
    return file.size() < 2 ? 0 : size_t(file[0] | file[1] << 8);
  }
  // The records of the first `count` light maps of a light-map file.
  static std::vector<uint8_t> FirstRecords(const std::vector<uint8_t>& file, size_t count) {
    const size_t end = std::min(file.size(), 2 + count * kRecordBytes);
    return std::vector<uint8_t>(file.begin() + std::min<size_t>(2, end), file.begin() + end);
  }
  // The light-map index of the sample rooms' first polygon (set by key C).
  static int FirstPolygonLightmap() {
    const auto* rooms = static_cast<CSGObject*>(Objects("CSGObject").front());
    return rooms->Brush().worldPolygons.front().lightmapIndex;
  }
  // The faces of a compiled-map file that name no light map.
  static size_t FacesWithoutLightmap(const std::vector<uint8_t>& map) {
    RecordReader in(map.data(), map.size());
    in.Skip(size_t(in.I32()) * BspMapFormat::kNodeRecordBytes);
    in.Skip(size_t(in.I32()) * BspMapFormat::kPlaneRecordBytes);
    in.Skip(size_t(in.I32()) * BspMapFormat::kLeafRecordBytes);
    size_t without = 0;
    for (int32_t face = in.I32(); face > 0 && in.Ok(); --face) {
      in.Skip(in.U16() * BspMapFormat::kVertexBytes);
      in.Skip(in.U16() * sizeof(uint16_t) + sizeof(float[3]) + sizeof(uint16_t));
      without += in.U16() == BspMapFormat::kNoLightmap;
    }
    EXPECT_TRUE(in.Ok()) << "the faces section is cut";
    return without;
  }
  // The polygons of the scene's brushes that name no light map (key C).
  static size_t PolygonsWithoutLightmap() {
    size_t without = 0;
    for (BaseObject* brush : Objects("CSGObject"))
      for (const BrushPolygon& polygon : static_cast<CSGObject*>(brush)->Brush().worldPolygons)
        without += polygon.lightmapIndex < 0;
    return without;
  }
  // The three fields of the status line set and applied to the current tool.
  static void ApplyFields(const char* x, const char* y, const char* z) {
    theStatusLine.GetDlgItem(kXField)->SetWindowText(x);
    theStatusLine.GetDlgItem(kYField)->SetWindowText(y);
    theStatusLine.GetDlgItem(kZField)->SetWindowText(z);
    ui_test::Click(theStatusLine.GetDlgItem(kApply), 4, 4);
  }
  // The four views' pictures of the compiled map: D on, the pictures, D off.
  static std::vector<std::vector<uint32_t>> PreviewPictures() {
    Key(Qt::Key_D, "d");
    const std::vector<std::vector<uint32_t>> pictures = Pictures();
    Key(Qt::Key_D, "d");
    return pictures;
  }
};

TEST_F(KorrinLightMaps, KeyCAfterACompileKeepsTheCompiledMapAndItsLightMaps) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  OpenSampleInAFreshEditor();
  if (HasFatalFailure()) return;
  ClickViewCentre(kPerspective);
  Key(Qt::Key_P, "p");
  Key(Qt::Key_D, "d");
  const std::vector<std::vector<uint32_t>> preview = Pictures();
  const Exported compiled = ExportAll();
  const size_t count = LightmapCount(compiled.lightmaps);
  ASSERT_GT(count, 0u);
  ASSERT_EQ(compiled.lightmaps.size(), 2 + count * kRecordBytes);

  // C draws every view again, with the compiled map as it was.
  Key(Qt::Key_C, "c");
  EXPECT_TRUE(Pictures() == preview);
  SaveView(kPerspective, "preview-after-c.png");
  Key(Qt::Key_D, "d");
  const Exported afterC = ExportAll();
  EXPECT_TRUE(afterC.map == compiled.map);
  EXPECT_GT(LightmapCount(afterC.lightmaps), count);
  EXPECT_TRUE(FirstRecords(afterC.lightmaps, count) == FirstRecords(compiled.lightmaps, count));
  EXPECT_EQ(FirstPolygonLightmap(), int(count));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
}

// A bake that leaves faces without a light map says on the status line how many: a compile
// of a map with more faces than the 100 light maps names the exported map's faces that have
// none, and key C after the sample's compile names its own brush polygons that got none. A
// compile that gives every face a light map leaves the status line as it was.
TEST_F(KorrinLightMaps, ABakePastTheHundredLightMapsSaysHowManyFacesGotNone) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  OpenSampleInAFreshEditor();
  if (HasFatalFailure()) return;
  ClickViewCentre(kPerspective);
  const std::string before = Status();
  Key(Qt::Key_P, "p");
  EXPECT_EQ(Status(), before);
  const Exported sample = ExportAll();
  EXPECT_EQ(FacesWithoutLightmap(sample.map), 0u);
  ASSERT_LT(LightmapCount(sample.lightmaps), size_t(TextureManager::kMaxLightmaps));

  Key(Qt::Key_C, "c");
  const size_t polygons = PolygonsWithoutLightmap();
  ASSERT_GT(polygons, 0u);
  EXPECT_EQ(Status(), std::to_string(polygons) + " polygons have no light map: all 100 in use");

  // A cube brush three times its size, raised to the sample's upper walls and carved out of
  // them: the compiled map has more faces than there are light maps.
  answers = {"c:\\Pelloq\\Dravik\\models\\cube.j"};
  Palette(kBrush);
  ClickViewCentre(kTop);
  Palette(kScale);
  ApplyFields("3", "3", "3");
  Palette(kMove);
  ApplyFields(theStatusLine.GetDlgItem(kXField)->GetWindowText().c_str(), "10",
              theStatusLine.GetDlgItem(kZField)->GetWindowText().c_str());
  PanelButton("Carve Operation");
  ClickViewCentre(kPerspective);
  const std::string beforeCarved = Status();
  Key(Qt::Key_P, "p");
  const Exported carved = ExportAll();
  const size_t faces = FacesWithoutLightmap(carved.map);
  ASSERT_GT(faces, 0u);
  EXPECT_EQ(LightmapCount(carved.lightmaps), size_t(TextureManager::kMaxLightmaps));
  EXPECT_EQ(Status(), std::to_string(faces) + " faces have no light map: all 100 in use");

  // The message speaks of the last bake only: the sample opened again and compiled, every face
  // gets a light map and the line shows what it showed before the message. The same after C.
  answers = {"c:\\Pelloq\\Dravik\\Sample.map"};
  Choose(ui::ID_FILE_OPEN);
  Key(Qt::Key_P, "p");
  EXPECT_EQ(Status(), beforeCarved);
  Key(Qt::Key_C, "c");
  EXPECT_EQ(Status(), std::to_string(polygons) + " polygons have no light map: all 100 in use");
  Key(Qt::Key_P, "p");
  EXPECT_EQ(Status(), beforeCarved);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
}

// Whatever came before, the exported pair and the preview are what a compile alone gives: the
// same map, the compile's light maps under the same indices, C's own maps after them.
TEST_F(KorrinLightMaps, EveryOrderOfCompileAndKeyCExportsTheCompiledMapsOwnLightMaps) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  const struct {
    const char* keys;
    bool endsWithC;
  } orders[] = {{"p", false}, {"pc", true}, {"cp", false}, {"pcc", true}, {"pcp", false}};
  Exported compileAlone, compileThenC;
  std::vector<std::vector<uint32_t>> preview;
  for (const auto& order : orders) {
    SCOPED_TRACE(order.keys);
    OpenSampleInAFreshEditor();
    if (HasFatalFailure()) return;
    for (const char* key = order.keys; *key; ++key) {
      Key(*key == 'p' ? Qt::Key_P : Qt::Key_C, *key == 'p' ? "p" : "c");
    }
    const Exported exported = ExportAll();
    const std::vector<std::vector<uint32_t>> pictures = PreviewPictures();
    if (compileAlone.map.empty()) {
      compileAlone = exported;
      preview = pictures;
      ASSERT_GT(LightmapCount(exported.lightmaps), 0u);
    }
    const size_t count = LightmapCount(compileAlone.lightmaps);
    EXPECT_TRUE(exported.map == compileAlone.map);
    EXPECT_TRUE(FirstRecords(exported.lightmaps, count) == FirstRecords(compileAlone.lightmaps, count));
    EXPECT_TRUE(pictures == preview);
    EXPECT_EQ(theInterface.GetTextureManager()->GetKeptLightmapCount(), int(count));
    if (!order.endsWithC) {
      // A compile starts every light map afresh.
      EXPECT_TRUE(exported.lightmaps == compileAlone.lightmaps);
      continue;
    }
    // C's maps follow the compile's; a second C replaces only C's own.
    EXPECT_EQ(FirstPolygonLightmap(), int(count));
    if (compileThenC.map.empty()) compileThenC = exported;
    EXPECT_TRUE(exported.lightmaps == compileThenC.lightmaps);
  }
}

// Pictures that depend only on the scene and the view: in a fresh editor a case builds its
// scene and takes its pictures; after `between` has drawn something else on the one device
// (or added something that does not show), the pictures are the same, pixel for pixel.
class DrawnAlike;
struct DrawnAlikeCase {
  const char* name;
  void (*scene)(DrawnAlike&);
  std::vector<std::vector<uint32_t>> (*take)(DrawnAlike&);
  void (*between)(DrawnAlike&);
};

class DrawnAlike : public KorrinProgram, public testing::WithParamInterface<DrawnAlikeCase> {
 public:
  using KorrinProgram::Key;
  using KorrinProgram::Objects;
  using KorrinProgram::PanelButton;
  using KorrinProgram::Pictures;

  // The model placed with the object tool at pixels (dx, dy) from the top view's centre; then
  // nothing is selected.
  BaseObject* Place(const std::string& path, int dx = 0, int dy = 0) {
    const std::vector<BaseObject*> before = Objects("ModelObject");
    answers = {path};
    Palette(kObject);
    ClickViewCentre(kTop, dx, dy);
    Key(Qt::Key_Escape, "");
    for (BaseObject* object : Objects("ModelObject"))
      if (std::find(before.begin(), before.end(), object) == before.end()) return object;
    ADD_FAILURE() << "nothing placed from " << path;
    return nullptr;
  }
  void PlaceCone(int dx = 0, int dy = 0) { cone = Place("c:\\Pelloq\\Dravik\\models\\greencone.j", dx, dy); }
  static void Select(BaseObject* object) { ClickAt(kTop, object->GetPosition()); }
  // The move gizmo drawn over the cone in every view, then hidden again.
  void ShowAndHideGizmo() {
    Palette(kMove);
    Select(cone);
    EXPECT_TRUE(theInterface.GetView(kTop)->IsGizmoShown());
    Key(Qt::Key_Escape, "");
    EXPECT_FALSE(theInterface.GetView(kTop)->IsGizmoShown());
  }
  // The pixels of each view within the screen box of the cone's corners, two pixels wider.
  std::vector<std::vector<uint32_t>> AroundCone() {
    std::vector<std::vector<uint32_t>> crops;
    const Vector3 low = cone->GetAABB()->GetMin(), high = cone->GetAABB()->GetMax();
    for (int i = 0; i < Interface::kViews; ++i) {
      R3DWindow* view = theInterface.GetView(i);
      uint32_t width = 0, height = 0;
      const std::vector<uint32_t> pixels = view->GetPresentedImage(width, height);
      int left = int(width), top = int(height), right = 0, bottom = 0;
      for (int corner = 0; corner < 8; ++corner) {
        const Vector3 s = view->ProjectToScreen(Vector3(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                                                        corner & 4 ? high.z : low.z));
        left = std::min(left, int(s.x) - 2), right = std::max(right, int(s.x) + 2);
        top = std::min(top, int(s.y) - 2), bottom = std::max(bottom, int(s.y) + 2);
      }
      crops.emplace_back();
      for (int y = std::max(top, 0); y <= bottom && y < int(height); ++y)
        for (int x = std::max(left, 0); x <= right && x < int(width); ++x)
          crops.back().push_back(pixels[size_t(y) * width + x]);
    }
    return crops;
  }
  // An 8 x 8 checkerboard in the textures folder, taken into the texture table and chosen
  // for the texture window's preview, which magnifies it.
  static void ChooseCheckerTexture() {
    gfxutil::Image checker{8, 8, std::vector<uint32_t>(64)};
    for (int k = 0; k < 64; ++k) checker.pixels[k] = (k / 8 + k % 8) % 2 ? 0xFFFFFFFF : 0xFF204060;
    ASSERT_TRUE(tools::WriteHostFile(sys::HostPath("c:\\Pelloq\\Dravik\\textures\\checker.bmp"),
                                     tools::EncodeBmp(checker, 24)));
    TextureManager& textures = *theInterface.GetTextureManager();
    textures.ScanFolder();
    ASSERT_NE(textures.FindByName("checker.bmp"), -1);
    textures.SetSelected(textures.FindByName("checker.bmp"));
  }
  // The texture window's preview, drawn now.
  std::vector<std::vector<uint32_t>> TexturePreview() {
    TextureManager& textures = *theInterface.GetTextureManager();
    textures.RenderPreview();
    uint32_t width = 0, height = 0;
    return {textures.GetPreview()->Pane().GetPresentedImage(width, height)};
  }
  std::vector<std::vector<uint32_t>> Views() { return Pictures(); }

  BaseObject* cone = nullptr;
  BaseObject* other = nullptr;
};

const DrawnAlikeCase kDrawnAlikeCases[] = {
    // A model's texture is magnified linearly from the first frame on, as after the gizmo's
    // cones have been drawn (Mov, a click on the cone, Escape).
    {"AConeAfterTheMoveGizmo", [](DrawnAlike& t) { t.PlaceCone(); }, [](DrawnAlike& t) { return t.Views(); },
     [](DrawnAlike& t) { t.ShowAndHideGizmo(); }},
    // The texture window's preview is filtered as the views filter, from the first frame on.
    {"TheTexturePreviewAfterTheMoveGizmo",
     [](DrawnAlike& t) {
       t.PlaceCone();
       if (!theInterface.GetTextureManager()->IsVisible()) DrawnAlike::Key(Qt::Key_M, "m");
       ASSERT_TRUE(theInterface.GetTextureManager()->IsVisible());
       DrawnAlike::ChooseCheckerTexture();
     },
     [](DrawnAlike& t) { return t.TexturePreview(); }, [](DrawnAlike& t) { t.ShowAndHideGizmo(); }},
    // A physics proxy drawn before the cone (the octree gives the cube at the world's centre
    // first) leaves lighting and the ambient colour as it found them: with the headlight on,
    // the cone keeps its highlight.
    {"AConeAfterAPhysicsProxy",
     [](DrawnAlike& t) {
       DrawnAlike::Key(Qt::Key_L, "l", true);
       t.other = t.Place("c:\\Pelloq\\Dravik\\models\\cube.j");
       t.PlaceCone(110, 90);
       EXPECT_EQ(DrawnAlike::Objects("ModelObject").front(), t.other) << "the cube is not drawn first";
     },
     [](DrawnAlike& t) { return t.AroundCone(); },
     [](DrawnAlike& t) {
       DrawnAlike::Select(t.other);
       DrawnAlike::PanelButton("Reset Physics Model");
       DrawnAlike::PanelButton("Render Physics Model");
       DrawnAlike::Key(Qt::Key_Escape, "");
     }},
    // A model whose mesh moves by a matrix per frame (here far out of every view), drawn
    // before the cone, gives the world transform back: the cone stays where it stands.
    {"AConeAfterAModelWithMatrixFrames", [](DrawnAlike& t) { t.PlaceCone(110, 90); },
     [](DrawnAlike& t) { return t.Views(); },
     [](DrawnAlike& t) {
       t.Place(model_fixture::WriteText("faraway.j",
                                        "Tindercap 0.01\n"
                                        "Faraway {\n"
                                        "  KeyFrame { NumFrames 1 Geometry { 4; 0,0,0; 4,0,0; 0,4,0; 0,0,4; 4; 0,1,2; "
                                        "0,1,3; 0,2,3; 1,2,3; } }\n"
                                        "  TMMatrices { 1,0,0; 0,1,0; 0,0,1; 100000,0,0;  1,0,0; 0,1,0; 0,0,1; "
                                        "100000,0,0; }\n"
                                        "}\n"));
       EXPECT_NE(DrawnAlike::Objects("ModelObject").front(), t.cone) << "the cone is drawn first";
     }},
};

INSTANTIATE_TEST_SUITE_P(FreshEditor, DrawnAlike, testing::ValuesIn(kDrawnAlikeCases),
                         [](const testing::TestParamInfo<DrawnAlikeCase>& info) { return info.param.name; });

TEST_P(DrawnAlike, APictureDependsOnlyOnTheSceneAndTheView) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  const DrawnAlikeCase& c = GetParam();
  c.scene(*this);
  const std::vector<std::vector<uint32_t>> before = c.take(*this);
  SaveView(kTop, std::string(c.name) + "-before.png");
  c.between(*this);
  const std::vector<std::vector<uint32_t>> after = c.take(*this);
  SaveView(kTop, std::string(c.name) + "-after.png");
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < before.size(); ++k) {
    ASSERT_FALSE(before[k].empty()) << "picture " << k;
    ASSERT_EQ(after[k].size(), before[k].size()) << "picture " << k;
    size_t differing = 0;
    for (size_t p = 0; p < before[k].size(); ++p) differing += after[k][p] != before[k][p];
    EXPECT_EQ(differing, 0u) << "picture " << k;
  }
  EXPECT_TRUE(boxes.texts().empty()) << boxes.texts()[0];
}

// Without a device the same session shows nothing about it and ends cleanly.
TEST_F(KorrinProgram, WithoutADeviceTheSessionRunsAndTheProgramEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // No graphics driver can be found by the program started for the check.
  setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent.json", 1);
  EXPECT_EXIT(
      {
        if (theInterface.GetDevice()) std::exit(2);
        Session();
        if (::testing::Test::HasFailure()) std::exit(3);
        Choose(ui::ID_APP_EXIT);
        std::exit(theApp.RunToEnd());
      },
      testing::ExitedWithCode(0), "");
  unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
}

// Shift held in the top view for a Shift+click that places a brush, and released in the dialog
// that chooses its model, where the program never sees it: the brush is placed, and Ctrl+Z
// typed in the view then undoes the placing, as the keyboard holds no Shift.
TEST_F(KorrinProgram, AShiftReleasedInThePlacingDialogIsNotHeldForCtrlZ) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  Palette(kBrush);
  R3DWindow* top = theInterface.GetView(kTop);
  top->SetFocus();
  ui_test::SendKey(top->widget(), QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  const ui::Rect r = top->GetClientRect();
  ChooseFromRealDialog(
      "cube.j", [&] { ui_test::Click(top, r.Width() / 2, r.Height() / 2, Qt::LeftButton, Qt::ShiftModifier); },
      [](QWidget* dialog) {
        ui_test::SendKey(ui_test::KeyTarget(dialog), QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
      });
  ASSERT_EQ(Objects("CSGObject").size(), 1u);
  top->SetFocus();
  Type(Qt::Key_Z, Qt::NoModifier, "", true, false);
  EXPECT_STREQ(theStatusLine.GetStatusText(), "Undo has Occured!");
  EXPECT_TRUE(Objects("CSGObject").empty());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
}

// A number typed into a placed model's Mass field, key by key after a click into it and Ctrl+A,
// is the model's mass as soon as it is typed; Return shows it in the field's format, and the
// saved scene holds it. Typing reports no message and leaves the status line as it was.
TEST_F(KorrinProgram, AMassTypedIntoThePanelIsSavedAndOpenedAgain) {
  if (!theInterface.GetView(0)) GTEST_SKIP() << "no device";
  std::filesystem::create_directories(sys::HostPath("c:\\maps"));
  Palette(14);
  ChooseFromRealDialog("greencone.j", [] { ClickViewCentre(kTop); });
  ASSERT_EQ(Objects("ModelObject").size(), 1u);
  auto* cone = static_cast<ModelObject*>(Objects("ModelObject").front());
  SpinEditBox* mass = nullptr;
  for (int row = 0; row < thePropertyPanel.GetControlCount(); ++row) {
    const PanelControlEntry& entry = thePropertyPanel.GetRow(row);
    if (entry.kind == PANEL_SPINEDIT && static_cast<SpinEditBox*>(entry.control)->GetCaption() == "Mass")
      mass = static_cast<SpinEditBox*>(entry.control);
  }
  ASSERT_TRUE(mass);
  ASSERT_EQ(mass->GetText(), "100.00");
  const std::string status = theStatusLine.GetStatusText();
  // A click of the program's own gives no focus: the field takes it as a real click does.
  ui_test::Click(&mass->GetEdit(), 10, 9);
  mass->GetEdit().SetFocus();
  Type(Qt::Key_A, Qt::NoModifier, "", true, false);
  ui_test::TypeText(nullptr, "250");
  EXPECT_EQ(mass->GetText(), "250");
  EXPECT_EQ(cone->GetPhysics().GetMass(), 250.0);
  ui_test::PressKey(nullptr, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(mass->GetText(), " 250.0");
  EXPECT_EQ(cone->GetPhysics().GetMass(), 250.0);
  EXPECT_EQ(theStatusLine.GetStatusText(), status);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{});

  answers = {"c:\\maps\\mass.map", "c:\\maps\\mass.map"};
  Choose(ui::ID_FILE_SAVE);
  Choose(ui::ID_FILE_OPEN);
  ASSERT_EQ(Objects("ModelObject").size(), 1u);
  EXPECT_EQ(static_cast<ModelObject*>(Objects("ModelObject").front())->GetPhysics().GetMass(), 250.0);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
}

// Selecting an object shows its name in the panel's field whole, also with a space, and
// leaves it as it was: the sample's lights keep their names through the list, Save and Open.
// A name typed into the field still takes letters and digits only.
TEST_F(KorrinProgram, SelectingAnObjectKeepsItsNameThroughSaveAndOpen) {
  std::filesystem::create_directories(sys::HostPath("c:\\maps"));
  answers = {"c:\\Pelloq\\Dravik\\Sample.map"};
  Choose(ui::ID_FILE_OPEN);
  auto lightNames = [] {
    std::vector<std::string> names;
    for (BaseObject* light : Objects("Light Object")) names.push_back(light->GetName());
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_EQ(lightNames(), (std::vector<std::string>{"Light A", "Light B"}));
  for (int nth : {0, 1}) ChoosingInTheList("Light Object", nth, [] { Key(Qt::Key_H, "h"); });
  const std::string chosen = theInterface.GetLastSelected()->GetName();
  ui::Wnd* field = PanelRow(PANEL_EDITBOX);
  ASSERT_TRUE(field);
  EXPECT_EQ(field->GetWindowText(), chosen);
  EXPECT_EQ(Status(), "Selected object " + chosen);
  answers = {"c:\\maps\\names.map", "c:\\maps\\names.map"};
  Choose(ui::ID_FILE_SAVE);
  Choose(ui::ID_FILE_OPEN);
  EXPECT_EQ(lightNames(), (std::vector<std::string>{"Light A", "Light B"}));

  ChoosingInTheList("Light Object", 0, [] { Key(Qt::Key_H, "h"); });
  field = PanelRow(PANEL_EDITBOX);
  ASSERT_TRUE(field);
  ui_test::Click(field, 4, 4);
  field->SetFocus();
  Type(Qt::Key_A, Qt::NoModifier, "", true, false);
  ui_test::TypeText(nullptr, "Lamp 2");
  EXPECT_EQ(theInterface.GetLastSelected()->GetName(), std::string("Lamp2"));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
}

}  // namespace
