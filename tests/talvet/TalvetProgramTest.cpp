#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QtCore/Qt>
#include <QtGui/QImage>
#include <QtWidgets/QMenu>

#include "geometry/TextureManager.h"
#include "platform/sys/Paths.h"
#include "simulator/Robot.h"
#include "simulator/SimProfiler.h"
#include "tests/support/TestDrives.h"
#include "tests/talvet/TalvetFixture.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// How far along the closed route the follower's foot point lies: the lengths of the legs
// before its current one plus its signed distance along that leg (a robot that comes onto
// the route from behind the leg's start has its foot behind it).
float RouteProgress(Robot& robot) {
  Route& route = robot.GetRoute();
  const int count = route.GetCount();
  const int current = route.GetFollower().GetCurrent();
  auto leg = [&](int i, float* dx, float* dz) {
    const float* a = route.GetWaypoint(i).position;
    const float* b = route.GetWaypoint(i + 1 == count ? 0 : i + 1).position;
    *dx = b[0] - a[0];
    *dz = b[2] - a[2];
    return std::hypot(*dx, *dz);
  };
  float along = 0, dx = 0, dz = 0;
  for (int i = 0; i < current; ++i) along += leg(i, &dx, &dz);
  const float length = leg(current, &dx, &dz);
  const float* start = route.GetWaypoint(current).position;
  const Point2F foot = route.GetFollower().GetFoot();
  return along + ((foot.x - start[0]) * dx + (foot.y - start[2]) * dz) / length;
}

// The sanitizer builds run unoptimised and several times slower: there the thread still steps
// and the robot still advances, at a lower rate.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr float kAdvance = 1;
constexpr int kStepsPerSecond = 1;
#else
constexpr float kAdvance = 10;
constexpr int kStepsPerSecond = 36;
#endif

// Answers each box as a real modal box does: before the user answers, the box's loop paints
// the window, all of it. A box shown inside a lock that painting needs is never answered.
class PaintingMessageBoxes : public testing_support::MessageBoxRecorder {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned flags) override {
    if (ui::Wnd* main = theApp.GetMainWnd()) main->widget()->repaint();
    ui::Application::ProcessEvents();
    return MessageBoxRecorder::Show(text, caption, flags);
  }
};

}  // namespace

using TalvetProgramTest = TalvetFixture;

// Import Map from the menu, S, and the simulation until the robot has driven a stretch along
// the route: the thread keeps its 40 steps a second and the robot camera shows a
// filtered picture. Restoring and maximising keep one loop; closing the frame ends it.
TEST_F(TalvetProgramTest, ImportsTheSampleAndDrivesTheRobotAlongTheRoute) {
  ASSERT_NE(nullptr, frame);
  ASSERT_NE(nullptr, world().GetDevice()) << "no device";
  ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
  ASSERT_TRUE(world().GetRobot().IsLoaded());
  ASSERT_GE(world().GetRobot().GetRoute().GetCount(), 2);
  float before = 0;
  {
    auto lock = world().LockWorld();
    before = RouteProgress(world().GetRobot());
  }
  Press(Qt::Key_S);
  ASSERT_TRUE(view().IsSimulating());
  // Two and a half seconds, so that the thread has published its steps of a whole second; a
  // loaded machine, or a fresh device still building its shaders, takes longer to drive the
  // stretch.
  float advanced = 0;
  for (int waited = 0; waited < 15000 && (waited < 2500 || advanced < kAdvance); waited += 100) {
    Pump(100);
    auto lock = world().LockWorld();
    advanced = RouteProgress(world().GetRobot()) - before;
  }
  EXPECT_GE(advanced, kAdvance);
  EXPECT_GE(world().GetSimsPerSecond(), kStepsPerSecond);

  uint32_t width = 0, height = 0;
  const std::vector<uint32_t> picture = View(0)->GetPresentedImage(width, height);
  ASSERT_FALSE(picture.empty());
  int black = 0, bright = 0;
  for (uint32_t pixel : picture) {
    const uint32_t grey = pixel & 0xFF;
    black += grey == 0;
    bright += grey >= 128;
  }
  EXPECT_GT(black, 0);
  EXPECT_GT(bright, 0);
  EXPECT_TRUE(boxes->texts().empty());

  Press(Qt::Key_M);
  Press(Qt::Key_N);
  EXPECT_TRUE(view().IsSimulating());
  Pump(200);
  frame->SendMessage(ui::WM_CLOSE);
  EXPECT_FALSE(view().IsSimulating());
}

// At rest (nothing loaded, the simulation stopped) the program draws no frames and the client
// window is not painted again and again: a frame follows a change, never a present.
TEST_F(TalvetProgramTest, AtRestTheWindowIsNotPaintedAgain) {
  ASSERT_NE(nullptr, View(0));
  Pump(300);
  ui_test::PaintCounter paints(&view());
  const uint64_t presents = View(0)->PresentCount();
  Pump(2000);
  EXPECT_LE(paints.count(), 3);
  EXPECT_LE(View(0)->PresentCount() - presents, 3u);
}

// Import Map over a cut map, a robot description of random bytes and a cut light-map file, in
// turn: each time the loader's message is shown, once the world lock is released, captioned
// with the program's title, and the program goes on; then the good sample imports and S
// drives the robot.
TEST_F(TalvetProgramTest, DamagedFilesAreReportedAndTheGoodSampleImportsAfter) {
  ASSERT_NE(nullptr, world().GetDevice()) << "no device";
  boxes.reset();
  PaintingMessageBoxes shown;
  std::mt19937 random(27);
  const auto half = [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); };
  const auto noise = [&random](const std::string& bytes) {
    std::string noisy(bytes.size(), '\0');
    for (char& c : noisy) c = static_cast<char>(random() & 0xFF);
    return noisy;
  };
  struct Case {
    const char* path;
    std::function<std::string(const std::string&)> damage;
    std::string opening, ending;
  };
  const Case cases[] = {
      {BSPMap::kPath, half, std::string("The compiled map ") + BSPMap::kPath + " is damaged (",
       "); no map was loaded."},
      {Robot::kPath, noise, Robot::kDamaged, ""},
      {TextureManager::kLightmapFile, half, "Can't load light map textures", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string good = testing_support::ReadBytes(c.path);
    testing_support::WriteBytes(c.path, c.damage(good));
    ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
    Pump(50);
    ASSERT_EQ(shown.boxes().size(), 1u) << ::testing::PrintToString(shown.texts());
    const std::string& text = shown.boxes().back().text;
    EXPECT_TRUE(text.starts_with(c.opening)) << text;
    EXPECT_TRUE(text.ends_with(c.ending)) << text;
    for (const auto& box : shown.boxes()) EXPECT_EQ(box.caption, "Talvet") << box.text;
    testing_support::WriteBytes(c.path, good);
    shown.clear();
  }

  ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
  EXPECT_TRUE(shown.texts().empty());
  ASSERT_TRUE(world().GetRobot().IsLoaded());
  EXPECT_FALSE(world().GetMap().Faces().empty());
  Press(Qt::Key_S);
  ASSERT_TRUE(view().IsSimulating());
  Pump(1500);
  EXPECT_GE(world().GetSimsPerSecond(), kStepsPerSecond);
  Press(Qt::Key_S);
  EXPECT_FALSE(view().IsSimulating());
}

// A file that Import Map needs and cannot open is named in one message, and the program goes
// on: the other file still loads. A map that cannot be opened leaves the map held before (none
// at first), and the message says which.
TEST_F(TalvetProgramTest, MissingFilesAreNamed) {
  const std::string mapMissing = std::string("The compiled map ") + BSPMap::kPath + " could not be opened; ";
  struct Case {
    const char* path;
    bool mapBefore;
    std::string message;
    bool mapAfter;
  };
  const Case cases[] = {
      {BSPMap::kPath, false, mapMissing + BSPMap::kNoneLoaded, false},
      {BSPMap::kPath, true, mapMissing + BSPMap::kKept, true},
      {Robot::kPath, false, Robot::kMissing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.mapBefore ? " over a map" : ""));
    if (c.mapBefore) {
      ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
    } else {
      auto lock = world().LockWorld();
      world().GetMap().Release();
    }
    ASSERT_EQ(c.mapBefore, world().GetMap().IsLoaded());
    boxes->clear();
    const std::string good = testing_support::ReadBytes(c.path);
    std::filesystem::remove(sys::HostPath(c.path));
    ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(boxes->boxes().front().caption, "Talvet");
    EXPECT_EQ(world().GetRobot().IsLoaded(), c.path != Robot::kPath);
    EXPECT_EQ(c.mapAfter, world().GetMap().IsLoaded());
    testing_support::WriteBytes(c.path, good);
    boxes->clear();
  }
}

// Where the map file's texture section (its last record) begins: the record whose length
// runs exactly to the end of the file, after the tag that closes the objects.
size_t TextureSectionStart(const std::string& map) {
  for (size_t at = map.size() - 6; at > 2; --at) {
    uint16_t type = 0;
    uint32_t length = 0;
    std::memcpy(&type, map.data() + at, sizeof type);
    std::memcpy(&length, map.data() + at + 2, sizeof length);
    if (type == 5 && length == map.size() - at) return at;
  }
  return 0;
}

// A map file cut after its objects, within the texture section of its last few hundred bytes
// (at the section's start, inside its head, inside its body, one byte short): Import Map
// loads the tree, the objects and the route, and the robot, with the one message that the
// texture section could not be read.
TEST_F(TalvetProgramTest, AMapCutInItsTextureSectionLoadsWithOneMessage) {
  const std::string good = testing_support::ReadBytes(BSPMap::kPath);
  const size_t section = TextureSectionStart(good);
  ASSERT_GT(section, 0u);
  ASSERT_LT(good.size() - section, 500u);
  ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
  ASSERT_TRUE(boxes->texts().empty()) << ::testing::PrintToString(boxes->texts());
  const size_t faces = world().GetMap().Faces().size();
  const int objects = world().GetMap().GetObjectCount();
  const int waypoints = world().GetRobot().GetRoute().GetCount();
  for (const size_t cut : {section, section + 3, section + 6 + (good.size() - section) / 2, good.size() - 1}) {
    SCOPED_TRACE(good.size() - cut);
    {
      auto lock = world().LockWorld();
      world().GetMap().Release();
    }
    testing_support::WriteBytes(BSPMap::kPath, good.substr(0, cut));
    ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
    EXPECT_EQ(boxes->texts(),
              std::vector<std::string>{"Big problem could not load the texture manager info from open map"});
    EXPECT_EQ(faces, world().GetMap().Faces().size());
    EXPECT_EQ(objects, world().GetMap().GetObjectCount());
    EXPECT_EQ(waypoints, world().GetRobot().GetRoute().GetCount());
    EXPECT_TRUE(world().GetRobot().IsLoaded());
    boxes->clear();
  }
  testing_support::WriteBytes(BSPMap::kPath, good);
}

// Frames of the views, counted under the world lock: what each view presented, and how many
// steps the simulation thread has rendered (every step draws each shown view once).
struct FrameCount {
  uint64_t presents[SimInterface::kViews] = {};
  int threadSteps = 0;

  static FrameCount Now(SimInterface& world) {
    static const int threadRendering = theSimProfiler.Find("Thread Rendering");
    const SimInterface::WorldLock lock = world.LockWorld();
    FrameCount count;
    for (int i = 0; i < SimInterface::kViews; ++i) count.presents[i] = world.GetView(i)->PresentCount();
    count.threadSteps = theSimProfiler.Entry(threadRendering).hits;
    return count;
  }
  // The frames of view `index` since `before` that the simulation thread did not draw.
  int CommandFrames(const FrameCount& before, int index, bool shown) const {
    const int thread = shown ? threadSteps - before.threadSteps : 0;
    return static_cast<int>(presents[index] - before.presents[index]) - thread;
  }
};

// Every command that changes what a view shows draws exactly one frame of every shown view
// itself, and none of a hidden one: once the command has returned, before any event is
// processed (while the simulation is stopped nothing else draws, and a menu that closes need
// not expose the views under it), and still once after the paints that follow it (a resize
// or the status bar's going repaints the window; the paint draws nothing that is up to date).
// Frames the simulation thread draws are not the command's: N, M and S start it, and its
// steps are subtracted; S draws nothing itself, the thread's first step draws. The table runs
// in the maximised layout of the start (Robot Cam alone) and again with the four quadrants;
// Import Map, good, damaged and over a missing map, shows the new state at once: the pictures
// differ from before.
TEST_F(TalvetProgramTest, EveryCommandDrawsEveryShownView) {
  ASSERT_NE(nullptr, world().GetDevice()) << "no device";
  ASSERT_TRUE(world().IsMaximised());
  ASSERT_FALSE(view().IsSimulating());
  {
    auto lock = world().LockWorld();
    world().GetMap().Release();
  }
  const std::string goodMap = testing_support::ReadBytes(BSPMap::kPath);

  struct Command {
    std::string name;
    std::function<void()> run;
    // The pictures of the shown views must differ from the ones before.
    bool newPicture = false;
    // The simulation thread runs afterwards and draws the frames, soon.
    bool starts = false;
    // Frames of each shown view that the command draws itself.
    int frames = 1;
  };
  const auto importMap = [this] { ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap)); };
  const auto importWith = [this, importMap](const std::string& bytes) {
    return [this, importMap, bytes] {
      if (bytes.empty())
        std::filesystem::remove(sys::HostPath(BSPMap::kPath));
      else
        testing_support::WriteBytes(BSPMap::kPath, bytes);
      importMap();
    };
  };
  const auto statusBar = [this] { ASSERT_TRUE(frame->ChooseMenuItem(ui::ID_VIEW_STATUS_BAR)); };
  const auto resize = [this](int width, int height) {
    return [this, width, height] { frame->MoveWindow(0, 0, width, height); };
  };
  const auto key = [](int qtKey, bool ctrl = false) { return [qtKey, ctrl] { ui_test::TypeChord(qtKey, {}, ctrl); }; };
  // A view's own key, typed while that view has the keyboard focus; it goes through the
  // client window's keys first, as every key does.
  const auto viewKey = [this](int index, int qtKey, const char* text) {
    return [this, index, qtKey, text] {
      View(index)->SetFocus();
      ASSERT_EQ(View(index)->widget(), QApplication::focusWidget());
      ui_test::TypeChord(qtKey, QString::fromLatin1(text));
      view().SetFocus();
    };
  };
  const ui::Rect startFrame = frame->GetWindowRect();
  // With a map loaded: it goes (a cut map), nothing stays (no map file), it comes back, and
  // the same map again.
  const auto stoppedCommands = [&](bool quadrants) {
    std::vector<Command> commands = {
        {"Import Map, a cut map", importWith(goodMap.substr(0, goodMap.size() / 2)), true},
        {"Import Map, no map file", importWith(""), false},
        {"Import Map", importWith(goodMap), true},
        {"Import Map, the same map", importMap, false},
        {"Ctrl+R", key(Qt::Key_R, true)},
        {"Ctrl+L", key(Qt::Key_L, true)},
        {"View > Status Bar (off)", statusBar},
        {"View > Status Bar (on)", statusBar},
        {"a frame resize, larger", resize(startFrame.Width() + 120, startFrame.Height() + 80)},
        {"a frame resize, back", resize(startFrame.Width(), startFrame.Height())},
    };
    const struct {
      int qtKey;
      const char* text;
    } viewKeys[] = {{Qt::Key_R, "r"}, {Qt::Key_L, "l"}, {Qt::Key_F, "f"}, {Qt::Key_T, "t"},
                    {Qt::Key_B, "b"}, {Qt::Key_P, "p"}, {Qt::Key_O, "o"}, {Qt::Key_BracketLeft, "["}};
    int k = 0;
    for (const auto& v : viewKeys) {
      const int index = quadrants ? k++ % SimInterface::kViews : world().GetActiveView();
      commands.push_back(
          {std::string("'") + v.text + "' in view " + std::to_string(index), viewKey(index, v.qtKey, v.text)});
    }
    // The modes the views start with, back again.
    const char* startKeys[] = {"o", "f", "t", "p"};
    const int startQt[] = {Qt::Key_O, Qt::Key_F, Qt::Key_T, Qt::Key_P};
    for (int i = 0; i < SimInterface::kViews; ++i)
      if (quadrants || i == world().GetActiveView())
        commands.push_back(
            {std::string("'") + startKeys[i] + "' in view " + std::to_string(i), viewKey(i, startQt[i], startKeys[i])});
    commands.push_back({"S (start)", key(Qt::Key_S), false, true, 0});
    commands.push_back({"S (stop)", key(Qt::Key_S)});
    return commands;
  };

  std::vector<Command> table = {{"Import Map, the first", importWith(goodMap), true}};
  for (Command& c : stoppedCommands(false)) table.push_back(std::move(c));
  table.push_back({"M", key(Qt::Key_M), false, true});
  table.push_back({"S (stop)", key(Qt::Key_S)});
  for (Command& c : stoppedCommands(true)) table.push_back(std::move(c));
  table.push_back({"N", key(Qt::Key_N), false, true});
  table.push_back({"S (stop)", key(Qt::Key_S)});
  table.push_back({"Import Map, a cut map, maximised", importWith(goodMap.substr(0, goodMap.size() / 3)), true});
  table.push_back({"Import Map, maximised", importWith(goodMap), true});

  view().SetFocus();
  Pump(50);
  for (const Command& c : table) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> pictures[SimInterface::kViews];
    for (int i = 0; i < SimInterface::kViews; ++i) {
      uint32_t width = 0, height = 0;
      pictures[i] = View(i)->GetPresentedImage(width, height);
    }
    const FrameCount before = FrameCount::Now(world());
    c.run();
    if (HasFatalFailure()) return;
    bool shown[SimInterface::kViews];
    for (int i = 0; i < SimInterface::kViews; ++i) shown[i] = View(i)->IsWindowVisible();
    EXPECT_EQ(world().IsMaximised() ? 1 : 4, std::count(shown, shown + SimInterface::kViews, true));
    const auto expectFrames = [&](const char* when) {
      const FrameCount now = FrameCount::Now(world());
      for (int i = 0; i < SimInterface::kViews; ++i)
        EXPECT_EQ(shown[i] ? c.frames : 0, now.CommandFrames(before, i, shown[i])) << "view " << i << ", " << when;
      return now;
    };
    expectFrames("when the command returned");
    const auto threadDrew = [&] { return FrameCount::Now(world()).threadSteps > before.threadSteps; };
    for (int waited = 0; c.starts && !threadDrew() && waited < 3000; waited += 10) Pump(10);
    EXPECT_EQ(c.starts, view().IsSimulating());
    Pump(50);
    const FrameCount after = expectFrames("after the paints that follow");
    for (int i = 0; i < SimInterface::kViews; ++i) {
      if (!shown[i]) continue;
      EXPECT_GT(after.presents[i], before.presents[i]) << "view " << i << " drew no frame";
      if (!c.newPicture) continue;
      uint32_t width = 0, height = 0;
      EXPECT_NE(pictures[i], View(i)->GetPresentedImage(width, height)) << "view " << i << " shows what it showed";
    }
    testing_support::WriteBytes(BSPMap::kPath, goodMap);
    boxes->clear();
  }
}

namespace {

// What the view's widget shows in its client area, as presented images are stored.
std::vector<uint32_t> ShownPicture(SimR3DWindow* view) {
  const ui::Rect client = view->GetClientRect();
  const int border = (view->widget()->width() - client.Width()) / 2;
  const QImage shown = view->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(
      border, border, client.Width(), client.Height());
  std::vector<uint32_t> pixels;
  for (int y = 0; y < shown.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(shown.constScanLine(y));
    pixels.insert(pixels.end(), row, row + shown.width());
  }
  return pixels;
}

}  // namespace

// With the simulation stopped, a paint that only exposes the views again (the whole window
// repainted, a menu closed over them) draws no frame: each view shows its last picture. A
// view whose picture is out of date is drawn by the next paint, once: here a view resized by
// its own edge, whose neighbours follow it, so all four have new swap chains.
TEST_F(TalvetProgramTest, AnExposeShowsTheLastPicturesAndDrawsOnlyWhatIsOutOfDate) {
  ASSERT_NE(nullptr, world().GetDevice()) << "no device";
  ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
  Press(Qt::Key_M);
  Press(Qt::Key_S);
  ASSERT_FALSE(view().IsSimulating());
  Pump(50);
  const auto presents = [this] {
    std::vector<uint64_t> counts;
    for (int i = 0; i < SimInterface::kViews; ++i) counts.push_back(View(i)->PresentCount());
    return counts;
  };
  const std::vector<uint64_t> before = presents();

  frame->widget()->repaint();
  QMenu menu(frame->widget());
  menu.addAction("Import Map");
  menu.addAction("Exit");
  menu.popup(View(0)->widget()->mapToGlobal(QPoint(20, 20)));
  Pump(30);
  menu.close();
  Pump(50);
  EXPECT_EQ(before, presents());
  for (int i = 0; i < SimInterface::kViews; ++i) {
    uint32_t width = 0, height = 0;
    const std::vector<uint32_t> last = View(i)->GetPresentedImage(width, height);
    ASSERT_FALSE(last.empty()) << "view " << i;
    EXPECT_EQ(last, ShownPicture(View(i))) << "view " << i << " does not show its last picture";
  }

  ui::Rect wider = View(0)->GetRectInParent();
  wider.right += 30;
  View(0)->MoveWindow(wider);
  Pump(50);
  const std::vector<uint64_t> after = presents();
  for (int i = 0; i < SimInterface::kViews; ++i) EXPECT_EQ(before[i] + 1, after[i]) << "view " << i;
}

// The sample imported with its robot, or (its description missing) the map alone, whose faces
// are then the last drawing of every frame.
namespace {
struct ImportCase {
  const char* name;
  bool robot;
};
constexpr ImportCase kImports[] = {{"the map without its robot", false}, {"the sample", true}};

// Import Map as the case says; a robot description taken away is put back afterwards.
void ImportAsIn(const ImportCase& c, CMainFrame* frame, SimInterface& world) {
  const std::string description = testing_support::ReadBytes(Robot::kPath);
  if (!c.robot) std::filesystem::remove(sys::HostPath(Robot::kPath));
  ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
  testing_support::WriteBytes(Robot::kPath, description);
  ASSERT_EQ(c.robot, world.GetRobot().IsLoaded());
}
}  // namespace

// A view's picture depends only on the world and the view: the Front view, drawn first after
// an import (the frames before drew no map) and drawn again after it has drawn the map, is the
// same, ground, frame and title included.
TEST_F(TalvetProgramTest, AViewIsDrawnAlikeFirstAndAfterTheMap) {
  ASSERT_NE(nullptr, world().GetDevice()) << "no device";
  ASSERT_TRUE(world().IsMaximised());
  View(0)->SetViewByKey('f');
  for (const ImportCase& c : kImports) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(ImportAsIn(c, frame, world()));
    uint32_t width = 0, height = 0;
    const std::vector<uint32_t> first = View(0)->GetPresentedImage(width, height);
    world().RenderAll();
    const std::vector<uint32_t> again = View(0)->GetPresentedImage(width, height);
    ASSERT_EQ(first.size(), again.size());
    ASSERT_FALSE(first.empty());
    size_t differing = 0;
    for (size_t k = 0; k < first.size(); ++k) differing += first[k] != again[k];
    EXPECT_EQ(differing, 0u);
  }
}

// The robot camera shows its filtered picture texel for texel, over the robot's world and over
// the map alone: each pixel of the view holds the grey of the texel under it (or of one beside
// it, where the quad's sampling may round either way).
TEST_F(TalvetProgramTest, TheRobotCameraShowsItsFilteredPictureAsItIs) {
  ASSERT_NE(nullptr, world().GetDevice()) << "no device";
  ASSERT_EQ(SimR3DWindow::RobotCam, View(0)->GetViewType());
  for (const ImportCase& c : kImports) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(ImportAsIn(c, frame, world()));
    uint32_t width = 0, height = 0;
    const std::vector<uint32_t> picture = View(0)->GetPresentedImage(width, height);
    ASSERT_FALSE(picture.empty());
    const uint8_t* grey = SimR3DWindow::GreyImage();
    constexpr int kSize = SimR3DWindow::kCameraSize;
    size_t astray = 0, lit = 0;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t pixel = picture[size_t(y) * width + x];
        const int row = int((y + 0.5) * kSize / height), column = int((x + 0.5) * kSize / width);
        bool found = false;
        for (int r = std::max(row - 1, 0); r <= std::min(row + 1, kSize - 1); ++r)
          for (int k = std::max(column - 1, 0); k <= std::min(column + 1, kSize - 1); ++k)
            found = found || (pixel & 0xFFFFFF) == grey[r * SimR3DWindow::kImageStride + k] * 0x010101u;
        astray += !found;
        lit += (pixel & 0xFF) != 0;
      }
    }
    EXPECT_EQ(astray, 0u);
    EXPECT_GT(lit, picture.size() / 10);
  }
}

// Ctrl is what the keyboard holds as a key comes, wherever the Ctrl key itself went. Pressed in
// the view and released in the File menu, the About dialog, a message box or another program's
// window, R and L then reach the view as its own keys; pressed there and held while the view is
// clicked, Ctrl+R puts the panned camera back to its preset and Ctrl+L switches the headlights,
// and the view stays Top.
TEST_F(TalvetProgramTest, KeysActWithTheCtrlHeldAsTheyCome) {
  ASSERT_NE(nullptr, world().GetDevice()) << "no device";
  enum class Elsewhere { kMenu, kAbout, kMessageBox, kForeignWindow };
  enum class Then { kRight, kLeft, kPreset, kHeadlights };
  struct Case {
    Elsewhere where;
    bool pressedThere;  // else pressed in the view, and released there
    int key;
    Then then;
  };
  const Case cases[] = {
      {Elsewhere::kMenu, false, Qt::Key_R, Then::kRight},
      {Elsewhere::kAbout, false, Qt::Key_L, Then::kLeft},
      {Elsewhere::kMessageBox, false, Qt::Key_R, Then::kRight},
      {Elsewhere::kForeignWindow, false, Qt::Key_L, Then::kLeft},
      {Elsewhere::kMenu, true, Qt::Key_R, Then::kPreset},
      {Elsewhere::kAbout, true, Qt::Key_L, Then::kHeadlights},
      {Elsewhere::kMessageBox, true, Qt::Key_R, Then::kPreset},
      {Elsewhere::kForeignWindow, true, Qt::Key_R, Then::kPreset},
  };
  // Import Map over a missing robot description shows a box.
  const auto messageBox = [this] {
    const std::string description = testing_support::ReadBytes(Robot::kPath);
    std::filesystem::remove(sys::HostPath(Robot::kPath));
    EXPECT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
    testing_support::WriteBytes(Robot::kPath, description);
  };
  SimR3DWindow* shown = View(0);
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(row++));
    // The view made a Top view, its camera then panned by a Ctrl-drag with the right button.
    ui_test::Click(shown, 20, 20);
    ui_test::TypeChord(Qt::Key_T, "t");
    ASSERT_STREQ("Top", shown->GetTitle());
    const Vector3 preset = shown->GetEye();
    shown->OnMouseMove(ui::MK_CONTROL | ui::MK_RBUTTON, {60, 40});
    ASSERT_GT(Distance(shown->GetEye(), preset), 0.01f);
    const bool headlight = shown->IsHeadlightOn();

    Qt::KeyboardModifiers held;
    if (!c.pressedThere) {
      ui_test::SendKey(shown->widget(), QEvent::KeyPress, Qt::Key_Control, held);
      held = Qt::ControlModifier;
    }
    int visits = 0;
    const auto keys = [&](QWidget* there) {
      ++visits;
      if (c.pressedThere) {
        ui_test::SendKey(there, QEvent::KeyPress, Qt::Key_Control, held);
        held = Qt::ControlModifier;
      } else {
        held = Qt::NoModifier;
        ui_test::SendKey(there, QEvent::KeyRelease, Qt::Key_Control, held);
      }
    };
    switch (c.where) {
      case Elsewhere::kMenu: ui_test::InsideMenu(frame, keys); break;
      case Elsewhere::kAbout:
        ui_test::InsideDialog([this] { EXPECT_TRUE(frame->ChooseMenuItem(ui::ID_APP_ABOUT)); }, keys);
        break;
      case Elsewhere::kMessageBox: ui_test::InsideMessageBox(messageBox, keys); break;
      case Elsewhere::kForeignWindow: keys(ui_test::FocusedForeignWindow(frame)); break;
    }
    ASSERT_EQ(visits, 1);
    ui_test::Click(shown, 20, 20, Qt::LeftButton, held);
    ASSERT_EQ(shown->widget(), QApplication::focusWidget());
    const QString text = c.pressedThere ? QString() : QString(QChar(c.key).toLower());
    ui_test::TypeChord(c.key, text, false, false, held);

    const char* title = c.then == Then::kRight ? "Right" : c.then == Then::kLeft ? "Left" : "Top";
    EXPECT_STREQ(title, shown->GetTitle());
    EXPECT_EQ(c.then == Then::kPreset, Distance(shown->GetEye(), preset) < 1e-4f);
    EXPECT_EQ(c.then == Then::kHeadlights, shown->IsHeadlightOn() != headlight);
  }
}
