/*
 * Runs the animation state of a studio model: which sequence plays and at what frame, its
 * controller and blend settings, its chosen submodels and skin, and its bounds. Records are read
 * afresh from the shared model data on each call, so the object itself keeps only indices and
 * small settings. StepAnimation moves the frame and notes when a cycle wraps; Update acts on that
 * note by returning to the default animation, then refreshes the bounds and counts the timers
 * down. Without model data, the setters here leave their settings alone.
 */
#include "scene/AnimatedModel.h"

#include <algorithm>
#include <cmath>

#include "core/Geometry.h"

namespace {

// Turns a value in a controller's or blend's own units (degrees for
// rotations) into the setting stored for it, 0 to `steps`, and returns the
// value that setting stands for. Rotations take the sign of the range's
// direction and are brought within half a turn of its middle; over a full
// circle a controller's value is first wrapped into 0 .. 360.
float Quantise(int32_t type, float start, float end, float value, bool wrapFullCircle, int steps,
               uint8_t& setting) {
  // Wrapping example: 725 becomes 5 and -90 becomes 270. On a range of -45 to 45 the middle is 0,
  // so 200 becomes -160 and is then held at the low end.
  if (type & MDL_TYPE_ROTATIONS) {
    if (end < start) value = -value;
    if (end > start + 359.0f) {
      if (wrapFullCircle) {
        if (value > 360.0f)
          value = value - std::trunc(value / 360.0f) * 360.0f;
        else if (value < 0.0f)
          value = value + std::trunc(value / -360.0f + 1.0f) * 360.0f;
      }
    } else {
      const float middle = (start + end) / 2.0f;
      if (value > middle + 180.0f) value -= 360.0f;
      if (value < middle - 180.0f) value += 360.0f;
    }
  }
  // A range of no width would divide by zero: it stands for its start.
  if (end == start) {
    setting = 0;
    return start;
  }
  // For 90 on a range of 0 to 360 with 255 steps, 63.75 is cut to 63, and the value returned is
  // about 88.9. The negated test below also sends NaN to 0, which must happen before the
  // conversion to an integer.
  float s = std::trunc((value - start) * float(steps) / (end - start));
  if (!(s >= 0.0f)) s = 0.0f;
  if (s > float(steps)) s = float(steps);
  setting = uint8_t(s);
  return start + s * (1.0f / float(steps)) * (end - start);
}

}  // namespace

AnimatedModel::AnimatedModel(const std::string& newClassName, const std::string& newFileName,
                             float x, float y, float z, platform::gfx::Device* device) {
  Setup(newClassName, newFileName, x, y, z, device);
}

void AnimatedModel::Setup(const std::string& newClassName, const std::string& newFileName, float x,
                          float y, float z, platform::gfx::Device* device) {
  className = newClassName;
  fileName = newFileName;
  // The file comes first: the controller ranges and the search for "idle" below both read it.
  LoadFromCache(newFileName, device);
  frame.position.Set(x, y, z);
  // A value of 0 is not always setting 0: on a range of -45 to 45 it is stored as 127.
  for (int c = 0; c < MAX_MODEL_CONTROLLERS; ++c) SetControllerValue(c, 0.0f);
  SetChannel4Value(0.0f);
  PlayAnimation("idle");
  SetDefaultAnimation("idle");
  for (float& c : countdowns) c = 0.0f;
}

// Leaves `out` untouched when it returns false, so callers must check the result before reading
// the record.
bool AnimatedModel::CurrentSequence(MdlSequence& out) const {
  if (!modelData) return false;
  const MdlHeader h = MdlHeader::Read(*modelData);
  if (sequence < 0 || sequence >= h.sequenceCount) return false;
  out = MdlSequence::Read(*modelData, RecordOffset(h.sequenceOffset, sequence, MDL_SEQUENCE_SIZE));
  return true;
}

// A name not found gives the sequence count, one past the last index, and no model gives 0. Either
// way the result is not below the count, which is the test callers use for a miss.
int AnimatedModel::FindSequence(const std::string& name) const {
  if (!modelData) return 0;
  const MdlHeader h = MdlHeader::Read(*modelData);
  for (int i = 0; i < h.sequenceCount; ++i)
    if (modelData->Text(RecordOffset(h.sequenceOffset, i, MDL_SEQUENCE_SIZE), 32) == name) return i;
  return std::max(h.sequenceCount, 0);
}

// Indices wrap at both ends, so a caller can step through the sequences: one past the last gives
// the first, and -1 gives the last. With no sequences the index is 0.
int AnimatedModel::SelectSequence(int index) {
  const int count = modelData ? MdlHeader::Read(*modelData).sequenceCount : 0;
  if (index >= count) index = 0;
  if (index < 0) index = std::max(count - 1, 0);
  sequence = index;
  animFrame = 0.0f;
  return index;
}

void AnimatedModel::PlayAnimation(const std::string& name) {
  const int count = modelData ? MdlHeader::Read(*modelData).sequenceCount : 0;
  const int index = FindSequence(name);
  // An unknown name changes nothing: the current animation plays on and keeps its name. A known
  // one starts again from frame 0, even if it is already playing.
  if (index >= count) return;
  animationName = name;
  SelectSequence(index);
  animFrame = 0.0f;
  cycleFinished = 0;
}

void AnimatedModel::SetDefaultAnimation(const std::string& name) {
  const int count = modelData ? MdlHeader::Read(*modelData).sequenceCount : 0;
  if (FindSequence(name) < count) defaultAnimation = name;
}

void AnimatedModel::StepAnimation(float dt) {
  previousFrame = animFrame;
  // A long pause moves the animation by at most a tenth of a second.
  const float step = dt > 0.1f ? 0.1f : dt;
  MdlSequence s{};
  const bool known = CurrentSequence(s);
  const int n = known ? s.frameCount : 1;
  if (known) animFrame += s.fps * step;
  // Frame n - 1 is frame 0 again: the frame runs over [0, n - 1).
  if (n > 1) {
    const float last = float(n - 1);
    // With 31 frames at 30 a second, frame 29 plus 0.1 s gives 32, which wraps over 30 to frame 2.
    // The drop from 29 to 2 is what marks the cycle as finished below.
    animFrame = animFrame - std::trunc(animFrame / last) * last;
  } else {
    animFrame = 0.0f;
  }
  cycleFinished = previousFrame > animFrame ? 1 : 0;
}

void AnimatedModel::Update(float dt) {
  // Blends and orientation start over on each update, so an owner has to set its own after this
  // call.
  SetBlendValue(0, 0.0f);
  SetBlendValue(1, 0.0f);
  // An animation other than the default plays through once; the default simply loops.
  // PlayAnimation clears the flag, so the switch happens once.
  if (cycleFinished && animationName != defaultAnimation) PlayAnimation(defaultAnimation);
  UpdateBounds();
  frame.ResetOrientation();
  for (float& c : countdowns) {
    c -= dt;
    if (c < 0.0f) c = 0.0f;
  }
  for (RepeatTimer& t : timers) t.Tick(dt);
}

void AnimatedModel::UpdateBounds() {
  MdlSequence s;
  if (!CurrentSequence(s)) return;
  // The file's z is the world's y.
  bounds.Set({s.boxMax.x, s.boxMax.z, s.boxMax.y}, {s.boxMin.x, s.boxMin.z, s.boxMin.y});
  // Half the diagonal of the box's footprint, height left out: a base of 30 by 40 gives 25.
  radius = Distance({bounds.max.x, 0.0f, bounds.max.z}, {bounds.min.x, 0.0f, bounds.min.z}) / 2.0f;
}

// Returns the value the stored setting really stands for, which may differ from the one asked for.
// The first record for the channel decides; without one, the value comes back unchanged and
// nothing is stored.
float AnimatedModel::SetControllerValue(int channel, float value) {
  if (!modelData || channel < 0 || channel >= MAX_MODEL_CONTROLLERS) return value;
  const MdlHeader h = MdlHeader::Read(*modelData);
  for (int i = 0; i < h.controllerCount; ++i) {
    const MdlController c =
        MdlController::Read(*modelData, RecordOffset(h.controllerOffset, i, MDL_CONTROLLER_SIZE));
    if (c.channel == channel)
      return Quantise(c.type, c.start, c.end, value, true, 255, controllers[channel]);
  }
  return value;
}

float AnimatedModel::SetChannel4Value(float value) {
  if (!modelData) return value;
  const MdlHeader h = MdlHeader::Read(*modelData);
  for (int i = 0; i < h.controllerCount; ++i) {
    const MdlController c =
        MdlController::Read(*modelData, RecordOffset(h.controllerOffset, i, MDL_CONTROLLER_SIZE));
    // This channel has 64 steps where the others have 255.
    if (c.channel == 4) return Quantise(c.type, c.start, c.end, value, true, 64, channel4);
  }
  return value;
}

float AnimatedModel::SetBlendValue(int blend, float value) {
  MdlSequence s;
  // A blend type of 0 means the sequence does not use that blend.
  if (blend < 0 || blend > 1 || !CurrentSequence(s) || s.blendTypes[blend] == 0) return value;
  return Quantise(s.blendTypes[blend], s.blendStarts[blend], s.blendEnds[blend], value, false, 255,
                  blends[blend]);
}

int AnimatedModel::SelectBodyPartModel(int part, int model) {
  if (!modelData) return -1;
  const MdlHeader h = MdlHeader::Read(*modelData);
  if (part < 0 || part >= h.bodyPartCount) return -1;
  const MdlBodyPart p =
      MdlBodyPart::Read(*modelData, RecordOffset(h.bodyPartOffset, part, MDL_BODY_PART_SIZE));
  if (p.submodelCount < 1) return -1;
  const int base = std::max(p.base, 1);
  const int current = (bodyValue / base) % p.submodelCount;
  if (model < 0 || model >= p.submodelCount) return current;
  // Changes only this part's digit. With base 3 and 4 submodels, a body value of 7 holds digit 2;
  // choosing model 0 takes off 6 and leaves 1, the lower parts' share. A model out of range
  // changes nothing and returns the current choice, so -1 serves as a query.
  bodyValue += base * (model - current);
  return model;
}

void AnimatedModel::SelectLod(float distance) {
  // One after the other, the last that applies winning; a submodel the part
  // does not have is ignored.
  if (distance < 600.0f) SelectBodyPartModel(0, 0);
  // At 1700 this picks 1, then 2, then 3; a part with only two submodels stays at 1. At exactly
  // 600 neither of the first two tests applies and the earlier choice stands.
  if (distance > 600.0f) SelectBodyPartModel(0, 1);
  if (distance > 1000.0f) SelectBodyPartModel(0, 2);
  if (distance > 1500.0f) SelectBodyPartModel(0, 3);
  if (distance > 2000.0f) SelectBodyPartModel(0, 4);
  if (distance > 2500.0f) SelectBodyPartModel(0, 5);
  if (distance > 3000.0f) SelectBodyPartModel(0, 6);
  if (distance > 99999.0f) SelectBodyPartModel(0, 7);
}

int AnimatedModel::SetSkinFamily(int family) {
  if (!modelData || family > SkinFamilyCount()) return skinFamily;
  skinFamily = family;
  return family;
}

int AnimatedModel::SkinFamilyCount() const {
  return modelData ? MdlHeader::Read(*modelData).skinFamilyCount : 0;
}
