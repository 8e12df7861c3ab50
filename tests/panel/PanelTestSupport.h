#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/ScrollView.h"
#include "platform/ui/Application.h"

namespace panel_test {

// The size of the editor's object rows; the panel centres them in its 180-pixel column.
constexpr ui::Rect kRowRect(0, 0, 140, 20);

// One callback call of a panel row.
struct Call {
  bool nullText;
  std::string text;
  int zero;
  int row;
  void* userData;
};

// Records every row callback.
inline std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  return calls;
}

inline void Record(const char* text, int zero, int row, void* userData) {
  Calls().push_back({text == nullptr, text ? text : "", zero, row, userData});
}

// A created panel of the editor's size inside a shown top-level window.
class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::EnsureQt();
    Calls().clear();
    ASSERT_TRUE(top.Create("top", ui::WS_OVERLAPPED, ui::Rect(0, 0, 400, 700), nullptr, 0));
    top.ShowWindow(ui::SW_SHOW);
    ASSERT_TRUE(panel.Create(ui::Rect(0, 0, 200, 500), ui::Size{300, 1000}, &top));
  }
  int Add(PanelControlKind kind) { return panel.AddControl(kind, &Record, kRowRect, &userData); }
  // The control's top in the panel's client area.
  int TopOf(int row) { return panel.GetRow(row).control->GetRectInParent().top; }

  ui::Wnd top;
  ScrollView panel;
  int userData = 0;
};

}  // namespace panel_test
