#pragma once
#include <mutex>
#include <set>
#include <string>

#include "platform/sys/MessageBox.h"

// Installed while it lives: a message box raised on the user-interface thread goes to the
// handler that was installed before; one raised on another thread is posted to the
// user-interface thread and answered OK at once, so a worker never waits on the user (who
// may be waiting on the worker). A text raised again and again on a worker, as a failure in
// every frame would be, is posted once.
class PostedMessageBoxes : public sys::MessageBoxHandler {
 public:
  PostedMessageBoxes();
  ~PostedMessageBoxes() override;
  PostedMessageBoxes(const PostedMessageBoxes&) = delete;
  PostedMessageBoxes& operator=(const PostedMessageBoxes&) = delete;

  int Show(const std::string& text, const std::string& caption, unsigned flags) override;

 private:
  sys::MessageBoxHandler* previous_;
  std::mutex mutex_;
  std::set<std::string> posted_;
};
