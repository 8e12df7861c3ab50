#pragma once

// One point of an arc built by ULinearAlgebra::ArcThroughPoints, in a singly linked list
// that the caller owns (ULinearAlgebra::DeleteArc frees it).
struct ArcPointNode {
  int x = 0, y = 0;
  ArcPointNode* next = nullptr;
};
