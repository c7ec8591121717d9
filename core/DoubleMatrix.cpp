#include "core/DoubleMatrix.h"

#include <cmath>

DoubleMatrix DoubleMatrix::Multiply(const DoubleMatrix& other) const {
  DoubleMatrix r;
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= 4; ++k) sum += m[i][k] * other.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

Vec3 DoubleMatrix::TransformPoint(const Vec3& p) const {
  const double x = p.x, y = p.y, z = p.z;
  return {static_cast<float>(x * m[1][1] + y * m[2][1] + z * m[3][1] + m[4][1]),
          static_cast<float>(x * m[1][2] + y * m[2][2] + z * m[3][2] + m[4][2]),
          static_cast<float>(x * m[1][3] + y * m[2][3] + z * m[3][3] + m[4][3])};
}

DoubleMatrix IdentityMatrix() {
  DoubleMatrix r;
  for (int i = 1; i <= 4; ++i) r.m[i][i] = 1.0;
  return r;
}

DoubleMatrix AxisRotationMatrix(Vec3 axis, double angle) {
  // Normalising a too-short axis would leave it shorter than unit length, and
  // the formula below would then scale and mirror instead of rotating: a
  // zero spin axis at an angle of pi would turn a frame inside out.
  if (!(axis.Length() >= 0.0001f)) return IdentityMatrix();
  axis.Normalize();
  const double x = axis.x, y = axis.y, z = axis.z;
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  DoubleMatrix r;
  r.m[1][1] = c + x * x * t;
  r.m[1][2] = x * y * t - z * s;
  r.m[1][3] = x * z * t + y * s;
  r.m[2][1] = x * y * t + z * s;
  r.m[2][2] = c + y * y * t;
  r.m[2][3] = y * z * t - x * s;
  r.m[3][1] = x * z * t - y * s;
  r.m[3][2] = y * z * t + x * s;
  r.m[3][3] = c + z * z * t;
  r.m[4][4] = 1.0;
  return r;
}
