#include "platform/ui/FileDialog.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <cctype>

#include "platform/sys/MessageBox.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Wnd.h"

namespace ui {

namespace {

FileDialog::Hook& TheHook() {
  static FileDialog::Hook hook;
  return hook;
}

// "Text|pattern|Text|pattern||" becomes "Text (pattern);;Text (pattern)".
QString QtFilter(const std::string& filter) {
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

int FileDialog::DoModal() {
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
  const size_t slash = path.find_last_of('\\');
  const size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path;
  return path + "." + request_.defaultExtension;
}

std::optional<std::string> FileDialog::AskUser() const {
  QWidget* owner = parent_ && parent_->widget() ? parent_->widget()->window() : QApplication::activeWindow();
  QString start = QString::fromStdString(sys::HostPath(sys::GetCurrentDirectory()));
  const bool wildcard = request_.fileName.find_first_of("*?") != std::string::npos;
  QString filter = QtFilter(request_.filter);
  if (wildcard && filter.isEmpty()) filter = QString::fromLatin1(request_.fileName.c_str());
  if (!wildcard && !request_.fileName.empty()) start += "/" + QString::fromLatin1(request_.fileName.c_str());
  QFileDialog::Options options;
  if (!(request_.flags & OFN_OVERWRITEPROMPT)) options |= QFileDialog::DontConfirmOverwrite;
  const QString chosen = request_.open ? QFileDialog::getOpenFileName(owner, QString(), start, filter, nullptr, options)
                                       : QFileDialog::getSaveFileName(owner, QString(), start, filter, nullptr, options);
  if (chosen.isEmpty()) return std::nullopt;
  const std::string windows = sys::WindowsPathOf(chosen.toStdString());
  if (windows.empty()) {
    sys::MessageBox("Choose a file under " + sys::DrivesRoot());
    return std::nullopt;
  }
  return windows;
}

}  // namespace ui
