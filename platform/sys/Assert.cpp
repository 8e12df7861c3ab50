/*
 * Keeps one atomically swapped handler; a report goes to it when set, else to stderr, and returns
 * either way so execution continues.
 */
#include "platform/sys/Assert.h"

#include <atomic>
#include <cstdio>

namespace sys {
namespace {

std::atomic<AssertionHandler*> handler{nullptr};

}  // namespace

// Returns the previous handler so a caller can put it back.
AssertionHandler* SetAssertionHandler(AssertionHandler* newHandler) { return handler.exchange(newHandler); }

void ReportAssertion(const char* expression, const char* file, int line) {
  if (AssertionHandler* current = handler.load()) {
    current->Failed(expression, file, line);
    return;
  }
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
}

}  // namespace sys
