#include "platform/sys/MessageBox.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace sys {
namespace {

// The handler is not locked while a box is shown: a box may wait for another thread that
// itself shows a box.
std::atomic<MessageBoxHandler*> handler{nullptr};

std::mutex titleMutex;
std::string title;

struct HeldBox {
  std::string text;
  std::string caption;
  unsigned flags;
};

// The calling thread's holds and the boxes raised under them.
thread_local int holdDepth = 0;
thread_local std::vector<HeldBox> heldBoxes;
thread_local unsigned raised = 0;

}  // namespace

MessageBoxHold::MessageBoxHold() { ++holdDepth; }

// The boxes are taken out first: one of them may lead to code that holds and raises boxes of
// its own, which wait for that hold's end.
MessageBoxHold::~MessageBoxHold() {
  if (--holdDepth > 0) return;
  std::vector<HeldBox> boxes;
  boxes.swap(heldBoxes);
  for (const HeldBox& box : boxes) MessageBox(box.text, box.caption, box.flags);
}

MessageBoxHandler* SetMessageBoxHandler(MessageBoxHandler* newHandler) { return handler.exchange(newHandler); }

void SetApplicationTitle(const std::string& newTitle) {
  std::lock_guard lock(titleMutex);
  title = newTitle;
}

const std::string& ApplicationTitle() { return title; }

int MessageBox(const std::string& text, unsigned flags) {
  std::string caption;
  {
    std::lock_guard lock(titleMutex);
    caption = title;
  }
  return MessageBox(text, caption, flags);
}

unsigned MessageBoxesRaised() { return raised; }

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  ++raised;
  if (holdDepth > 0) {
    heldBoxes.push_back({text, caption, flags});
    return IDOK;
  }
  if (MessageBoxHandler* current = handler.load()) return current->Show(text, caption, flags);
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return IDOK;
}

}  // namespace sys
