/*
 * Starts the application and runs it; a failed start exits with 0.
 */
#include "simulator/CTalvetApp.h"

int main(int argc, char** argv) {
  if (!theApp.Start(argc, argv)) return 0;
  return theApp.Run();
}
