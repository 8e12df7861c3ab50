#pragma once
#include <map>
#include <string>

namespace ui {

class Dialog;
class Wnd;

// Moves values between a dialog's members and its controls (save: from the controls). Control
// binds a member object to a control id: the dialog then creates that control as the member.
// A field that does not hold a number shows "Please enter a number." and fails the exchange.
class DataExchange {
 public:
  enum Mode { BIND, LOAD, SAVE };

  DataExchange(Dialog* dialog, Mode mode) : dialog_(dialog), mode_(mode) {}

  void Control(int id, Wnd& member);
  void Text(int id, float& value);
  void Text(int id, int& value);
  void Text(int id, std::string& value);

  bool saving() const { return mode_ == SAVE; }
  bool failed() const { return failed_; }
  const std::map<int, Wnd*>& bindings() const { return bindings_; }

 private:
  Wnd* Item(int id) const;
  void Fail(int id);
  bool ReadNumber(int id, bool integer, double& number);

  Dialog* dialog_;
  Mode mode_;
  bool failed_ = false;
  std::map<int, Wnd*> bindings_;
};

}  // namespace ui
