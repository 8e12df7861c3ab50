/*
 * Installs itself as the message box handler when built, keeps every box it is handed (answering
 * OK), and restores the previous handler on ShowHeld, Drop or destruction.
 */
#include "scene/HeldMessages.h"

HeldMessages::HeldMessages() : previous(sys::SetMessageBoxHandler(this)) {}

HeldMessages::~HeldMessages() { Uninstall(); }

int HeldMessages::Show(const std::string& text, const std::string& caption, unsigned flags) {
  held.push_back({text, caption, flags});
  return sys::IDOK;
}

void HeldMessages::Uninstall() {
  // Clearing the flag makes any later restore a no-op.
  if (installed) sys::SetMessageBoxHandler(previous);
  installed = false;
}

void HeldMessages::ShowHeld() {
  Uninstall();
  for (const Box& box : held) sys::MessageBox(box.text, box.caption, box.flags);
  held.clear();
}

void HeldMessages::Drop() {
  Uninstall();
  held.clear();
}
