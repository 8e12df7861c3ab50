/*
 * Program entry: passes the command-line arguments to the application object's Main and returns
 * its result.
 */
#include "editor/KorrinApp.h"

int main(int argc, char** argv) { return theApp.Main(argc, argv); }
