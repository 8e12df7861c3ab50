#pragma once
#include "platform/ui/Application.h"

class CMainFrame;

// The simulator's application: it makes the main frame and shows it.
class CTalvetApp : public ui::Application {
 public:
  CTalvetApp();
  bool InitInstance() override;
  void OnAppAbout();
  CMainFrame* GetFrame() const;
};

// The program's global objects, built in this order and gone in the reverse: the world
// (theSimInterface points at it) and the application.
extern CTalvetApp theApp;
