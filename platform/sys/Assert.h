#pragma once

namespace sys {

// Receives failed assertions. The default reports file, line and expression on stderr.
// An assertion never ends the program: the caller carries on after the report.
class AssertionHandler {
 public:
  virtual ~AssertionHandler() = default;
  virtual void Failed(const char* expression, const char* file, int line) = 0;
};

AssertionHandler* SetAssertionHandler(AssertionHandler* handler);
void ReportAssertion(const char* expression, const char* file, int line);

}  // namespace sys

#define SYS_ASSERT(expr) ((expr) ? (void)0 : ::sys::ReportAssertion(#expr, __FILE__, __LINE__))
