#include <filesystem>
#include <string>

#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include "editor/ChildView.h"
#include "editor/Interface.h"
#include "editor/R3DWindow.h"
#include "editor/TopToolBar.h"
#include "editor/XYZControl.h"
#include "panel/ScrollView.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "scene/OctTree.h"
#include "scene/UndoManager.h"
#include "tests/editor/ShellFixture.h"
#include "tests/support/TestDrives.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using ui::Rect;

class ChildViewTest : public ShellFixture {};

TEST(ChildViewLayout, BeforeTheStartUpEndsTheLayoutAssumes800x600AndSizesAreIgnored) {
  CChildView view;
  view.Layout();
  EXPECT_EQ(view.GetToolbarRect(), Rect(0, 0, 800, 36));
  EXPECT_EQ(view.GetPanelRect(), Rect(600, 36, 800, 600));
  EXPECT_EQ(view.GetStatusRect(), Rect(0, 535, 599, 600));
  EXPECT_EQ(view.GetViewArea(), Rect(0, 36, 600, 535));
  // The frame is sized to this, one caption button taller.
  EXPECT_EQ(view.GetWholeRect(), Rect(0, 0, 800, 600 + CChildView::kCaptionButtonHeight));
  view.OnSize(ui::SIZE_RESTORED, 300, 200);
  EXPECT_EQ(view.GetViewArea(), Rect(0, 36, 600, 535));
}

// Client areas from large to smaller than the palette, panel and status line together: the
// palette keeps its 36 pixels, the panel its 200, the status line its 65, and what does not fit
// becomes an empty rectangle, never a negative one.
TEST_F(ChildViewTest, AResizeLaysOutEveryWindowAndTinyAreasGiveEmptyRectangles) {
  struct Case {
    int width, height;
    Rect toolbar, panel, status, views;
  };
  const Case cases[] = {
      {800, 600, {0, 0, 800, 36}, {600, 36, 800, 600}, {0, 535, 599, 600}, {0, 36, 600, 535}},
      {1024, 700, {0, 0, 1024, 36}, {824, 36, 1024, 700}, {0, 635, 823, 700}, {0, 36, 824, 635}},
      {300, 120, {0, 0, 300, 36}, {100, 36, 300, 120}, {0, 55, 99, 120}, {0, 36, 100, 55}},
      {150, 50, {0, 0, 150, 36}, {-50, 36, 150, 50}, {0, -15, 0, 50}, {0, 36, 0, 36}},
      {10, 20, {0, 0, 10, 36}, {-190, 36, 10, 36}, {0, -45, 0, 20}, {0, 36, 0, 36}},
      {0, 0, {0, 0, 0, 36}, {-200, 36, 0, 36}, {0, -65, 0, 0}, {0, 36, 0, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    SetClientSize(c.width, c.height);
    CChildView& client = Client();
    ASSERT_EQ(client.GetClientRect(), Rect(0, 0, c.width, c.height));
    EXPECT_EQ(client.GetToolbarRect(), c.toolbar);
    EXPECT_EQ(client.GetPanelRect(), c.panel);
    EXPECT_EQ(client.GetStatusRect(), c.status);
    EXPECT_EQ(client.GetViewArea(), c.views);
    EXPECT_EQ(theToolBar.GetRectInParent(), c.toolbar);
    EXPECT_EQ(thePropertyPanel.GetRectInParent(), c.panel);
    EXPECT_EQ(theStatusLine.GetRectInParent(), c.status);
    EXPECT_EQ(theInterface.GetClientRect(), c.views);
    if (theInterface.GetView(0) && !c.views.IsEmpty()) {
      // The views were laid out again in quadrants of the new area.
      for (int i = 0; i < Interface::kViews; ++i) {
        const Rect view = theInterface.GetView(i)->GetRectInParent();
        const Rect quadrant = theInterface.GetQuadrant(i);
        EXPECT_EQ(view.TopLeft(), quadrant.TopLeft()) << "view " << i;
        EXPECT_TRUE(view.right <= c.views.right && view.bottom <= c.views.bottom) << "view " << i;
      }
    }
  }
}

TEST_F(ChildViewTest, StartUpPlacesTheFrameAndEveryWindowAndReportsReady) {
  EXPECT_TRUE(Client().IsInitialized());
  // The frame went to the corner of the screen at 800 x (600 + a caption button).
  EXPECT_EQ(Frame().widget()->frameGeometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(Frame().widget()->size(), QSize(800, 600 + CChildView::kCaptionButtonHeight));
  EXPECT_FALSE(Frame().HasStatusBar());
  EXPECT_TRUE(theToolBar.IsWindowVisible());
  EXPECT_TRUE(theStatusLine.IsWindowVisible());
  EXPECT_TRUE(thePropertyPanel.IsCreated());
  EXPECT_FALSE(theStatusLine.IsEnabled());
  EXPECT_STREQ(theStatusLine.GetStatusText(), "App Initialized Fine");
  EXPECT_EQ(ui::Wnd::GetFocus(), &Client());
  EXPECT_TRUE(boxes.boxes().empty());
  // The background is never erased, whatever the erase flag holds.
  for (bool erase : {true, false}) {
    Client().SetEraseFlag(erase);
    EXPECT_TRUE(Client().OnEraseBkgnd(nullptr));
  }
}

TEST_F(ChildViewTest, TheMenuShowsCloseAndStatusBarDisabledAndEveryOtherCommandEnabled) {
  struct Item {
    unsigned id;
    const char* text;
    bool enabled;
  };
  const Item items[] = {
      {ui::ID_FILE_OPEN, "&Open", true},        {ui::ID_FILE_SAVE, "Save", true},
      {ui::ID_FILE_CLOSE, "&Close", false},     {CChildView::kExportAllId, "Export All", true},
      {ui::ID_APP_EXIT, "E&xit", true},         {ui::ID_EDIT_COPY, "Copy", true},
      {ui::ID_EDIT_PASTE, "Paste", true},       {ui::ID_VIEW_STATUS_BAR, "&Status Bar", false},
      {ui::ID_APP_ABOUT, "&About Korrin...", true},
  };
  for (const Item& item : items) {
    EXPECT_EQ(Frame().GetMenuItemText(item.id), item.text);
    EXPECT_EQ(Frame().IsMenuItemEnabled(item.id), item.enabled) << item.text;
  }
}

TEST_F(ChildViewTest, MenuCommandsReachTheControllerAndTheAboutBox) {
  Choose(ui::ID_EDIT_COPY);
  EXPECT_STREQ(theStatusLine.GetStatusText(), "No items to copy");
  Choose(ui::ID_EDIT_PASTE);
  EXPECT_STREQ(theStatusLine.GetStatusText(), "Nothing to Paste");
  Choose(CChildView::kExportAllId);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"There is no compiled map to export: compile the map first (key P)."});

  std::string caption;
  ui::Dialog::ModalHook previous = ui::Dialog::SetModalHook([&caption](ui::Dialog& dialog) {
    caption = dialog.GetTemplate().caption;
    dialog.EndDialog(sys::IDOK);
  });
  Choose(ui::ID_APP_ABOUT);
  ui::Dialog::SetModalHook(previous);
  EXPECT_EQ(caption, "About Korrin");
}

// Open and Save ask for a .map file with the overwrite prompt, hand the chosen path on whole,
// and do nothing on Cancel.
TEST_F(ChildViewTest, SaveAndOpenUseTheWholeChosenPathHoweverLong) {
  const std::string folder = "c:\\maps\\" + std::string(150, 'f');
  std::filesystem::create_directories(sys::HostPath(folder));
  const std::string path = folder + "\\" + std::string(180, 's') + ".map";
  ASSERT_GT(path.size(), 300u);
  PlaceBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  PlaceBrush(Vector3(10, 0, 0), Vector3(14, 4, 4));

  answers = {path};
  Choose(ui::ID_FILE_SAVE);
  ASSERT_TRUE(std::filesystem::exists(sys::HostPath(path)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sys::HostPath(folder)), {}), 1);

  theInterface.ClearSelection();
  theUndoManager.Clear();
  theOctTree.Reset();
  Choose(ui::ID_FILE_OPEN);  // no answer: Cancel
  EXPECT_EQ(SceneCount(), 0);
  answers = {path};
  Choose(ui::ID_FILE_OPEN);
  EXPECT_EQ(SceneObjects("CSGObject").size(), 2u);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.texts().front();

  ASSERT_EQ(requests.size(), 3u);
  const bool opens[] = {false, true, true};
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].open, opens[i]);
    EXPECT_EQ(requests[i].defaultExtension, "map");
    EXPECT_EQ(requests[i].fileName, "*.map");
    EXPECT_EQ(requests[i].filter, "");
    EXPECT_EQ(requests[i].flags, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT);
    // Where the scenes are, whatever the current directory is.
    EXPECT_EQ(requests[i].initialDirectory, "c:\\Pelloq\\Dravik");
  }
}

// Open reads a chosen file whole before it replaces anything: a cut copy leaves the scene, the
// selection and the undo ring as they were and says once what is wrong with which file; the
// whole file then replaces all three.
TEST_F(ChildViewTest, OpeningADamagedMapKeepsTheSceneTheSelectionAndTheUndoRing) {
  testing_support::MakeFolder("c:\\maps");
  PlaceBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  PlaceBrush(Vector3(10, 0, 0), Vector3(14, 4, 4));
  answers = {"c:\\maps\\room.map"};
  Choose(ui::ID_FILE_SAVE);
  const std::string whole = testing_support::ReadBytes("c:\\maps\\room.map");
  testing_support::WriteBytes("c:\\maps\\cut.map", whole.substr(0, 30));
  PlaceBrush(Vector3(20, 0, 0), Vector3(24, 4, 4));
  BaseObject* picked = SceneObjects("CSGObject").front();
  theInterface.SelectObject(picked, false);
  const int newest = theUndoManager.Newest();

  boxes.clear();
  answers = {"c:\\maps\\cut.map"};
  Choose(ui::ID_FILE_OPEN);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The map file c:\\maps\\cut.map is damaged and was not opened: "
                                                    "the file ends inside record 1."});
  EXPECT_EQ(SceneObjects("CSGObject").size(), 3u);
  EXPECT_EQ(theInterface.GetSelection(), std::list<BaseObject*>{picked});
  EXPECT_EQ(theUndoManager.Newest(), newest);

  boxes.clear();
  answers = {"c:\\maps\\room.map"};
  Choose(ui::ID_FILE_OPEN);
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_EQ(SceneObjects("CSGObject").size(), 2u);
  EXPECT_TRUE(theInterface.GetSelection().empty());
  EXPECT_EQ(theUndoManager.Newest(), 0);
}

// The client window's own surface shows between the views: a left click there says "Hi", a
// right click disables the coordinate entry and takes the focus.
TEST_F(ChildViewTest, ClicksBetweenTheViewsGreetAndDisableTheCoordinateEntry) {
  // A click that a view handles stays in the view.
  if (R3DWindow* view = theInterface.GetView(0)) ui_test::Click(view, 20, 20);
  EXPECT_TRUE(boxes.boxes().empty());

  const Rect area = Client().GetViewArea();
  const int gapX = area.left + area.Width() / 2;
  ui_test::Click(&Client(), gapX, area.top + 20);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Hi");
  EXPECT_EQ(boxes.boxes()[0].caption, "Korrin");
  EXPECT_EQ(boxes.boxes()[0].flags, 8u);

  theStatusLine.EnableObjectControls(true);
  if (theInterface.GetView(0)) theInterface.GetView(0)->SetFocus();
  ui_test::Click(&Client(), gapX, area.top + 20, Qt::RightButton);
  EXPECT_FALSE(theStatusLine.IsEnabled());
  EXPECT_EQ(ui::Wnd::GetFocus(), &Client());
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

}  // namespace
