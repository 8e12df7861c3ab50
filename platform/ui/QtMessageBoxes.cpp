/*
 * Turns a message-box request given as flag bits into a modal Qt box, owned by the application's
 * owner window. The icon and the button set come from two separate bit fields of flags, and the
 * button the user clicks is mapped back to an answer code.
 */
#include "platform/ui/QtMessageBoxes.h"

#include <QtWidgets/QMessageBox>

#include "platform/ui/Application.h"

namespace ui {

namespace {

QMessageBox::Icon IconOf(unsigned flags) {
  // Bits 4 to 7 pick the icon; any value not listed shows no icon.
  switch (flags & 0xF0) {
    case sys::MB_ICONERROR: return QMessageBox::Critical;
    case sys::MB_ICONQUESTION: return QMessageBox::Question;
    case sys::MB_ICONWARNING: return QMessageBox::Warning;
    case sys::MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButtons ButtonsOf(unsigned flags) {
  // The low four bits pick the buttons; any other value gives a single OK button.
  switch (flags & 0xF) {
    case sys::MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case sys::MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case sys::MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

int AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Cancel: return sys::IDCANCEL;
    case QMessageBox::Yes: return sys::IDYES;
    case QMessageBox::No: return sys::IDNO;
    // Any other result, Ok included, answers IDOK.
    default: return sys::IDOK;
  }
}

}  // namespace

int QtMessageBoxes::Show(const std::string& text, const std::string& caption, unsigned flags) {
  // Both texts are read as Latin-1.
  QMessageBox box(IconOf(flags), QString::fromLatin1(caption.c_str()),
                  QString::fromLatin1(text.c_str()), ButtonsOf(flags), Application::OwnerWindow());
  return AnswerOf(box.exec());
}

}  // namespace ui
