/*
 * Arranges four child views in a two-by-two grid inside the client area. Init and Relayout compute
 * the quadrants, and savedViewRect holds each view's current rectangle. OnViewResized either
 * accepts a new size, then FitNeighbours stretches the other three views using kNeighbourFits, or
 * snaps the view back to savedViewRect. Maximise spreads the active view over the whole area and
 * hides or restores the rest. Init must run first, since resizing reads the quadrants and saved
 * rectangles it fills.
 */
#include "geometry/ViewLayout.h"

#include "geometry/LayoutView.h"
#include "platform/ui/Messages.h"

namespace {

// The order matches the indices Edge uses.
enum { LEFT, TOP, RIGHT, BOTTOM };

// Edges of a rectangle by number: 0 left, 1 top, 2 right, 3 bottom.
int& Edge(ui::Rect& r, int edge) {
  int* edges[] = {&r.left, &r.top, &r.right, &r.bottom};
  return *edges[edge];
}

// How the other views follow a resized one: each neighbour, in order, starts from its
// quadrant and takes two edges from the resized view's rectangle.
struct NeighbourFit {
  int view;
  int edgeA, fromA, edgeB, fromB;
};
// Row 0 example, the top-left view resized to r: view 2 takes top = r.bottom and right = r.right,
// view 3 takes top = r.bottom and left = r.right, and view 1 takes bottom = r.bottom and left =
// r.right. Every other edge comes from the neighbour's quadrant.
constexpr NeighbourFit kNeighbourFits[ViewLayout::kViews][3] = {
    {{2, TOP, BOTTOM, RIGHT, RIGHT}, {3, TOP, BOTTOM, LEFT, RIGHT}, {1, BOTTOM, BOTTOM, LEFT, RIGHT}},
    {{2, TOP, BOTTOM, RIGHT, LEFT}, {3, TOP, BOTTOM, LEFT, LEFT}, {0, BOTTOM, BOTTOM, RIGHT, LEFT}},
    {{1, BOTTOM, TOP, LEFT, RIGHT}, {3, TOP, TOP, LEFT, RIGHT}, {0, BOTTOM, TOP, RIGHT, RIGHT}},
    {{1, BOTTOM, TOP, LEFT, LEFT}, {2, TOP, TOP, RIGHT, LEFT}, {0, BOTTOM, TOP, RIGHT, LEFT}},
};

}  // namespace

void ViewLayout::Init(ui::Wnd* parentWindow, ui::Rect area) {
  parent = parentWindow;
  clientRect = area;
  ComputeQuadrants();
  for (int i = 0; i < kViews; ++i) savedViewRect[i] = quadrant[i];
}

// Halves of the area with integer division: 0 top left, 1 top right, 2 bottom left,
// 3 bottom right.
void ViewLayout::ComputeQuadrants() {
  const ui::Rect& area = clientRect;
  // Example: for an 800 by 600 area at the origin, quadrant 0 is (0, 0, 399, 299) and quadrant 1
  // is (401, 0, 800, 299), leaving column 400 and row 300 free.
  const int w = area.Width() / 2, h = area.Height() / 2;
  quadrant[0] = {area.left, area.top, area.left + w - 1, area.top + h - 1};
  quadrant[1] = {area.left + w + 1, area.top, area.right, area.top + h - 1};
  quadrant[2] = {area.left, area.top + h + 1, area.left + w - 1, area.bottom};
  quadrant[3] = {area.left + w + 1, area.top + h + 1, area.right, area.bottom};
}

void ViewLayout::Relayout() {
  ComputeQuadrants();
  for (int i = 0; i < kViews; ++i) {
    savedViewRect[i] = quadrant[i];
    PlaceView(i, savedViewRect[i]);
  }
}

void ViewLayout::PlaceView(int index, const ui::Rect& rect) {
  // Slots never filled by SetView are skipped, so placing views before all four are set does not
  // crash.
  if (!views[index]) return;
  views[index]->MoveWindow(rect, false);
  views[index]->ResizeSwapChain();
}

void ViewLayout::FillArea(LayoutView* view) {
  view->ModifyStyle(ui::WS_THICKFRAME, ui::WS_BORDER);
  view->MoveWindow(clientRect, true);
  view->ResizeSwapChain();
}

void ViewLayout::Maximise(bool on) {
  maximised = on;
  LayoutView* active = views[activeView];
  if (!active) return;
  if (on) {
    FillArea(active);
    ForEachView([active](LayoutView* view) {
      if (view != active) view->ShowWindow(ui::SW_HIDE);
    });
    return;
  }
  PlaceView(activeView, savedViewRect[activeView]);
  ForEachView([active](LayoutView* view) {
    if (view != active) view->ShowWindow(ui::SW_RESTORE);
  });
}

void ViewLayout::OnViewResized(int index) {
  if (index < 0 || index >= kViews || !views[index]) return;
  if (maximised) {
    // While maximised, any resize simply restores the full area for the active view.
    if (views[activeView]) FillArea(views[activeView]);
    return;
  }
  LayoutView* view = views[index];
  const ui::Rect r = view->GetRectInParent();
  // Example: in an 800-wide area, widths from 100 to 700 inclusive are accepted.
  const bool accepted = r.Width() >= 100 && r.Width() <= clientRect.Width() - 100 && r.Height() >= 100 &&
                        r.Height() <= clientRect.Height() - 100;
  if (!accepted) {
    // Redraw is off and updates are locked while the view moves back, so the rejected size is not
    // painted.
    view->SetRedraw(false);
    view->LockWindowUpdate();
    view->MoveWindow(savedViewRect[index], false);
    view->UnlockWindowUpdate();
    view->SetRedraw(true);
  } else {
    // Parent and view stop redrawing while the neighbours move, and the single InvalidateRect at
    // the end repaints the area once.
    if (parent) parent->SetRedraw(false);
    view->SetRedraw(false);
    savedViewRect[index] = r;
    view->ResizeSwapChain();
    FitNeighbours(index, r);
    view->SetRedraw(true);
    if (parent) parent->SetRedraw(true);
  }
  if (parent) parent->InvalidateRect(&clientRect, false);
}

void ViewLayout::FitNeighbours(int index, const ui::Rect& r) {
  // A copy is needed because Edge takes a non-const rectangle.
  ui::Rect source = r;
  for (const NeighbourFit& fit : kNeighbourFits[index]) {
    // Each neighbour starts from its quadrant, not its current rectangle, so only the two edges
    // copied from source differ from it.
    ui::Rect rect = quadrant[fit.view];
    Edge(rect, fit.edgeA) = Edge(source, fit.fromA);
    Edge(rect, fit.edgeB) = Edge(source, fit.fromB);
    savedViewRect[fit.view] = rect;
    PlaceView(fit.view, rect);
  }
}

void ViewLayout::SetActiveView(int index) {
  if (index < 0 || index >= kViews) return;
  activeView = index;
  if (views[index]) views[index]->SetFocus();
}

bool ViewLayout::ForwardMouseMove(int index, unsigned flags, ui::Point point) {
  // For the active view itself, returns true without forwarding anything.
  if (index == activeView) return true;
  // Shifts by the difference between the two views' top-left corners. With this view at left 0 and
  // the active view at left 401, x = 50 becomes 50 + 0 - 401 = -351.
  const ui::Point translated{point.x + savedViewRect[index].left - savedViewRect[activeView].left,
                             point.y + savedViewRect[index].top - savedViewRect[activeView].top};
  if (views[activeView]) views[activeView]->OnMouseMove(flags, translated);
  return false;
}
