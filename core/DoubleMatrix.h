#pragma once

#include "core/Vec3.h"

// A 4 x 4 transform of doubles, indexed from 1 (row 0 and column 0 stay zero).
// Points are row vectors multiplied from the left, so row 4 holds the
// translation and a point transformed by A.Multiply(B) goes through A first.
struct DoubleMatrix {
  double m[5][5] = {};

  DoubleMatrix Multiply(const DoubleMatrix& other) const;
  // The point as a row vector times the matrix, translation included; column 4
  // is not used (no projective divide).
  Vec3 TransformPoint(const Vec3& p) const;
};

DoubleMatrix IdentityMatrix();

// Rotation about the axis through the origin; the axis may have any length.
// About +y by +pi/2 it carries (1, 0, 0) to (0, 0, 1). An axis shorter than
// 0.0001 has no direction and gives the identity.
DoubleMatrix AxisRotationMatrix(Vec3 axis, double angle);
