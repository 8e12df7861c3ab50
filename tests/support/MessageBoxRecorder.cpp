/*
 * Records each message box the program raises and answers it with one fixed value; the handler
 * that was installed before goes back in when the recorder is destroyed.
 */
#include "tests/support/MessageBoxRecorder.h"

namespace testing_support {

MessageBoxRecorder::MessageBoxRecorder(int answer)
    : answer_(answer), previous_(sys::SetMessageBoxHandler(this)) {}

MessageBoxRecorder::~MessageBoxRecorder() { sys::SetMessageBoxHandler(previous_); }

// Every box is answered with answer_, whatever its flags.
int MessageBoxRecorder::Show(const std::string& text, const std::string& caption, unsigned flags) {
  boxes_.push_back({text, caption, flags});
  return answer_;
}

std::vector<std::string> MessageBoxRecorder::texts() const {
  std::vector<std::string> out;
  for (const Box& box : boxes_) out.push_back(box.text);
  return out;
}

}  // namespace testing_support
