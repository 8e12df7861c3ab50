/*
 * Relays the texture popup's window messages to the owning texture table. A selection change in
 * the name list sets the table's selected id and redraws the preview, the button opens the table's
 * load dialog, closing only hides the popup, and 'm' typed into the popup or its list toggles it.
 * CreatePopup makes the hidden window and its pane; CreateControls then adds the list and the
 * button as its children.
 */
#include "geometry/TexturePreview.h"

#include "geometry/TextureManager.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DC.h"
#include "platform/ui/Messages.h"

bool TexturePreview::CreatePopup(ui::Wnd* parent) {
  if (!Create("Texture Preview", ui::WS_POPUP | ui::WS_CLIPCHILDREN | ui::WS_CAPTION | ui::WS_SYSMENU, kWindowRect,
              parent, 0)) {
    return false;
  }
  return pane_.Create("Texture Preview", ui::WS_CHILD | ui::WS_VISIBLE, kPaneRect, this, kPaneId);
}

void TexturePreview::CreateControls() {
  list_.Create("", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::LVS_REPORT, kListRect, this, listId_);
  list_.InsertColumn(0, "TextureName", ui::LVCFMT_LEFT);
  list_.SetColumnWidth(0, kListRect.Width());
  button_.Create("Load Texture", ui::WS_CHILD | ui::WS_VISIBLE, kButtonRect, this, kButtonId);
}

void TexturePreview::OnPaint() {
  // The table draws onto the pane through its own device; the PaintDC itself draws nothing.
  manager_.RenderPreview();
  ui::PaintDC dc(this);
}

bool TexturePreview::OnNotify(ui::NotifyHeader* header, intptr_t* result) {
  // Only item changes coming from the name list are handled; any other notification returns false.
  if (header->idFrom != listId_ || header->code != ui::LVN_ITEMCHANGED) return false;
  // Row r of the list shows texture id r + 1, hence the + 1.
  manager_.SetSelected(list_.GetFirstSelectedItem() + 1);
  manager_.RenderPreview();
  return true;
}

// Closing only hides the popup.
void TexturePreview::OnClose() { manager_.Show(false); }

// 'm' toggles the popup, typed into the popup or into its list.
void TexturePreview::ToggleOnKey(unsigned ch) {
  if (ch == 'm' || ch == 'M') manager_.Show(!manager_.IsVisible());
}

void TexturePreview::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  ToggleOnKey(ch);
  Default();
}

void TexturePreview::OnLButtonDown(unsigned flags, ui::Point point) {
  // A click on the popup's own area only beeps before the default handling.
  sys::Beep(500, 50);
  Default();
}

bool TexturePreview::OnCommand(unsigned id, unsigned code, ui::Wnd* control) {
  // Commands other than a click on the Load Texture button go to the base window.
  if (id != kButtonId || code != ui::BN_CLICKED) return Wnd::OnCommand(id, code, control);
  manager_.OnLoadTexture();
  return true;
}

void TexturePreview::NameList::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  popup_.ToggleOnKey(ch);
  Default();
}
