#pragma once
#include <string>

namespace sys {

// Flags and answers of a message box; the values are the platform's own.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Shows message boxes. The window layer installs one that shows real modal boxes; tests
// install a recorder. With none installed a box is written to stderr and answered IDOK.
class MessageBoxHandler {
 public:
  virtual ~MessageBoxHandler() = default;
  virtual int Show(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

// Installs the handler (nullptr: back to stderr) and returns the one it replaces.
MessageBoxHandler* SetMessageBoxHandler(MessageBoxHandler* handler);

// The caption of boxes that name none: "Korrin" or "Talvet".
void SetApplicationTitle(const std::string& title);
const std::string& ApplicationTitle();

// While a hold lives on a thread, the boxes that thread raises wait: each is answered IDOK at
// once and kept, and they are shown in order when the thread's outermost hold ends. A box's
// modal loop paints, so code that holds a lock painting needs (or that leaves what the views
// draw half changed) takes a hold for as long: declared before the lock, the hold ends after
// the lock is released, and no modal loop ever runs inside it. Held boxes only inform; the
// IDOK they get is no answer to a question.
class MessageBoxHold {
 public:
  MessageBoxHold();
  ~MessageBoxHold();
  MessageBoxHold(const MessageBoxHold&) = delete;
  MessageBoxHold& operator=(const MessageBoxHold&) = delete;
};

// How many boxes this thread has raised so far (a held box counts again when it is shown): code
// that repeats an action can tell that the action raised one.
unsigned MessageBoxesRaised();

// A modal box captioned with the application title.
int MessageBox(const std::string& text, unsigned flags = MB_OK);
// A modal box with a caption of its own ("Error", "ERROR").
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

}  // namespace sys
