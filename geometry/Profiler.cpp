/*
 * Keeps a fixed table of named entries with start and stop counter stamps, found by a linear
 * search over the entries in use. Seconds divides the difference by the counter frequency read at
 * construction.
 */
#include "geometry/Profiler.h"

#include <utility>

#include "geometry/GlobalOrder.h"
#include "platform/sys/Clock.h"

GLOBAL_ORDER(kProfilerOrder) Profiler theProfiler;

Profiler::Profiler() : frequency(sys::QueryPerformanceFrequency()) {}

const Profiler::Entry* Profiler::Find(const std::string& name) const {
  for (int i = 0; i < count; ++i) {
    if (entries[i].name == name) return &entries[i];
  }
  return nullptr;
}

Profiler::Entry* Profiler::Find(const std::string& name) {
  // The non-const Find delegates to the const one so that the search exists once.
  return const_cast<Entry*>(std::as_const(*this).Find(name));
}

void Profiler::Start(const std::string& name) {
  if (Entry* entry = Find(name)) {
    entry->start = sys::QueryPerformanceCounter();
    return;
  }
  // A new name finds no room once all 1,000 entries are taken; its later Stop and Seconds then
  // find nothing.
  if (count == kMaxEntries) return;
  Entry& entry = entries[count++];
  entry.name = name;
  entry.start = sys::QueryPerformanceCounter();
  // Until the first Stop the entry reads as no time, not as minus the start stamp.
  entry.stop = entry.start;
}

void Profiler::Stop(const std::string& name) {
  if (Entry* entry = Find(name)) entry->stop = sys::QueryPerformanceCounter();
}

double Profiler::Seconds(const std::string& name) const {
  const Entry* entry = Find(name);
  if (!entry) return 0;
  return static_cast<double>(entry->stop - entry->start) / static_cast<double>(frequency);
}
