#pragma once

#include "compiler/BspCompiler.h"

// A compiler for tests that build a tree straight from faces: it frees the arrays and the
// visibility data when it goes, which the compiler classes themselves leave to their owner.
struct CompiledTree {
  BspCompiler compiler;
  ~CompiledTree() {
    compiler.FreeVisData();
    compiler.FreeArrays();
  }
};
