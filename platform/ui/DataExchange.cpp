/*
 * Runs one pass of a dialog's DoDataExchange in a fixed mode: BIND records member controls by id,
 * LOAD writes members into controls, SAVE reads and converts them back. Once one field fails,
 * every later Text call in the pass returns at once.
 */
#include "platform/ui/DataExchange.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sys/MessageBox.h"
#include "platform/ui/Dialog.h"

namespace ui {

Wnd* DataExchange::Item(int id) const { return dialog_->GetDlgItem(id); }

void DataExchange::Control(int id, Wnd& member) {
  // A later Control call for the same id replaces the earlier binding.
  if (mode_ == BIND) bindings_[id] = &member;
}

void DataExchange::Fail(int id) {
  failed_ = true;
  sys::MessageBox("Please enter a number.", sys::MB_OK | sys::MB_ICONWARNING);
  if (Wnd* item = Item(id)) item->SetFocus();
}

// A number must fill the whole field, blanks around it allowed. A decimal number is written in
// digits, a point and an exponent only (no hexadecimal, inf or nan), and must fit a float.
bool DataExchange::ReadNumber(int id, bool integer, double& number) {
  Wnd* item = Item(id);
  const std::string text = item->GetWindowText();
  char* end = nullptr;
  number = integer ? static_cast<double>(std::strtol(text.c_str(), &end, 10)) : std::strtod(text.c_str(), &end);
  const char* rest = end;
  while (*rest == ' ' || *rest == '\t') ++rest;
  // The text may hold only these characters, which rules out forms strtod accepts such as "0x1p3"
  // or "inf"; " 2.5e3 " passes, while "12abc" fails because end stops at 'a'.
  const bool decimal = text.find_first_not_of(" \t+-.0123456789eE") == std::string::npos;
  // The float cast catches values a double holds but a float cannot: "1e39" becomes infinity and
  // fails.
  const bool fits = integer || std::isfinite(static_cast<float>(number));
  if (end != text.c_str() && *rest == '\0' && decimal && fits) return true;
  Fail(id);
  return false;
}

void DataExchange::Text(int id, float& value) {
  Wnd* item = Item(id);
  if (mode_ == BIND || failed_ || !item) return;
  double number = 0.0;
  if (mode_ == LOAD) {
    char text[32];
    // Six significant digits: 0.1f shows as "0.1", and 1234567 as "1.23457e+06".
    std::snprintf(text, sizeof(text), "%.*g", 6, value);
    item->SetWindowText(text);
  } else if (ReadNumber(id, false, number)) {
    value = static_cast<float>(number);
  }
}

void DataExchange::Text(int id, int& value) {
  Wnd* item = Item(id);
  if (mode_ == BIND || failed_ || !item) return;
  double number = 0.0;
  if (mode_ == LOAD)
    item->SetWindowText(std::to_string(value));
  else if (ReadNumber(id, true, number))
    value = static_cast<int>(number);
}

void DataExchange::Text(int id, std::string& value) {
  Wnd* item = Item(id);
  if (mode_ == BIND || failed_ || !item) return;
  if (mode_ == LOAD)
    item->SetWindowText(value);
  else
    value = item->GetWindowText();
}

}  // namespace ui
