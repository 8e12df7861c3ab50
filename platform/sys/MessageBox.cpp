#include "platform/sys/MessageBox.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace sys {
namespace {

// The handler is not locked while a box is shown: a box may wait for another thread that
// itself shows a box.
std::atomic<MessageBoxHandler*> handler{nullptr};

std::mutex titleMutex;
std::string title;

}  // namespace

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

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (MessageBoxHandler* current = handler.load()) return current->Show(text, caption, flags);
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return IDOK;
}

}  // namespace sys
