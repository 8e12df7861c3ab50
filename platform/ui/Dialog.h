#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Font.h"
#include "platform/ui/Wnd.h"

class QEventLoop;

namespace ui {

class DataExchange;

// A dialog laid out in code from a template. Modeless (Create, a child strip of a window) or
// modal (DoModal: a box of its own; the other windows take no input, painting goes on). Enter
// sends the default button's command (BS_DEFPUSHBUTTON), else IDOK; Escape sends IDCANCEL;
// IDOK and IDCANCEL run OnOK and OnCancel.
class Dialog : public Wnd {
 public:
  explicit Dialog(DialogTemplate dialogTemplate);
  ~Dialog() override;

  bool CreateDialog(Wnd* parent);
  int DoModal(Wnd* parent = nullptr);
  void EndDialog(int result);

  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(DataExchange* dx) {}
  // Exchanges the members with the controls; false when a field held no valid value.
  bool UpdateData(bool save = true);

  bool PreTranslateMessage(Msg* msg) override;
  bool OnCommand(unsigned id, unsigned code, Wnd* control) override;
  bool OnEraseBkgnd(DC* dc) override;

  // Dialog units to pixels.
  static Rect MapDialogRect(const Rect& units);
  const DialogTemplate& GetTemplate() const { return template_; }
  Font* GetDialogFont() { return &font_; }

  // Tests: called in place of the modal loop once the dialog is initialised; it ends the
  // dialog (EndDialog, OnOK, OnCancel) or the dialog is cancelled.
  using ModalHook = std::function<void(Dialog&)>;
  static ModalHook SetModalHook(ModalHook hook);

 private:
  bool Build(Wnd* parent, uint32_t style);
  void CreateItems();
  int DefaultButtonId() const;

  DialogTemplate template_;
  Font font_;
  std::vector<std::unique_ptr<Wnd>> ownedItems_;
  std::unique_ptr<QEventLoop> loop_;
  int result_ = 0;
  bool ended_ = false;
  bool modal_ = false;
};

}  // namespace ui
