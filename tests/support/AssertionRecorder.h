#pragma once
#include <string>
#include <vector>

#include "platform/sys/Assert.h"

namespace testing_support {

// Installs itself as the assertion handler for its lifetime and records every failed
// assertion as "file:line: expression".
class AssertionRecorder : public sys::AssertionHandler {
 public:
  AssertionRecorder() : previous_(sys::SetAssertionHandler(this)) {}
  ~AssertionRecorder() override { sys::SetAssertionHandler(previous_); }
  AssertionRecorder(const AssertionRecorder&) = delete;
  AssertionRecorder& operator=(const AssertionRecorder&) = delete;

  void Failed(const char* expression, const char* file, int line) override {
    failures.push_back(std::string(file) + ":" + std::to_string(line) + ": " + expression);
  }

  std::vector<std::string> failures;

 private:
  sys::AssertionHandler* previous_;
};

}  // namespace testing_support
