#pragma once
#include <cstdint>

#include "platform/ui/Button.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ViewWnd.h"
#include "platform/ui/Wnd.h"

class TextureManager;

// The "Texture Preview" popup of the texture table: the list of texture names, the pane
// that shows the selected texture and the "Load Texture" button. Its messages go to the
// table.
class TexturePreview : public ui::Wnd {
 public:
  static constexpr int kListId = 1;
  static constexpr int kPaneId = 150;
  static constexpr int kButtonId = 111;
  static constexpr ui::Rect kListRect{0, 0, 150, 300};
  static constexpr ui::Rect kWindowRect{0, 0, 300, 300};
  static constexpr ui::Rect kButtonRect{160, 140, 260, 165};
  static constexpr ui::Rect kPaneRect{160, 0, 290, 127};

  // listId: the list control's id (the simulator's table uses another).
  TexturePreview(TextureManager& manager, int listId) : manager_(manager), listId_(listId), list_(*this) {}

  // The popup (hidden) with its preview pane.
  bool CreatePopup(ui::Wnd* parent);
  // The list with its column and the button.
  void CreateControls();

  void ToggleOnKey(unsigned ch);

  ui::ViewWnd& Pane() { return pane_; }
  ui::ListCtrl& List() { return list_; }
  ui::Button& LoadButton() { return button_; }

  void OnPaint() override;
  bool OnNotify(ui::NotifyHeader* header, intptr_t* result) override;
  void OnClose() override;
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
  void OnLButtonDown(unsigned flags, ui::Point point) override;
  bool OnCommand(unsigned id, unsigned code, ui::Wnd* control) override;

 private:
  // The list hands the characters typed into it to the popup as well.
  class NameList : public ui::ListCtrl {
   public:
    explicit NameList(TexturePreview& popup) : popup_(popup) {}
    void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;

   private:
    TexturePreview& popup_;
  };

  TextureManager& manager_;
  int listId_;
  ui::ViewWnd pane_;
  NameList list_;
  ui::Button button_;
};
