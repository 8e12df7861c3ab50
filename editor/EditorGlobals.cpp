// The editor's own global objects, each at its place in the program's global order (see
// GlobalOrder.h): the controller early, so it outlives the scene it draws; the palette and the
// status line late, so they go first at exit.
#include "editor/Interface.h"
#include "editor/KorrinApp.h"
#include "editor/TopToolBar.h"
#include "editor/XYZControl.h"
#include "geometry/GlobalOrder.h"

GLOBAL_ORDER(kInterfaceOrder) Interface theInterface;
GLOBAL_ORDER(kAppOrder) CKorrinApp theApp;
GLOBAL_ORDER(kToolBarOrder) TopToolBar theToolBar;
GLOBAL_ORDER(kStatusLineOrder) XYZControl theStatusLine;
