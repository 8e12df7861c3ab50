#pragma once
#include <QtCore/QObject>

namespace ui {

// The pre-translation of keys: before a key-down or key-up reaches the window with the focus,
// it goes up the window's parents (owners for popups) to the main window, each answering
// PreTranslateMessage; a modeless dialog on the way takes the keys for its controls. A key that
// nobody took is dispatched to the focused window, where a key-down also becomes a character.
class KeyFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui
