/*
 * Builds the editor's status strip as a child dialog from an in-code template. DoDataExchange
 * moves x, y and z between the three edit fields and the members. Apply, the arrows and the Enter
 * key's default button all pass the fields to theInterface.ApplyTool. The status text and the
 * object information are kept in fixed buffers and drawn only in OnPaint; the setters just
 * invalidate areas, and every window call is skipped until the dialog exists.
 */
#include "editor/XYZControl.h"

#include <cstdio>
#include <cstring>

#include "editor/Interface.h"
#include "geometry/AABB.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"

namespace {

// Control ids; the template, DoDataExchange and OnNotify must all use the same values.
constexpr int kXField = 1004, kYField = 1002, kZField = 1003;
constexpr int kXArrows = 1007, kYArrows = 1005, kZArrows = 1006;
constexpr int kApplyButton = 1009, kBitmapButton = 10;
// Used both to fill the client area and as the text background, so the text boxes do not show
// against the fill.
constexpr ui::ColorRef kBackground = ui::RGB(236, 233, 216);
// The strip's height, the bottom of every area repainted.
constexpr int kStripHeight = 65;
// The information's font: DejaVu Sans at 9 pixels, 8 above the baseline and 2 below, so six
// whole lines fit the strip's height (Arial, as Liberation Sans, has the same box at this size
// but a smaller x-height, and at 10 pixels and more six boxes no longer fit). DejaVu Sans
// comes with the system fonts the programs are set up with.
constexpr int kInfoFontHeight = 9;
constexpr const char* kInfoFace = "DejaVu Sans";
// An information line's box height, 8 pixels of ascent plus 2 of descent.
constexpr int kInfoBox = 10;
static_assert((XYZControl::kInfoLines - 1) * XYZControl::kInfoPitch + kInfoBox <= kStripHeight,
              "the information's last line ends inside the strip");
static_assert(XYZControl::kInfoPitch > kInfoBox, "a free pixel between two information lines");

// Dialog 130: the three fields with their arrows and the hidden default button that Enter
// presses.
ui::DialogTemplate StatusTemplate() {
  using ui::DialogItem;
  const uint32_t field = ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_TABSTOP | ui::ES_AUTOHSCROLL;
  const uint32_t arrows = ui::WS_VISIBLE | ui::UDS_ARROWKEYS;
  ui::DialogTemplate t;
  t.style = ui::WS_CHILD;
  t.cx = 228;
  t.cy = 37;
  // Each edit field is followed by its up-down control; the labels take id -1 because nothing
  // refers to them.
  t.items = {{DialogItem::STATIC, -1, "X:", ui::WS_VISIBLE, 20, 8, 8, 8},
             {DialogItem::EDIT, kXField, "", field, 30, 7, 38, 12},
             {DialogItem::UPDOWN, kXArrows, "", arrows, 68, 7, 11, 13},
             {DialogItem::STATIC, -1, "Y:", ui::WS_VISIBLE, 85, 8, 8, 8},
             {DialogItem::EDIT, kYField, "", field, 94, 7, 38, 12},
             {DialogItem::UPDOWN, kYArrows, "", arrows, 132, 7, 11, 14},
             {DialogItem::STATIC, -1, "Z:", ui::WS_VISIBLE, 150, 8, 8, 8},
             {DialogItem::EDIT, kZField, "", field, 160, 7, 38, 12},
             {DialogItem::UPDOWN, kZArrows, "", arrows, 197, 7, 11, 12},
             {DialogItem::BUTTON, kApplyButton, "Button1", ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 189, 24, 20, 6}};
  return t;
}

}  // namespace

// The default button is mapped to Apply, so pressing Enter in a field applies the point.
XYZControl::XYZControl() : ui::Dialog(StatusTemplate()) {
  MapCommand(kApplyButton, [this] { Apply(); });
  MapCommand(kBitmapButton, [] {});
}

XYZControl::~XYZControl() = default;

bool XYZControl::Create(ui::Wnd* parent) { return CreateDialog(parent); }

bool XYZControl::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // The bitmap button is not in the template; it is created here, under its own id.
  bitmapButton.Create("", ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_OWNERDRAW, ui::Rect(3, 8, 30, 30), this,
                      kBitmapButton);
  bitmapButton.LoadBitmaps(131, 132);
  bitmapButton.SizeToContent();
  // The amount one arrow delta moves a field.
  step = 0.1f;
  x = y = z = 0;
  font.CreateFont(-13, 0, 0, 0, 400, false, false, false, 0, 0, 0, 0, 0, "Arial");
  infoFont.CreateFont(-kInfoFontHeight, 0, 0, 0, 400, false, false, false, 0, 0, 0, 0, 0, kInfoFace);
  std::snprintf(statusText, sizeof(statusText), "%s", "A OK status bar is fine");
  return true;
}

// UpdateData(true) reads the fields into x, y and z and fails on text that is not a number;
// UpdateData(false) writes the members back.
void XYZControl::DoDataExchange(ui::DataExchange* dx) {
  dx->Control(kZArrows, zArrows);
  dx->Control(kYArrows, yArrows);
  dx->Control(kXArrows, xArrows);
  dx->Text(kXField, x);
  dx->Text(kYField, y);
  dx->Text(kZField, z);
}

void XYZControl::InvalidateArea(int left, int top, int right, int bottom, bool erase) {
  if (!IsCreated()) return;
  const ui::Rect area(left, top, right, bottom);
  InvalidateRect(&area, erase);
}

// The message's whole room and the information are repainted: a message may reach the
// information, and the information's last line the strip's bottom.
void XYZControl::SetStatusText(const char* text) {
  // The text is cut to 49 characters plus the terminator, and null becomes empty; 60 characters
  // keep only the first 49.
  std::snprintf(statusText, sizeof(statusText), "%s", text ? text : "");
  InvalidateArea(kMessageAt.x, kMessageAt.y, kInfoLeft, kStripHeight, true);
  // The information area runs from kInfoLeft to x = 800.
  InvalidateArea(kInfoLeft, 0, 800, kStripHeight, false);
}

void XYZControl::ClearStatusText() {
  statusText[0] = '\0';
  InvalidateArea(kMessageAt.x, kMessageAt.y, kInfoLeft, kStripHeight, false);
  InvalidateArea(kInfoLeft, 0, 800, kStripHeight, false);
}

// Enabling first brings back a strip that had been disabled; the fields are written only once the
// window exists.
void XYZControl::SetValues(float newX, float newY, float newZ) {
  EnableObjectControls(true);
  x = newX;
  y = newY;
  z = newZ;
  if (IsCreated()) UpdateData(false);
}

// ModifyStyle(remove, add): disabling adds WS_DISABLED and enabling removes it. Field handles that
// are null because the dialog is not yet created are skipped.
void XYZControl::SetControlsDisabled(bool disabled) {
  const uint32_t flag = ui::WS_DISABLED;
  const uint32_t remove = disabled ? 0u : flag;
  const uint32_t add = disabled ? flag : 0u;
  ui::Wnd* controls[] = {&zArrows, &yArrows, &xArrows, &bitmapButton,
                         GetDlgItem(kXField), GetDlgItem(kYField), GetDlgItem(kZField)};
  for (ui::Wnd* control : controls)
    if (control) control->ModifyStyle(remove, add);
}

void XYZControl::EnableObjectControls(bool enable) {
  // An unchanged state returns early, so a repeated disable neither zeroes the fields again nor
  // repaints.
  if (enable == enabled) return;
  enabled = enable;
  if (enable) {
    SetControlsDisabled(false);
    ModifyStyle(ui::WS_DISABLED, ui::WS_VISIBLE);
  } else {
    // Disabling zeroes the fields, so no stale coordinates stay on show.
    x = y = z = 0;
    if (IsCreated()) UpdateData(false);
    SetControlsDisabled(true);
  }
  // Repaints because OnPaint draws the information lines only while enabled.
  if (IsCreated()) Invalidate(false);
}

void XYZControl::SetObjectInfo(const char* name, const char* typeName, Vector3 newPosition, Vector3 newRotation,
                               Vector3 newScale, AABB* box) {
  std::snprintf(objectName, sizeof(objectName), "%s", name ? name : "");
  std::snprintf(objectType, sizeof(objectType), "%s", typeName ? typeName : "");
  position = newPosition;
  rotation = newRotation;
  scale = newScale;
  // Without a box the old corners stay, but hasBox makes FormatInfoLines report a size of 0.
  hasBox = box != nullptr;
  if (box) {
    boxMin = box->GetMin();
    boxMax = box->GetMax();
  }
}

void XYZControl::Apply() {
  if (!UpdateData(true)) return;
  theInterface.ApplyTool(Vector3(x, y, z), true, true);
}

// Reads the fields first, so a hand-typed value is the one stepped. With a field of 2.0 and a
// delta of 1 the field becomes 1.9, is shown, and is applied. If a field holds no number, nothing
// changes.
void XYZControl::StepField(float* field, int delta) {
  if (!UpdateData(true)) return;
  *field -= static_cast<float>(delta) * step;
  UpdateData(false);
  Apply();
}

bool XYZControl::OnNotify(ui::NotifyHeader* header, intptr_t* result) {
  // Only up-down position changes are handled; every other notification returns false and goes on
  // unhandled.
  if (header->code != ui::UDN_DELTAPOS) return false;
  const int delta = reinterpret_cast<ui::NotifyUpDown*>(header)->iDelta;
  switch (header->idFrom) {
    case kXArrows: StepField(&x, delta); break;
    case kYArrows: StepField(&y, delta); break;
    case kZArrows: StepField(&z, delta); break;
    default: return false;
  }
  *result = 0;
  return true;
}

int XYZControl::InfoLineTop(int line) { return line * kInfoPitch; }

// Long names are cut at the line's end.
void XYZControl::FormatInfoLines(char lines[kInfoLines][kInfoSize]) const {
  // The size is max minus min, or zero when SetObjectInfo got no box.
  const Vector3 size = hasBox ? boxMax - boxMin : Vector3(0, 0, 0);
  // %10s right-aligns names shorter than 10 characters; kInfoSize limits a line to 199 characters.
  // A formatting error leaves the line empty.
  if (std::snprintf(lines[0], kInfoSize, "ObjectName: %10s", objectName) < 0) lines[0][0] = '\0';
  if (std::snprintf(lines[1], kInfoSize, "ObjectType: %10s", objectType) < 0) lines[1][0] = '\0';
  // Each value takes at least 6 characters with 3 decimals: 1.5 prints as " 1.500".
  std::snprintf(lines[2], kInfoSize, "Position: %6.3f, %6.3f, %6.3f", position.x, position.y, position.z);
  std::snprintf(lines[3], kInfoSize, "Rotation: %6.3f, %6.3f, %6.3f", rotation.x, rotation.y, rotation.z);
  std::snprintf(lines[4], kInfoSize, "Scale:    %6.3f, %6.3f, %6.3f", scale.x, scale.y, scale.z);
  std::snprintf(lines[5], kInfoSize, "AABBSize: %6.3f, %6.3f, %6.3f", size.x, size.y, size.z);
}

void XYZControl::OnPaint() {
  ui::PaintDC dc(this);
  ui::Font* old = dc.SelectObject(&font);
  // The whole client area is filled here because OnEraseBkgnd erases nothing.
  dc.FillSolidRect(GetClientRect(), kBackground);
  dc.SetBkColor(kBackground);
  dc.TextOut(kMessageAt.x, kMessageAt.y, statusText);
  if (enabled) {
    char lines[kInfoLines][kInfoSize];
    FormatInfoLines(lines);
    dc.SelectObject(&infoFont);
    for (int line = 0; line < kInfoLines; ++line) dc.TextOut(kInfoLeft, InfoLineTop(line), lines[line]);
  }
  // Restores the font saved at the first SelectObject, after the information font may have
  // replaced it.
  dc.SelectObject(old);
}
