#pragma once

// Posing a model's skeleton: the helpers of AnimatedModel::BuildBoneMatrices
// and the table of bone matrices it fills.

#include "core/Vec3.h"
#include "scene/AnimatedModel.h"
#include "scene/ModelFormat.h"

// One posed bone: a rotation in the first three columns (row i holds the i-th
// coordinate of the images of the three axes) and a translation in the fourth.
struct BoneMatrix {
  float m[3][4] = {};
};

// The bones of the model posed last, valid until the next model is posed.
extern BoneMatrix modelBoneMatrices[MAX_MODEL_BONES];

// Angles in radians about x, y and z.
void EulerToQuaternion(const Vec3& angles, Quaternion& out);
// Writes the rotation columns only.
void QuaternionToBoneMatrix(const Quaternion& q, BoneMatrix& out);
// Takes the shorter arc: q is negated in place when -q lies nearer to p.
void SlerpQuaternion(const Quaternion& p, Quaternion& q, float t, Quaternion& out);
// True when no component differs by more than 0.001.
bool VectorsNearlyEqual(const Vec3& a, const Vec3& b);
// out = parent x local; out may not be either argument.
void ConcatBoneMatrices(const BoneMatrix& parent, const BoneMatrix& local, BoneMatrix& out);
void TransformByBoneMatrix(const Vec3& point, const BoneMatrix& m, Vec3& out);
