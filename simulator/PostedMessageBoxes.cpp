/*
 * Routes message boxes by thread: the user-interface thread shows them through the earlier
 * handler, or stderr when none exists; other threads post each distinct text once.
 */
#include "simulator/PostedMessageBoxes.h"

#include <cstdio>

#include "platform/ui/WorkerThread.h"

PostedMessageBoxes::PostedMessageBoxes() : previous_(sys::SetMessageBoxHandler(this)) {}

PostedMessageBoxes::~PostedMessageBoxes() { sys::SetMessageBoxHandler(previous_); }

int PostedMessageBoxes::Show(const std::string& text, const std::string& caption, unsigned flags) {
  if (ui::UiThread::IsCurrent()) {
    if (previous_) return previous_->Show(text, caption, flags);
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return sys::IDOK;
  }
  {
    std::lock_guard lock(mutex_);
    // A text already posted returns OK without posting again.
    if (!posted_.insert(text).second) return sys::IDOK;
  }
  ui::UiThread::Post([text, caption, flags] { sys::MessageBox(text, caption, flags); });
  return sys::IDOK;
}
