#pragma once

// The place of each of the programs' global objects in the order in which they come into being
// before the program starts; at exit they go away in the reverse order. They live in several
// libraries and C++ orders construction only inside one file, so every definition states its
// place (GLOBAL_ORDER) and the order holds whatever the link order. What depends on it at exit:
// the status line goes first, so nothing is reported to it once it is gone; the scene objects,
// which the octree owns, go before the controller releases the device; the group table goes
// last, after everything that frees entries in it.
// The simulator's world, its profiler and its application object come before the side panel,
// which both programs share, so the world outlives everything that draws or times through it.
enum GlobalOrder : int {
  kSimWorldOrder = 901,
  kSimProfilerOrder,
  kSimAppOrder,
  kGroupManagerOrder = 1001,
  kInsertObjectBoxOrder,
  kInterfaceOrder,
  kLightMapGeneratorOrder,
  kAppOrder,
  kBspCompilerOrder,
  kOctTreeOrder,
  kProfilerOrder,
  kPropertyPanelOrder,
  kSLManagerOrder,
  kToolBarOrder,
  kUndoManagerOrder,
  kVTManagerOrder,
  kStatusLineOrder,
};

#define GLOBAL_ORDER(place) __attribute__((init_priority(place)))
