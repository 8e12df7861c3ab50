#include "tests/editor/ShellFixture.h"

#include "compiler/MyBspCompiler.h"
#include "editor/Interface.h"
#include "editor/KorrinApp.h"
#include "platform/ui/Application.h"
#include "scene/InsertObjectBox.h"
#include "scene/VTManager.h"
#include "tests/ui/UiTestSupport.h"

void ShellFixture::SetUp() {
  ToolFixture::SetUp();
  // The scene was emptied with the group table; the marker keeps its entry in a running editor.
  theInsertObjectBox.RegisterWithGroupManager();
  // An earlier test's program may have ended on the compiled-map preview, which leaves scene
  // objects unqueued; a program starts with the views on the scene.
  theVTManager.skipFill = false;
  StartProgram();
  // Whatever ran before, the program starts with nothing compiled and no light maps.
  EXPECT_FALSE(theBspCompiler.HasTree());
  EXPECT_EQ(theInterface.GetTextureManager()->GetLightmapCount(), 0);
  // The start-up installs the real message boxes; the test records them instead.
  sys::SetMessageBoxHandler(&boxes);
}

void ShellFixture::TearDown() {
  CloseProgram();
  ToolFixture::TearDown();
}

void ShellFixture::StartProgram() {
  static char name[] = "korrin";
  static char* argv[] = {name, nullptr};
  int argc = 1;
  ASSERT_TRUE(theApp.Start(argc, argv));
  ui::Application::ProcessEvents();
}

void ShellFixture::CloseProgram() {
  ui::Wnd* main = theApp.GetMainWnd();
  if (main && main->IsCreated()) EXPECT_TRUE(Frame().ChooseMenuItem(ui::ID_APP_EXIT));
  ui::Application::ProcessEvents();
  EXPECT_FALSE(main && main->IsCreated());
  // The loop sees the main window gone and ends at once.
  EXPECT_EQ(theApp.Run(), 0);
}

CMainFrame& ShellFixture::Frame() { return *static_cast<CMainFrame*>(theApp.GetMainWnd()); }

CChildView& ShellFixture::Client() { return Frame().GetClientView(); }

void ShellFixture::SetClientSize(int width, int height) {
  // The sunken client edge takes two pixels on each side.
  Client().MoveWindow(0, 0, width + 4, height + 4, true);
}

bool ShellFixture::Choose(unsigned id) {
  const bool chosen = Frame().ChooseMenuItem(id);
  ui::Application::ProcessEvents();
  return chosen;
}

void ShellFixture::Type(int key, Qt::KeyboardModifiers withKey, const QString& text, bool ctrl, bool shift) {
  ui_test::TypeChord(key, text, ctrl, shift, withKey);
}
