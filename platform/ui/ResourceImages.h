#pragma once
#include <QtGui/QImage>

namespace ui {

// The programs' bitmap resources, drawn in code: the roll-out headers (155 collapsed, 159
// expanded), the status line's button (131, 132) and the tool palette's buttons (137 to 181).
class ResourceImages {
 public:
  // A null image for an unknown id.
  static QImage Draw(int resourceId);
};

}  // namespace ui
