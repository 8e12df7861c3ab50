#pragma once
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"

// What the panel's two buttons share: the panel font, and their clicks handled by themselves.
class PanelButton : public ui::Button {
 public:
  PanelButton();

  int OnCreate() override;
  bool OnChildNotify(unsigned code) override;
  virtual void OnClicked() = 0;

 protected:
  ui::Font font;
  ui::Wnd* parentWindow = nullptr;
};
