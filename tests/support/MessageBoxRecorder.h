#pragma once
#include <string>
#include <vector>

#include "platform/sys/MessageBox.h"

namespace testing_support {

// Installs itself as the message-box handler for its lifetime, records every box and
// answers each with `answer`.
class MessageBoxRecorder : public sys::MessageBoxHandler {
 public:
  struct Box {
    std::string text;
    std::string caption;
    unsigned flags;
  };

  explicit MessageBoxRecorder(int answer = sys::IDOK);
  ~MessageBoxRecorder() override;

  int Show(const std::string& text, const std::string& caption, unsigned flags) override;

  const std::vector<Box>& boxes() const { return boxes_; }
  std::vector<std::string> texts() const;
  void clear() { boxes_.clear(); }

 private:
  int answer_;
  sys::MessageBoxHandler* previous_;
  std::vector<Box> boxes_;
};

}  // namespace testing_support
