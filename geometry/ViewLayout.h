#pragma once
#include <atomic>

#include "platform/ui/Rect.h"

namespace ui {
class Wnd;
}
class LayoutView;

// How the four views of either program share the 3D area: the quadrants, 2 pixels apart;
// each view's current rectangle; the active view, which alone fills the area while the
// layout is maximised; and the neighbours that follow a view whose size changed, so the
// views stay flush. The views are not owned. Which view is active and whether the layout is
// maximised may be read on another thread while the user-interface thread changes them.
class ViewLayout {
 public:
  static constexpr int kViews = 4;

  // The area and its quadrants; every view's rectangle is its quadrant.
  void Init(ui::Wnd* parentWindow, ui::Rect area);
  void SetView(int index, LayoutView* view) { views[index] = view; }
  LayoutView* View(int index) const { return views[index]; }
  void SetClientRect(ui::Rect area) { clientRect = area; }
  // The quadrants of the area again, and every view moved into its own.
  void Relayout();
  // Maximised: the active view fills the area again. Else a rectangle at least 100 pixels
  // each way and 100 pixels short of the area is kept and the neighbours follow it; any
  // other goes back to the view's last rectangle.
  void OnViewResized(int index);
  // The view gets the focus. Nothing is drawn: the command draws the views whose frames
  // moved.
  void SetActiveView(int index);
  // True for the active view; a move over another view goes to the active one, at the same
  // place relative to the views' corners.
  bool ForwardMouseMove(int index, unsigned flags, ui::Point point);
  bool IsActiveView(int index) const { return index == activeView; }
  // Every view is shown, or only the active one while it is maximised.
  bool IsShown(int index) const { return !maximised || index == activeView; }
  // On: the active view fills the area and the others hide. Off: it goes back to its
  // rectangle and the others show. Nothing is drawn: the command that changes the layout
  // draws the views shown then, once each.
  void Maximise(bool on);
  void SetMaximised(bool on) { maximised = on; }
  bool IsMaximised() const { return maximised; }
  int GetActiveView() const { return activeView; }
  void SetActiveIndex(int index) { activeView = index; }
  ui::Rect GetQuadrant(int index) const { return quadrant[index]; }
  ui::Rect GetSavedViewRect(int index) const { return savedViewRect[index]; }
  ui::Rect GetClientRect() const { return clientRect; }

  template <typename Visit>
  void ForEachView(Visit visit) const {
    for (LayoutView* view : views)
      if (view) visit(view);
  }

 private:
  void ComputeQuadrants();
  void PlaceView(int index, const ui::Rect& rect);
  void FillArea(LayoutView* view);
  void FitNeighbours(int index, const ui::Rect& r);

  ui::Wnd* parent = nullptr;
  std::atomic<bool> maximised{false};
  std::atomic<int> activeView{0};
  ui::Rect quadrant[kViews];
  ui::Rect savedViewRect[kViews];
  ui::Rect clientRect;
  LayoutView* views[kViews] = {};
};
