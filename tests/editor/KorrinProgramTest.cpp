#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include "editor/Interface.h"
#include "editor/KorrinApp.h"
#include "editor/R3DWindow.h"
#include "editor/SelectFromListDialog.h"
#include "editor/TopToolBar.h"
#include "editor/XYZControl.h"
#include "panel/ScrollView.h"
#include "geometry/TextureManager.h"
#include "platform/sys/Paths.h"
#include "scene/BaseObject.h"
#include "tests/editor/ShellFixture.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// Palette buttons.
constexpr int kScale = 11, kMove = 13, kBrush = 15, kLight = 16, kStart = 17, kWaypoint = 18;
// The status line's X field and its OK button.
constexpr int kXField = 1004, kApply = 1009;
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

  // Drags the gizmo's x arrow in a view by dx pixels.
  static void DragGizmo(int view, int dx) {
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
  // first one that opens, as a user does; what that dialog listed is kept in `listed`.
  void ChooseFromRealDialog(const QString& name, const std::function<void()>& action) {
    ui::FileDialog::Hook answering = ui::FileDialog::SetTestHook({});
    ui::FileDialog::SetDriveHook([&](QWidget* dialog) {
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

}  // namespace
