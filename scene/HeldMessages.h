#pragma once
#include <string>
#include <vector>

#include "platform/sys/MessageBox.h"

// Holds the message boxes shown while it is installed (each answered OK), so that work whose
// outcome is not known yet can decide afterwards whether they are shown at all.
class HeldMessages : public sys::MessageBoxHandler {
 public:
  HeldMessages();
  // Puts the previous handler back; boxes still held are dropped.
  ~HeldMessages() override;
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  int Show(const std::string& text, const std::string& caption, unsigned flags) override;
  // Puts the previous handler back and shows the held boxes, in the order they came.
  void ShowHeld();
  // Puts the previous handler back and drops the held boxes.
  void Drop();

 private:
  struct Box {
    std::string text, caption;
    unsigned flags;
  };
  void Uninstall();

  sys::MessageBoxHandler* previous;
  bool installed = true;
  std::vector<Box> held;
};
