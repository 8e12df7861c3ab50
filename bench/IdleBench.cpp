// The processor time each program takes at rest: korrin with nothing loaded and no input,
// talvet with nothing loaded and the simulation stopped. Each program is started as the user
// starts it, on a scratch drives root holding the sample data, in the X display when there is
// one (else headless), left 3 s to start, then measured over 5 s. Prints one line per
// program. Run by hand.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr auto kStartUp = std::chrono::seconds(3);
constexpr auto kMeasured = std::chrono::seconds(5);

// User plus system time of a process so far, in clock ticks; -1 when it is gone.
long long ProcessorTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The fields after the command name, which is in parentheses and may hold spaces: state is
  // field 3, user time field 14 and system time field 15.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long long user = 0, system = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) user = std::stoll(field);
    if (number == 15) system = std::stoll(field);
  }
  return user + system;
}

pid_t Start(const char* program, const fs::path& drives) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("PELLOQ_DRIVES", drives.c_str(), 1);
  if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  execl(program, program, static_cast<char*>(nullptr));
  std::_Exit(127);
}

void MeasureAtRest(const char* name, const char* program) {
  const fs::path drives = fs::temp_directory_path() / (std::string(name) + "-idle-bench-drives");
  fs::remove_all(drives);
  fs::copy(PROJECT_ASSETS_DIR, drives, fs::copy_options::recursive);
  const pid_t pid = Start(program, drives);
  if (pid < 0) {
    std::printf("%s: could not start\n", name);
    return;
  }
  std::this_thread::sleep_for(kStartUp);
  const long long before = ProcessorTicks(pid);
  std::this_thread::sleep_for(kMeasured);
  const long long after = ProcessorTicks(pid);
  if (before < 0 || after < 0) {
    std::printf("%s: ended before the measurement\n", name);
  } else {
    const double seconds = double(after - before) / double(sysconf(_SC_CLK_TCK));
    std::printf("%-7s at rest: %5.1f%% of one core over %lld s\n", name,
                100.0 * seconds / double(kMeasured.count()), static_cast<long long>(kMeasured.count()));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  fs::remove_all(drives);
}

}  // namespace

int main() {
  MeasureAtRest("korrin", KORRIN_PROGRAM);
  MeasureAtRest("talvet", TALVET_PROGRAM);
  return 0;
}
