#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/ViewWnd.h"
#include "platform/ui/WorkerThread.h"

namespace {

using namespace ui;

class ViewAndThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::EnsureQt();
    ASSERT_TRUE(top.Create("top", WS_OVERLAPPED, Rect(0, 0, 300, 200), nullptr, 0));
    top.ShowWindow(SW_SHOW);
  }
  Wnd top;
};

TEST_F(ViewAndThreadTest, ViewShowsWhatItsSwapChainPresentedFromAnyThread) {
  ViewWnd view;
  ASSERT_TRUE(view.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, Rect(0, 0, 66, 42), &top, 1));
  uint32_t w = 0, h = 0;
  view.GetClientSize(w, h);
  EXPECT_EQ(w, 64u);
  EXPECT_EQ(h, 40u);
  std::vector<uint32_t> frame(64 * 40, 0xFF102030u);
  frame[0] = 0xFFFF0000u;
  WorkerThread worker;
  ASSERT_TRUE(worker.Start([&](const std::atomic<bool>&) { view.PresentImage(64, 40, frame.data()); }));
  ASSERT_TRUE(worker.Join(5000));
  EXPECT_EQ(view.PresentCount(), 1u);
  const std::vector<uint32_t> shown = view.GetPresentedImage(w, h);
  EXPECT_EQ(w, 64u);
  EXPECT_EQ(shown, frame);
  Application::ProcessEvents();  // the repaint request runs on this thread
  const QImage grabbed = view.widget()->grab().toImage();
  EXPECT_EQ(grabbed.pixel(1, 1) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(grabbed.pixel(30, 20) & 0xFFFFFFu, 0x102030u);
}

// A window whose paint renders its view, as both programs' client windows do: the present
// repaints the view alone, never the window behind it, so the window is not painted again and
// again. A view that has shown no image yet shows the window colour.
TEST_F(ViewAndThreadTest, APresentRepaintsTheViewAloneNotTheWindowBehindIt) {
  struct Client : Wnd {
    ViewWnd view;
    int paints = 0;
    std::vector<uint32_t> frame = std::vector<uint32_t>(64 * 40, 0xFF102030u);
    void OnPaint() override {
      ++paints;
      view.PresentImage(64, 40, frame.data());
    }
  } client;
  ASSERT_TRUE(client.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 200, 150), &top, 1));
  ASSERT_TRUE(client.view.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, Rect(10, 10, 76, 52), &client, 2));
  ViewWnd blank;
  ASSERT_TRUE(blank.Create("", WS_CHILD | WS_VISIBLE, Rect(100, 10, 140, 50), &client, 3));
  for (int round = 0; round < 20; ++round) {
    Application::ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(client.paints, 1);
  EXPECT_LE(client.paints, 3);
  EXPECT_EQ(client.view.PresentCount(), uint64_t(client.paints));
  EXPECT_EQ(client.view.widget()->grab().toImage().pixel(30, 20) & 0xFFFFFFu, 0x102030u);
  EXPECT_EQ(blank.widget()->grab().toImage().pixel(20, 20) & 0xFFFFFFu, 0xFFFFFFu);
}

TEST_F(ViewAndThreadTest, APresentAfterTheViewIsGoneIsHarmless) {
  auto* view = new ViewWnd;
  ASSERT_TRUE(view->Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 4, 4), &top, 1));
  const uint32_t pixels[16] = {};
  view->PresentImage(4, 4, pixels);
  delete view;
  Application::ProcessEvents();
}

TEST_F(ViewAndThreadTest, WorkerStopsOnRequestAndJoinWaitsOnlyAsLongAsAllowed) {
  WorkerThread worker;
  std::atomic<int> rounds{0};
  ASSERT_TRUE(worker.Start([&](const std::atomic<bool>& stop) {
    while (!stop) ++rounds;
  }));
  EXPECT_FALSE(worker.Join(20));  // still running
  EXPECT_TRUE(worker.IsRunning());
  EXPECT_FALSE(worker.Start([](const std::atomic<bool>&) {}));
  // On a busy machine the thread may not have run yet: let it take a first round.
  for (int i = 0; i < 5000 && rounds.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  worker.RequestStop();
  EXPECT_TRUE(worker.Join(5000));
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_GT(rounds.load(), 0);
  EXPECT_TRUE(worker.Start([](const std::atomic<bool>& stop) { EXPECT_FALSE(stop); }));
  EXPECT_TRUE(worker.Join(5000));
}

TEST_F(ViewAndThreadTest, TextsHandedToTheUiThreadArriveThereInOrder) {
  std::vector<std::string> received;
  bool onUiThread = true;
  WorkerThread worker;
  ASSERT_TRUE(worker.Start([&](const std::atomic<bool>&) {
    for (int i = 0; i < 3; ++i) {
      std::string text = "step " + std::to_string(i);
      UiThread::Post([&, text] {
        onUiThread = onUiThread && UiThread::IsCurrent();
        received.push_back(text);
      });
    }
  }));
  ASSERT_TRUE(worker.Join(5000));
  EXPECT_TRUE(received.empty());
  Application::ProcessEvents();
  EXPECT_EQ(received, (std::vector<std::string>{"step 0", "step 1", "step 2"}));
  EXPECT_TRUE(onUiThread);
}

// How the calling thread is scheduled.
struct Scheduling {
  int policy = 0, level = 0, nice = 0;
  static Scheduling OfThisThread() {
    Scheduling s;
    sched_param parameters{};
    pthread_getschedparam(pthread_self(), &s.policy, &parameters);
    s.level = parameters.sched_priority;
    s.nice = getpriority(PRIO_PROCESS, id_t(gettid()));
    return s;
  }
};

Scheduling RunWorkerAt(ThreadPriority priority) {
  Scheduling seen;
  WorkerThread worker;
  EXPECT_TRUE(worker.Start([&](const std::atomic<bool>&) { seen = Scheduling::OfThisThread(); }, priority));
  EXPECT_TRUE(worker.Join(5000));
  return seen;
}

// What the process may give one of its threads, found out on a thread of the test's own: the
// highest real-time round-robin level it may set (the top level, else the level its real-time
// limit allows; 0 when neither), and whether it may lower the thread's nice value.
struct Permitted {
  int realTimeLevel = 0;
  bool lowerNice = false;
  static Permitted Probe() {
    Permitted permitted;
    std::thread probe([&permitted] {
      const int top = sched_get_priority_max(SCHED_RR);
      rlimit limit{};
      const int allowed = getrlimit(RLIMIT_RTPRIO, &limit) != 0 ? 0
                          : limit.rlim_cur == RLIM_INFINITY  ? top
                                                             : int(std::min<rlim_t>(limit.rlim_cur, rlim_t(top)));
      for (int level : {top, allowed}) {
        sched_param parameters{};
        parameters.sched_priority = level;
        if (level <= 0 || pthread_setschedparam(pthread_self(), SCHED_RR, &parameters) != 0) continue;
        permitted.realTimeLevel = level;
        return;
      }
      const id_t thread = id_t(gettid());
      permitted.lowerNice = setpriority(PRIO_PROCESS, thread, getpriority(PRIO_PROCESS, thread) - 1) == 0;
    });
    probe.join();
    return permitted;
  }
};

// A time-critical worker runs in the real-time class at the highest level the process may set,
// else at a lower nice value than a normal worker; a normal worker keeps the ordinary class and
// the process's nice value. A process that may do neither cannot tell the two workers apart.
TEST_F(ViewAndThreadTest, ATimeCriticalWorkerRunsAsHighAsTheProcessMaySetIt) {
  const Scheduling here = Scheduling::OfThisThread();
  const Permitted permitted = Permitted::Probe();
  if (permitted.realTimeLevel == 0 && !permitted.lowerNice)
    GTEST_SKIP() << "this process may neither give a thread a real-time class nor lower its nice value";

  const Scheduling normal = RunWorkerAt(THREAD_PRIORITY_NORMAL);
  EXPECT_EQ(normal.policy, here.policy);
  EXPECT_EQ(normal.nice, here.nice);
  const Scheduling critical = RunWorkerAt(THREAD_PRIORITY_TIME_CRITICAL);
  if (permitted.realTimeLevel > 0) {
    EXPECT_EQ(critical.policy, SCHED_RR);
    EXPECT_EQ(critical.level, permitted.realTimeLevel);
  } else {
    EXPECT_EQ(critical.policy, normal.policy);
    EXPECT_LT(critical.nice, normal.nice);
  }
}

TEST_F(ViewAndThreadTest, ThickFramedWindowsResizeByDraggingTheirFrame) {
  struct Sized : Wnd {
    std::vector<Size> sizes;
    void OnSize(unsigned, int cx, int cy) override { sizes.push_back({cx, cy}); }
  } view;
  ASSERT_TRUE(view.Create("", WS_CHILD | WS_VISIBLE | WS_THICKFRAME, Rect(10, 10, 110, 90), &top, 1));
  auto send = [&](QEvent::Type type, QPointF local, QPointF global, Qt::MouseButtons buttons) {
    QMouseEvent e(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.widget(), &e);
  };
  // Grab the right edge and pull it 30 pixels out.
  send(QEvent::MouseButtonPress, {98, 40}, {500, 500}, Qt::LeftButton);
  send(QEvent::MouseMove, {128, 40}, {530, 500}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {128, 40}, {530, 500}, Qt::NoButton);
  EXPECT_EQ(view.GetRectInParent(), Rect(10, 10, 140, 90));
  EXPECT_EQ(view.sizes.back(), (Size{122, 72}));
}

}  // namespace
