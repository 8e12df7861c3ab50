#pragma once
#include <QtCore/QString>

#include "editor/ChildView.h"
#include "editor/MainFrm.h"
#include "tests/editor/ToolFixture.h"

// The real program started as main starts it, on a fresh scene with the sample data; file
// dialogs answered from `answers`, message boxes recorded in `boxes`. The program is closed
// through File > Exit after each test.
class ShellFixture : public ToolFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program again (after CloseProgram) and closes it through File > Exit.
  static void StartProgram();
  static void CloseProgram();
  static CMainFrame& Frame();
  static CChildView& Client();
  // Moves the client window so that its client area is width x height.
  static void SetClientSize(int width, int height);
  // Chooses the menu command as the user would.
  static bool Choose(unsigned id);
  // Presses and releases the key at the focus as typing does, inside Ctrl and Shift when asked;
  // withKey comes with the key alone (Qt::KeypadModifier for keypad keys, or modifiers whose keys
  // went down in another window).
  static void Type(int key, Qt::KeyboardModifiers withKey, const QString& text, bool ctrl, bool shift);
};
