#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/ui/MenuItem.h"
#include "platform/ui/Wnd.h"

class QAction;
class QLabel;
class QMainWindow;

namespace ui {

// A main frame: title, menu bar from a description, an optional status bar (message pane plus
// CAP, NUM and SCRL) and one client child (id AFX_IDW_PANE_FIRST) that fills the area between
// them. Menu commands go to the client first, then the frame, then the application; items that
// nobody handles are shown disabled.
class FrameWnd : public Wnd {
 public:
  FrameWnd();
  ~FrameWnd() override;

  // Creates the frame window with the title and menu (PreCreateWindow and OnCreate run as for
  // every window). False when the window could not be made.
  bool LoadFrame(const std::string& title, const std::vector<MenuItem>& menu, uint32_t style,
                 Wnd* parent = nullptr);
  // The status bar; call from OnCreate.
  bool CreateStatusBar();
  bool HasStatusBar() const { return statusMessage_ != nullptr; }
  bool IsStatusBarVisible() const;
  void SetMessageText(const std::string& text);
  std::string GetMessageText() const;

  // The client child, if one exists.
  Wnd* GetClientChild() const { return GetDlgItem(AFX_IDW_PANE_FIRST); }
  // Sizes the client child to the area inside menu and status bar.
  void RecalcLayout();

  bool OnCmdMsg(unsigned id, bool execute) override;
  // Whether a menu command is enabled now, and choosing it as the user would.
  bool IsMenuItemEnabled(unsigned id);
  bool ChooseMenuItem(unsigned id);
  // The text of a menu item ("" when there is none).
  std::string GetMenuItemText(unsigned id) const;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  QWidget* ClientWidget() const override;
  void OnWidgetCreated() override;
  bool IsNativeControl() const override { return true; }
  void OnGeometryChanged() override;

 private:
  void BuildMenu(const std::vector<MenuItem>& items, QWidget* into);
  void UpdateMenuStates();

  std::vector<MenuItem> menu_;
  std::map<unsigned, QAction*> actions_;
  QMainWindow* window_ = nullptr;
  QWidget* central_ = nullptr;
  QLabel* statusMessage_ = nullptr;
};

}  // namespace ui
