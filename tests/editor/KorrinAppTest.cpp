#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "editor/Interface.h"
#include "editor/KorrinApp.h"
#include "editor/MainFrm.h"
#include "platform/ui/Application.h"
#include "scene/CSGObject.h"
#include "scene/UndoManager.h"
#include "tests/editor/ShellFixture.h"

namespace {

char programName[] = "korrin";
char* programArgs[] = {programName, nullptr};

// A frame whose window cannot be made.
class UncreatableFrame : public CMainFrame {
 public:
  bool PreCreateWindow(ui::CreateStruct& cs) override { return false; }
};

// The program with that frame: its start-up fails as a failing LoadFrame does.
class FailingApp : public CKorrinApp {
 public:
  bool InitInstance() override { return StartFrame(std::make_unique<UncreatableFrame>()); }
};

TEST(KorrinApp, AFrameThatCannotBeMadeBecomesNoMainWindow) {
  ui::Application::EnsureQt();
  ui::Wnd* before = theApp.GetMainWnd();
  EXPECT_FALSE(theApp.StartFrame(std::make_unique<UncreatableFrame>()));
  EXPECT_EQ(theApp.GetMainWnd(), before);
  EXPECT_FALSE(before && before->IsCreated());
}

// The program ends at once with a failure status: no message loop runs without a frame.
TEST(KorrinAppDeathTest, AFailedStartUpEndsTheProgramWithAFailureStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        FailingApp app;
        std::exit(app.Main(1, programArgs));
      },
      testing::ExitedWithCode(EXIT_FAILURE), "");
}

class KorrinAppExit : public ShellFixture {};

// The program is left with a scene, an undo history, a selection, a clipboard and the move
// tool, and a quit request ends it with its windows still open (as the compiler's fatal error
// does): the windows go while the window system is whole, then the globals in their fixed
// order (under the sanitizers any use of one already gone fails the exit).
TEST_F(KorrinAppExit, TheProgramExitsCleanlyWithAFullEditorState) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PlaceBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
        CSGObject* second = PlaceBrush(Vector3(10, 0, 0), Vector3(14, 4, 4));
        theInterface.SelectObject(second, false);
        theInterface.Copy();
        theInterface.Paste();
        theInterface.SelectTool(13);
        theUndoManager.Undo();
        ui::Application::PostQuitMessage(0);
        std::exit(theApp.RunToEnd());
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
