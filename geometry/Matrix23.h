#pragma once

// Two linear equations in two unknowns u, v: m[k][0] u + m[k][1] v = m[k][2] for k = 0, 1.
class Matrix23 {
 public:
  Matrix23() = default;
  virtual ~Matrix23() = default;

  // Writes (u, v) to out. When the equations are dependent, an unknown without any
  // coefficient is taken as 0 and the other is solved from a single equation. False when
  // neither unknown has a coefficient.
  bool Solve(float out[2]) const;

  double m[2][3] = {};
};
