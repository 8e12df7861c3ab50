/*
 * Keeps profiler sections as a tree in a fixed array, linked by parent, firstChild and nextSibling
 * indices. AddEntry and Up move current_, the parent that children join, and last_, the entry that
 * a sibling follows. Navigate moves a separate cursor_. Start and Stop time one entry by the
 * performance counter.
 */
#include "simulator/SimProfiler.h"

#include "geometry/GlobalOrder.h"
#include "platform/sys/Clock.h"

GLOBAL_ORDER(kSimProfilerOrder) SimProfiler theSimProfiler;

SimProfiler::SimProfiler() : frequency_(double(sys::QueryPerformanceFrequency())) {
  AddEntry("Program", true);
  AddEntry("Thread Rendering", true);
  AddEntry("Window Rendering", true);
  for (const char* name : {"Rendering1", "Rendering2", "Rendering3", "Rendering4"}) AddEntry(name, false);
  // After the three Ups, both current_ and last_ are -1, so the next entry added without asChild
  // is linked to no other entry.
  Up();
  Up();
  Up();
}

int SimProfiler::AddEntry(const std::string& name, bool asChild) {
  if (count_ >= kMaxEntries) return -1;
  const int n = count_;
  entries_[n] = SimProfilerEntry();
  entries_[n].name = name;
  entries_[n].index = n;
  if (asChild) {
    if (current_ != -1) {
      int* link = &entries_[current_].firstChild;
      while (*link != -1) link = &entries_[*link].nextSibling;
      *link = n;
    }
    entries_[n].parent = current_;
    current_ = n;
  } else {
    // At the top level (no current parent) the entry follows the one added last, if any.
    if (last_ == current_ && current_ != -1) {
      // When last_ is current_, as it is just after an asChild add, the new entry becomes that
      // parent's first child. This is how Rendering1 becomes the first child of Window Rendering.
      entries_[current_].firstChild = n;
    } else if (last_ != -1 && last_ != current_) {
      entries_[last_].nextSibling = n;
    }
    entries_[n].parent = current_;
  }
  last_ = n;
  count_ = n + 1;
  return n;
}

void SimProfiler::Up() {
  if (current_ == -1) return;
  current_ = entries_[current_].parent;
  last_ = current_;
  if (last_ == -1) return;
  while (entries_[last_].nextSibling != -1) last_ = entries_[last_].nextSibling;
}

int SimProfiler::Find(const std::string& name) const {
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].name == name) return i;
  }
  return -1;
}

int SimProfiler::Navigate(int digit) {
  if (digit == 0) {
    const int firstChild = entries_[cursor_].firstChild;
    if (entries_[cursor_].parent != -1) cursor_ = entries_[cursor_].parent;
    return firstChild;
  }
  int child = entries_[cursor_].firstChild;
  // Digit k walks k-1 siblings from the first child. From Program, digit 1 gives Thread Rendering,
  // and the cursor moves there because it has children.
  for (int k = 1; k < digit && child != -1; ++k) child = entries_[child].nextSibling;
  if (child != -1 && entries_[child].firstChild != -1) cursor_ = child;
  return child;
}

void SimProfiler::Start(int index) {
  if (Names(index)) entries_[index].start = sys::QueryPerformanceCounter();
}

void SimProfiler::Stop(int index) {
  if (!Names(index)) return;
  SimProfilerEntry& entry = entries_[index];
  entry.stop = sys::QueryPerformanceCounter();
  // Each stop subtracts kOverhead. Two 0.5 ms runs leave seconds at 0.000998 and total at 0.000499
  // + 0.000998 = 0.001497.
  entry.seconds += double(entry.stop - entry.start) / frequency_ - kOverhead;
  entry.total += entry.seconds;
  ++entry.hits;
}
