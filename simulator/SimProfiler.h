#pragma once
#include <string>

#include "simulator/SimProfilerEntry.h"

// The simulator's timing profiler: a tree of up to 100 named sections on the
// high-resolution counter, built with the program's sections, and a cursor that the digit
// keys move through the tree.
class SimProfiler {
 public:
  static constexpr int kMaxEntries = 100;
  static constexpr double kOverhead = 0.000001;

  // The tree "Program" > "Thread Rendering" > "Window Rendering" > "Rendering1" to
  // "Rendering4", with no parent left for the next entry.
  SimProfiler();
  virtual ~SimProfiler() = default;
  SimProfiler(const SimProfiler&) = delete;
  SimProfiler& operator=(const SimProfiler&) = delete;

  // Appends an entry: as the last child of the current parent (which it then becomes), or
  // after the entry added last. Its index, or -1 when the table is full.
  int AddEntry(const std::string& name, bool asChild);
  // The current parent's parent becomes current, and the entry added last its last child.
  // Nothing without a current parent.
  void Up();
  // The first entry of exactly this name, or -1.
  int Find(const std::string& name) const;
  // 0: the cursor goes to its parent (when it has one), and the answer is its first child
  // from before. 1 to 9: the cursor's k-th child, or -1; the cursor moves there only when
  // that child has children of its own.
  int Navigate(int digit);

  // Nothing for an index that names no entry.
  void Start(int index);
  void Stop(int index);

  int GetCount() const { return count_; }
  int GetCursor() const { return cursor_; }
  const SimProfilerEntry& Entry(int index) const { return entries_[index]; }

 private:
  bool Names(int index) const { return index >= 0 && index < count_; }

  int count_ = 0;
  int current_ = -1;
  int last_ = -1;
  int cursor_ = 0;
  double frequency_;
  SimProfilerEntry entries_[kMaxEntries];
};

extern SimProfiler theSimProfiler;
