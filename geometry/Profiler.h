#pragma once
#include <cstdint>
#include <string>

// A table of named stopwatches on the high-resolution counter. Entries are taken in order
// of first use (up to 1,000) and never given back; names are compared exactly.
class Profiler {
 public:
  static constexpr int kMaxEntries = 1000;

  Profiler();
  Profiler(const Profiler&) = delete;
  Profiler& operator=(const Profiler&) = delete;
  virtual ~Profiler() = default;

  // Stamps the start of the name's entry, taking a new entry at the first use. Nothing
  // happens for a new name once the table is full.
  void Start(const std::string& name);
  // Stamps the stop of the name's entry; nothing for an unknown name.
  void Stop(const std::string& name);
  // (stop - start) in seconds; 0 for an unknown name and for an entry started but never
  // stopped. Start and stop are stamped independently, so between a second Start and its
  // Stop this is the previous stop minus the new start.
  double Seconds(const std::string& name) const;

  int Count() const { return count; }

 private:
  struct Entry {
    int64_t start = 0;
    int64_t stop = 0;
    std::string name;
  };

  Entry* Find(const std::string& name);
  const Entry* Find(const std::string& name) const;

  int count = 0;
  int64_t frequency;
  Entry entries[kMaxEntries];
};

extern Profiler theProfiler;
