#pragma once
#include "platform/ui/Application.h"

class CMainFrame;

// The simulator's application: it makes the main frame and shows it.
class CTalvetApp : public ui::Application {
 public:
  // The frame's title and the caption of the program's message boxes.
  static constexpr const char* kTitle = "Talvet";

  CTalvetApp();
  bool InitInstance() override;
  void OnAppAbout();
  CMainFrame* GetFrame() const;
};

// The program's global objects, built in this order and gone in the reverse: the world
// (theSimInterface points at it) and the application.
extern CTalvetApp theApp;
