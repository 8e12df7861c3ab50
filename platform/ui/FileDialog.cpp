/*
 * Answers a Windows-style open or save request either through an installed test hook or by showing
 * a non-native Qt file dialog, and returns the choice as a Windows path. DoModal picks the hook or
 * AskUser, treats no answer or an empty one as a cancel, and adds the default extension to the
 * chosen path. Both hooks live in function-local statics shared by every FileDialog, and each
 * setter swaps in a new hook and returns the old one so a caller can restore it.
 */
#include "platform/ui/FileDialog.h"

#include <QtCore/QTimer>
#include <QtWidgets/QFileDialog>
#include <filesystem>

#include "platform/sys/MessageBox.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Wnd.h"

namespace ui {

namespace {

// Created on first use and empty until SetTestHook installs a hook; an empty hook makes DoModal
// call AskUser.
FileDialog::Hook& TheHook() {
  static FileDialog::Hook hook;
  return hook;
}

FileDialog::DriveHook& TheDriveHook() {
  static FileDialog::DriveHook hook;
  return hook;
}

// "Text|pattern|Text|pattern||" becomes "Text (pattern);;Text (pattern)".
QString QtFilter(const std::string& filter) {
  // Texts and patterns alternate, and the first empty text ends the list: "Maps|*.map;*.j||"
  // splits into "Maps", "*.map;*.j", "", "", which gives "Maps (*.map *.j)" before the loop stops
  // at the third part.
  QStringList parts = QString::fromLatin1(filter.c_str()).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(';', ' ');
    out << parts[i].trimmed() + " (" + patterns + ")";
  }
  return out.join(QStringLiteral(";;"));
}

// The folder part of an initial name, with its last backslash ("c:\x\" of "c:\x\*.j"); "" when
// the name holds none.
std::string FolderOf(const std::string& name) {
  // Either kind of separator counts: "c:\x\*.j" has its last backslash at index 4, so the folder
  // is "c:\x\".
  const size_t slash = name.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string NameOf(const std::string& name) { return name.substr(FolderOf(name).size()); }

// The host folder of a Windows folder path, "" when it is not an existing folder.
std::string ExistingFolder(const std::string& windowsPath) {
  // An empty path is not passed to HostPath; the error_code overload keeps is_directory from
  // throwing, so a failing check just means no folder.
  if (windowsPath.empty()) return {};
  const std::string host = sys::HostPath(windowsPath);
  std::error_code error;
  return std::filesystem::is_directory(host, error) ? host : std::string();
}

}  // namespace

FileDialog::FileDialog(bool open, const char* defaultExtension, const char* fileName, unsigned flags,
                       const char* filter, Wnd* parent)
    : parent_(parent) {
  request_.open = open;
  request_.defaultExtension = defaultExtension ? defaultExtension : "";
  request_.fileName = fileName ? fileName : "";
  request_.filter = filter ? filter : "";
  request_.flags = flags;
}

FileDialog::Hook FileDialog::SetTestHook(Hook hook) {
  Hook previous = std::move(TheHook());
  TheHook() = std::move(hook);
  return previous;
}

FileDialog::DriveHook FileDialog::SetDriveHook(DriveHook hook) {
  DriveHook previous = std::move(TheDriveHook());
  TheDriveHook() = std::move(hook);
  return previous;
}

int FileDialog::DoModal() {
  // path_ changes only on IDOK, so after a cancel GetPathName still answers the previous choice.
  const std::optional<std::string> chosen = TheHook() ? TheHook()(request_) : AskUser();
  if (!chosen || chosen->empty()) return sys::IDCANCEL;
  path_ = WithDefaultExtension(*chosen);
  return sys::IDOK;
}

std::string FileDialog::GetFileName() const {
  const size_t slash = path_.find_last_of('\\');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string FileDialog::WithDefaultExtension(const std::string& path) const {
  if (request_.defaultExtension.empty()) return path;
  // A dot counts only after the last backslash: with "map", "c:\a.b\x" becomes "c:\a.b\x.map",
  // while "c:\x.j" is kept as it is.
  const size_t slash = path.find_last_of('\\');
  const size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path;
  return path + "." + request_.defaultExtension;
}

std::string FileDialog::StartFolder() const {
  // A candidate that is empty or is not an existing folder falls through to the next one, and
  // finally to the current directory.
  for (const std::string& folder : {FolderOf(request_.fileName), request_.initialDirectory}) {
    const std::string host = ExistingFolder(folder);
    if (!host.empty()) return host;
  }
  return sys::HostPath(sys::GetCurrentDirectory());
}

std::optional<std::string> FileDialog::AskUser() const {
  QWidget* owner = parent_ && parent_->widget() ? parent_->widget()->window() : Application::OwnerWindow();
  QFileDialog dialog(owner);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Overwrite is confirmed only when the caller asked for it with OFN_OVERWRITEPROMPT.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request_.flags & OFN_OVERWRITEPROMPT));
  dialog.setAcceptMode(request_.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(request_.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setDirectory(QString::fromStdString(StartFolder()));
  const QString name = QString::fromLatin1(NameOf(request_.fileName).c_str());
  const bool wildcard = name.contains('*') || name.contains('?');
  QString filter = QtFilter(request_.filter);
  // A wildcard name becomes the filter only when no filter list was given, and it is never
  // preselected as a file.
  if (wildcard && filter.isEmpty()) filter = name;
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  if (!wildcard && !name.isEmpty()) dialog.selectFile(name);
  if (TheDriveHook()) {
    // The zero-delay timer fires once exec's event loop runs; rejecting afterwards makes exec
    // return even when the hook leaves the dialog open.
    QTimer::singleShot(0, &dialog, [&dialog] {
      TheDriveHook()(&dialog);
      if (dialog.isVisible()) dialog.reject();
    });
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const std::string windows = sys::WindowsPathOf(dialog.selectedFiles().first().toStdString());
  // An empty Windows form means the file lies outside the drives root; the user is told so, and
  // the result counts as a cancel.
  if (windows.empty()) {
    sys::MessageBox("Choose a file under " + sys::DrivesRoot());
    return std::nullopt;
  }
  return windows;
}

}  // namespace ui
