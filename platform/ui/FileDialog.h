#pragma once
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace ui {

class Wnd;

enum : unsigned { OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4 };

// What a file dialog asks, as a test hook sees it.
struct FileDialogRequest {
  bool open = true;
  std::string defaultExtension;  // without the dot; "" for none
  std::string fileName;          // initial name, may hold a folder and a wildcard ("c:\x\*.j")
  std::string filter;            // "Text|pattern|...||", "" for none
  unsigned flags = 0;
  std::string initialDirectory;  // Windows form; "" for the current directory
};

// The open and save file dialogs. The dialog starts in the folder of the initial name when it
// names one that exists, else in the initial directory, else in the current directory; a
// wildcard name without a filter list is the filter ("*.j" of "c:\Pelloq\Dravik\models\*.j").
// The chosen path is returned in Windows form ("c:\Pelloq\x.map"): only files under the drives
// root can be chosen. A test hook, when installed, answers every dialog with a path or a cancel
// (no answer) instead of showing one.
class FileDialog {
 public:
  using Hook = std::function<std::optional<std::string>(const FileDialogRequest&)>;
  // Drives the shown dialog as a user would; gets the dialog's window.
  using DriveHook = std::function<void(QWidget* dialog)>;

  FileDialog(bool open, const char* defaultExtension = nullptr, const char* fileName = nullptr,
             unsigned flags = 0, const char* filter = nullptr, Wnd* parent = nullptr);

  // The folder to start in when the initial name holds none.
  void SetInitialDirectory(const std::string& windowsPath) { request_.initialDirectory = windowsPath; }

  // IDOK with a chosen path, IDCANCEL otherwise.
  int DoModal();
  std::string GetPathName() const { return path_; }
  // The part after the last backslash.
  std::string GetFileName() const;

  // Installs the hook (an empty one: real dialogs again); answers the one it replaces.
  static Hook SetTestHook(Hook hook);
  // Installs a hook that is called once each real dialog shows, inside its modal loop; a dialog
  // the hook leaves open is cancelled. Answers the one it replaces.
  static DriveHook SetDriveHook(DriveHook hook);

 private:
  std::optional<std::string> AskUser() const;
  std::string StartFolder() const;
  std::string WithDefaultExtension(const std::string& path) const;

  FileDialogRequest request_;
  Wnd* parent_;
  std::string path_;
};

}  // namespace ui
