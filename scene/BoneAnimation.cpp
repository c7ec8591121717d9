/*
 * Turns a model's current sequence frame into one matrix per bone and then places the attachment
 * points. For each blended animation, BuildBoneMatrices has DecodeBonePoses unpack run-length
 * coded channels into the shared pose tables, mixes those tables in pairs, and chains the results
 * from parent to child into modelBoneMatrices. The pose tables and the matrix table are globals,
 * so one model's pose has to be used before the next is built, and two models cannot be posed at
 * the same time. Controller values are recomputed ahead of each decode because both channel
 * decoders add them in.
 */
#include "scene/BoneAnimation.h"

#include <algorithm>
#include <cmath>

#include "core/DoubleMatrix.h"
#include "core/ObjectFrame.h"

BoneMatrix modelBoneMatrices[MAX_MODEL_BONES];

namespace {

// One set per blended animation, shared by every model and overwritten by
// every pose.
Quaternion poseRotations[4][MAX_MODEL_BONES];
Vec3 posePositions[4][MAX_MODEL_BONES];

// The turn that carries the file's axes (z up) into the world's at the root
// bones: the frame turned a quarter turn about its own right axis.
constexpr float ROOT_TURN = 1.5707964f;

constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;

// One animated channel of a bone: its run list. Run n stores v values for t
// frames; value[1] is the first short after the two count bytes, and frames
// past the v-th repeat the last stored one.
struct ChannelRun {
  const ModelBlock* block;
  int64_t start;  // the run holding the frame
  int v, t;
  int k;  // the frame counted within the run

  // A run takes v + 1 shorts, the first being its two count bytes, so Value(1) to Value(v) are its
  // own values, v + 1 is the next run's counts and Value(v + 2) is the next run's first value. The
  // decoders use that last index to look across the boundary.
  float Value(int n) const { return float(block->Short(start + 2 * int64_t(n))); }
};

// Walks the runs from the channel's first to the one that holds `frame`. The
// walk ends at the block's end: a run list cut short keeps its last run.
ChannelRun FindRun(const ModelBlock& block, int64_t first, int frame) {
  ChannelRun run{&block, first, block.Byte(first), block.Byte(first + 1), frame};
  // With runs of 5 and 4 frames, frame 7 passes the first run and becomes frame 2 of the second.
  // Each pass moves on by at least 2 bytes, even for a run with zero counts, so the walk must
  // reach the block's end and stop.
  while (run.t <= run.k) {
    const int64_t next = run.start + 2 * (int64_t(run.v) + 1);
    if (!block.Holds(next, 2)) break;
    run.k -= run.t;
    run.start = next;
    run.v = block.Byte(next);
    run.t = block.Byte(next + 1);
  }
  return run;
}

// The offset of channel j's run list, or 0 when the channel is not animated.
int64_t ChannelOffset(AnimationData boneAnimation, int channel) {
  // The six 16-bit offsets count from the bone's own entry, not from the start of the block, so
  // the entry's offset is added back.
  const uint16_t offset = boneAnimation.block->UShort(boneAnimation.offset + 2 * channel);
  return offset == 0 ? 0 : boneAnimation.offset + offset;
}

// A frame as the run walk counts it: the whole part, kept to what an int holds.
int WholeFrame(float frame) {
  // Written as a negated test so that a frame that is not a number also becomes 0. Together with
  // the upper limit this keeps the conversion to int defined.
  if (!(frame >= 0.0f)) return 0;
  if (frame >= 1e9f) return 1000000000;
  return int(frame);
}

}  // namespace

// The products of half-angle sines and cosines compose the turn about x first, then y, then z. For
// example, angles (0, 0, pi/2) give about (0, 0, 0.707, 0.707).
void EulerToQuaternion(const Vec3& angles, Quaternion& out) {
  const float sa = std::sin(angles.x * 0.5f), ca = std::cos(angles.x * 0.5f);
  const float sb = std::sin(angles.y * 0.5f), cb = std::cos(angles.y * 0.5f);
  const float sc = std::sin(angles.z * 0.5f), cc = std::cos(angles.z * 0.5f);
  out.x = sa * cb * cc - ca * sb * sc;
  out.y = ca * sb * cc + sa * cb * sc;
  out.z = ca * cb * sc - sa * sb * cc;
  out.w = ca * cb * cc + sa * sb * sc;
}

// Assumes a unit quaternion, as nothing is normalised here. For (0, 0, 0.707, 0.707) m[1][0] comes
// to 1, so the x axis is carried onto y.
void QuaternionToBoneMatrix(const Quaternion& q, BoneMatrix& out) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  out.m[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
  out.m[1][0] = 2.0f * x * y + 2.0f * w * z;
  out.m[2][0] = 2.0f * x * z - 2.0f * w * y;
  out.m[0][1] = 2.0f * x * y - 2.0f * w * z;
  out.m[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
  out.m[2][1] = 2.0f * y * z + 2.0f * w * x;
  out.m[0][2] = 2.0f * x * z + 2.0f * w * y;
  out.m[1][2] = 2.0f * y * z - 2.0f * w * x;
  out.m[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

void SlerpQuaternion(const Quaternion& p, Quaternion& q, float t, Quaternion& out) {
  float apart = 0.0f, together = 0.0f;
  const float pc[4] = {p.x, p.y, p.z, p.w};
  float qc[4] = {q.x, q.y, q.z, q.w};
  for (int i = 0; i < 4; ++i) {
    apart += (pc[i] - qc[i]) * (pc[i] - qc[i]);
    together += (pc[i] + qc[i]) * (pc[i] + qc[i]);
  }
  // q and -q are the same rotation, so flipping the sign changes only which way round the blend
  // goes. The local copy is flipped along with q because the rest of the function works from the
  // copy.
  if (apart > together) {
    q = {-q.x, -q.y, -q.z, -q.w};
    for (float& c : qc) c = -c;
  }
  const float c = pc[0] * qc[0] + pc[1] * qc[1] + pc[2] * qc[2] + pc[3] * qc[3];
  float r[4];
  if (1.0f + c > 1e-8) {
    float sp, sq;
    // Nearly equal rotations get plain linear weights, since the sine of their angle is close to 0
    // and is divided by below. This also keeps acos from seeing a dot product that rounding has
    // pushed just above 1.
    if (1.0f - c > 1e-8) {
      const float w = std::acos(c), s = std::sin(w);
      sp = std::sin((1.0f - t) * w) / s;
      sq = std::sin(t * w) / s;
    } else {
      sp = 1.0f - t;
      sq = t;
    }
    for (int i = 0; i < 4; ++i) r[i] = sp * pc[i] + sq * qc[i];
  } else {
    // Opposite rotations: turn through a perpendicular one.
    constexpr double PI = 3.141592653589793;
    const float perpendicular[4] = {-p.y, p.x, -p.w, p.z};
    const float sp = float(std::sin((1.0f - t) * 0.5 * PI));
    const float sq = float(std::sin(t * 0.5 * PI));
    for (int i = 0; i < 3; ++i) r[i] = sp * pc[i] + sq * perpendicular[i];
    r[3] = p.z;
  }
  out = {r[0], r[1], r[2], r[3]};
}

bool VectorsNearlyEqual(const Vec3& a, const Vec3& b) {
  return std::fabs(a.x - b.x) <= 0.001f && std::fabs(a.y - b.y) <= 0.001f &&
         std::fabs(a.z - b.z) <= 0.001f;
}

void ConcatBoneMatrices(const BoneMatrix& parent, const BoneMatrix& local, BoneMatrix& out) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      out.m[i][j] = parent.m[i][0] * local.m[0][j] + parent.m[i][1] * local.m[1][j] +
                    parent.m[i][2] * local.m[2][j];
    }
    // The loop's fourth column holds only the local translation turned by the parent. The parent's
    // own translation is added here, as if both matrices had a last row of 0 0 0 1.
    out.m[i][3] += parent.m[i][3];
  }
}

void TransformByBoneMatrix(const Vec3& p, const BoneMatrix& m, Vec3& out) {
  out.x = m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3];
  out.y = m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3];
  out.z = m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3];
}

void AnimatedModel::ComputeControllerValues() {
  if (!modelData) return;
  const MdlHeader header = MdlHeader::Read(*modelData);
  const int count = std::clamp(header.controllerCount, 0, MAX_MODEL_CONTROLLERS);
  for (int i = 0; i < count; ++i) {
    const MdlController c = MdlController::Read(
        *modelData, RecordOffset(header.controllerOffset, i, MDL_CONTROLLER_SIZE));
    float value;
    // A channel outside 0 to 3 is driven by channel4, which reaches the end value at 64 and stays
    // there beyond it.
    if (c.channel >= 4 || c.channel < 0) {
      const float v = std::min(float(channel4) / 64.0f, 1.0f);
      value = (1.0f - v) * c.start + v * c.end;
    } else if (c.type & MDL_TYPE_LOOPING) {
      // One step is 360/256 of a degree, so a setting of 64 adds 90 degrees to the start. The end
      // value plays no part for a looping controller.
      value = float(controllers[c.channel]) * 1.40625f + c.start;
    } else {
      // A setting of 51 is 0.2 of the way: between -30 and 30 it gives -18.
      const float v = std::clamp(float(controllers[c.channel]) / 255.0f, 0.0f, 1.0f);
      value = (1.0f - v) * c.start + v * c.end;
    }
    // The looping bit is masked off so that only the kind of motion selects the case. Kinds 8, 16
    // and 32 are converted from degrees to the radians EulerToQuaternion expects; a kind not
    // listed leaves the old value in place.
    switch (c.type & ~MDL_TYPE_LOOPING) {
      case 1:
      case 2:
      case 4:
        controllerValues[i] = value;
        break;
      case 8:
      case 16:
      case 32:
        controllerValues[i] = float(value * DEGREES_TO_RADIANS);
        break;
      default:
        break;
    }
  }
}

AnimationData AnimatedModel::FindAnimationData(const MdlSequence& s) const {
  if (!modelData) return {};
  if (s.group == 0) {
    const MdlHeader header = MdlHeader::Read(*modelData);
    return {modelData.get(), GroupZeroDataOffset(*modelData, header) + s.animationOffset};
  }
  // An empty result tells DecodeBonePoses that there is nothing to decode. The block pointer is
  // borrowed from the model, which must outlive its use.
  if (s.group < 0 || s.group >= MAX_SEQUENCE_GROUPS || !groupData[s.group]) return {};
  return {groupData[s.group].get(), s.animationOffset};
}

// Reads channels 3 to 5 at frame k into a1 and at frame k + 1 into a2, then interpolates between
// the two as quaternions rather than angle by angle.
void AnimatedModel::DecodeBoneRotation(int k, float fraction, const MdlBone& bone,
                                       AnimationData boneAnimation, Quaternion& out) const {
  float a1[3], a2[3];
  for (int j = 0; j < 3; ++j) {
    const int channel = 3 + j;
    const int64_t first = ChannelOffset(boneAnimation, channel);
    if (first == 0) {
      a1[j] = a2[j] = bone.values[channel];
    } else {
      const ChannelRun r = FindRun(*boneAnimation.block, first, k);
      // Take a run with v = 3, t = 5 and values 10, 20, 30. Frame 1 gives 20 and 30; frame 2 gives
      // 30 twice, as the last value is held; frame 4, the run's last, gives 30 and the next run's
      // first value.
      if (r.v > r.k) {
        a1[j] = r.Value(r.k + 1);
        if (r.v > r.k + 1) {
          a2[j] = r.Value(r.k + 2);
        } else {
          a2[j] = r.t > r.k + 1 ? a1[j] : r.Value(r.v + 2);
        }
      } else {
        a1[j] = r.Value(r.v);
        a2[j] = r.t > r.k + 1 ? a1[j] : r.Value(r.v + 2);
      }
      a1[j] = a1[j] * bone.scales[channel] + bone.values[channel];
      a2[j] = a2[j] * bone.scales[channel] + bone.values[channel];
    }
    const int controller = bone.controllers[channel];
    // An index outside the table means that no controller moves this channel. The same amount goes
    // to both frames, so it shifts the pose without altering the step between them.
    if (controller >= 0 && controller < MAX_MODEL_CONTROLLERS) {
      a1[j] += controllerValues[controller];
      a2[j] += controllerValues[controller];
    }
  }
  const Vec3 angles1{a1[0], a1[1], a1[2]}, angles2{a2[0], a2[1], a2[2]};
  if (VectorsNearlyEqual(angles1, angles2)) {
    EulerToQuaternion(angles1, out);
  } else {
    Quaternion q1, q2;
    EulerToQuaternion(angles1, q1);
    EulerToQuaternion(angles2, q2);
    SlerpQuaternion(q1, q2, fraction, out);
  }
}

// Starts from the bone's rest value and adds the scaled offset. With s = 0.25, stored values 100
// and 200 and a scale of 0.1, the offset is (75 + 50) * 0.1 = 12.5.
void AnimatedModel::DecodeBonePosition(int k, float s, const MdlBone& bone,
                                       AnimationData boneAnimation, Vec3& out) const {
  float p[3];
  for (int j = 0; j < 3; ++j) {
    p[j] = bone.values[j];
    const int64_t first = ChannelOffset(boneAnimation, j);
    if (first != 0) {
      const ChannelRun r = FindRun(*boneAnimation.block, first, k);
      const float scale = bone.scales[j];
      // Unlike a rotation, a position runs on into the next run only once the
      // run's stored values are used up.
      if (r.v > r.k) {
        if (r.v > r.k + 1) {
          p[j] += ((1.0f - s) * r.Value(r.k + 1) + s * r.Value(r.k + 2)) * scale;
        } else {
          p[j] += r.Value(r.k + 1) * scale;
        }
      } else if (r.t <= r.k + 1) {
        // The run's last frame, already past its stored values: the held value is mixed with the
        // first value of the next run.
        p[j] += ((1.0f - s) * r.Value(r.v) + s * r.Value(r.v + 2)) * scale;
      } else {
        p[j] += r.Value(r.v) * scale;
      }
    }
    const int controller = bone.controllers[j];
    if (controller >= 0 && controller < MAX_MODEL_CONTROLLERS) p[j] += controllerValues[controller];
  }
  out.Set(p[0], p[1], p[2]);
}

void AnimatedModel::DecodeBonePoses(Vec3* positions, Quaternion* rotations, const MdlSequence& s,
                                    AnimationData animation, float poseFrame) {
  const int k = WholeFrame(poseFrame);
  const float fraction = poseFrame - float(k);
  // Must come before the loop, because both decoders read controllerValues.
  ComputeControllerValues();
  if (!modelData || !animation.block) return;
  const MdlHeader header = MdlHeader::Read(*modelData);
  const int boneCount = std::clamp(header.boneCount, 0, MAX_MODEL_BONES);
  for (int i = 0; i < boneCount; ++i) {
    const MdlBone bone =
        MdlBone::Read(*modelData, RecordOffset(header.boneOffset, i, MDL_BONE_SIZE));
    const AnimationData entry{animation.block, animation.offset + i * MDL_BONE_ANIMATION_SIZE};
    DecodeBoneRotation(k, fraction, bone, entry, rotations[i]);
    DecodeBonePosition(k, fraction, bone, entry, positions[i]);
  }
  // Clears the chosen axes of one bone's translation after decoding; flags of 5 clear x and z.
  // These are still the file's axes, before a root bone's y and z are exchanged.
  if (s.motionBone >= 0 && s.motionBone < boneCount) {
    Vec3& motion = positions[s.motionBone];
    if (s.motionFlags & 1) motion.x = 0.0f;
    if (s.motionFlags & 2) motion.y = 0.0f;
    if (s.motionFlags & 4) motion.z = 0.0f;
  }
}

// The result replaces set A: weight 0 keeps A and weight 1 gives B. The B rotations are not const
// because SlerpQuaternion may flip their signs, which leaves the rotations they stand for
// unchanged.
void AnimatedModel::BlendBonePoses(Quaternion* rotationsA, Vec3* positionsA, Quaternion* rotationsB,
                                   const Vec3* positionsB, float weight) const {
  if (!modelData) return;
  const int boneCount = std::clamp(MdlHeader::Read(*modelData).boneCount, 0, MAX_MODEL_BONES);
  const float s = std::clamp(weight, 0.0f, 1.0f);
  for (int i = 0; i < boneCount; ++i) {
    Quaternion blended;
    SlerpQuaternion(rotationsA[i], rotationsB[i], s, blended);
    rotationsA[i] = blended;
    positionsA[i] = positionsA[i].Times(1.0f - s).Plus(positionsB[i].Times(s));
  }
}

void AnimatedModel::BuildBoneMatrices() {
  if (!modelData) return;
  const MdlHeader header = MdlHeader::Read(*modelData);
  // An index out of range is reset in the model itself, so later calls start from sequence 0 too.
  if (sequence < 0 || sequence >= header.sequenceCount) sequence = 0;
  if (header.sequenceCount <= 0) return;
  const MdlSequence s = MdlSequence::Read(
      *modelData, RecordOffset(header.sequenceOffset, sequence, MDL_SEQUENCE_SIZE));
  const int boneCount = std::clamp(header.boneCount, 0, MAX_MODEL_BONES);
  // The size of one blend's table of bone entries. The blends lie one after another, so adding
  // this to the offset steps to the next one.
  const int64_t animationSize = boneCount * MDL_BONE_ANIMATION_SIZE;

  AnimationData animation = FindAnimationData(s);
  DecodeBonePoses(posePositions[0], poseRotations[0], s, animation, animFrame);
  if (s.blendCount > 1) {
    animation.offset += animationSize;
    DecodeBonePoses(posePositions[1], poseRotations[1], s, animation, animFrame);
    BlendBonePoses(poseRotations[0], posePositions[0], poseRotations[1], posePositions[1],
                   float(blends[0]) / 255.0f);
  }
  // Four blends form a two by two grid: blends[0] mixes 0 with 1 and 2 with 3, then blends[1]
  // mixes the two results. Settings of 51 and 255 end at 0.8 of pose 2 plus 0.2 of pose 3.
  if (s.blendCount == 4) {
    animation.offset += animationSize;
    DecodeBonePoses(posePositions[2], poseRotations[2], s, animation, animFrame);
    animation.offset += animationSize;
    DecodeBonePoses(posePositions[3], poseRotations[3], s, animation, animFrame);
    BlendBonePoses(poseRotations[2], posePositions[2], poseRotations[3], posePositions[3],
                   float(blends[0]) / 255.0f);
    BlendBonePoses(poseRotations[0], posePositions[0], poseRotations[2], posePositions[2],
                   float(blends[1]) / 255.0f);
  }

  // The root bones take the model's orientation, turned so that the file's z
  // axis becomes the world's y. The turn is made on a copy: turning the
  // model's own frame there and back would leave it a little off each time.
  bool turned = false;
  DoubleMatrix rootOrientation;
  for (int i = 0; i < boneCount; ++i) {
    BoneMatrix local;
    QuaternionToBoneMatrix(poseRotations[0][i], local);
    const Vec3& p = posePositions[0][i];
    const int parent = modelData->Int(RecordOffset(header.boneOffset, i, MDL_BONE_SIZE) + 32);
    // A parent must come earlier in the list, since its matrix has to be finished in this same
    // pass. A bone whose parent does not is treated as a root, which also keeps the index within
    // the table.
    if (parent < 0 || parent >= i) {
      if (!turned) {
        ObjectFrame view = frame;
        const Vec3 axis = view.right;
        view.RotateAboutAxis(axis, ROOT_TURN);
        view.ResetOrientation();
        rootOrientation = view.orientation;
        turned = true;
      }
      // DoubleMatrix counts from 1 and is used here with the axes in rows, while BoneMatrix keeps
      // them in columns. The rotation is therefore transposed going in and again coming out, with
      // the bone's turn applied before the model's.
      DoubleMatrix rows = IdentityMatrix();
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) rows.m[r][c] = local.m[c - 1][r - 1];
      const DoubleMatrix product = rows.Multiply(rootOrientation);
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) local.m[c - 1][r - 1] = float(product.m[r][c]);
      // The file's y and z exchanged; the frame's turn plays no part here.
      local.m[0][3] = p.x;
      local.m[1][3] = p.z;
      local.m[2][3] = p.y;
      modelBoneMatrices[i] = local;
    } else {
      local.m[0][3] = p.x;
      local.m[1][3] = p.y;
      local.m[2][3] = p.z;
      // The local matrix is already relative to the parent, so the root's turn and axis exchange
      // reach it through the parent's matrix and must not be applied again.
      ConcatBoneMatrices(modelBoneMatrices[parent], local, modelBoneMatrices[i]);
    }
  }

  const int attachmentCount = std::clamp(header.attachmentCount, 0, MAX_MODEL_ATTACHMENTS);
  for (int i = 0; i < attachmentCount; ++i) {
    const MdlAttachment a = MdlAttachment::Read(
        *modelData, RecordOffset(header.attachmentOffset, i, MDL_ATTACHMENT_SIZE));
    // An attachment naming a bone that does not exist is passed over and keeps its previous point.
    if (a.bone < 0 || a.bone >= boneCount) continue;
    // Runs after all the bones are done. Only the model's orientation went into the matrices, so
    // the point does not include the position of the model's frame.
    TransformByBoneMatrix(a.point, modelBoneMatrices[a.bone], attachments[i]);
  }
}
