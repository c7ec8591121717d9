#pragma once

#include "core/DoubleMatrix.h"
#include "core/Vec3.h"

// Position and orientation of every 3D thing, the camera included: three unit
// axes (at rest forward +z, up +y, right +x, so right = up x forward), a linear
// motion that slows with friction and a spin that dies away with damping.
// A plain value: copying it copies everything.
struct ObjectFrame {
  Vec3 forward;
  Vec3 up;
  Vec3 right;
  Vec3 position;
  // Where the owner stood when its latest update began.
  Vec3 previousPosition;
  // The owner's own speed; no operation of the frame reads it.
  float speed = 0.0f;
  // Fraction of the motion speed lost per second.
  float friction = 0.0f;
  float motionSpeed = 0.0f;
  Vec3 motionDirection;
  float spinSpeed = 0.0f;
  // Fraction of the angular speed lost per second.
  float spinDamping = 0.0f;
  // Any length; the rotation normalises it.
  Vec3 spinAxis;
  // Carries model axes (forward +z, up +y) onto the frame's axes. Rebuilt by
  // ResetOrientation, which users call right before they read it.
  DoubleMatrix orientation;
  // What OrientTo builds; ResetOrientation copies it into orientation.
  DoubleMatrix orientationWork;

  ObjectFrame() { Reset(); }

  // Rest orientation at the origin, no spin and no motion direction; the
  // motion speed and both matrices stay as they are.
  void Reset();
  void NormalizeAxes();
  // Turns the three axes; positive angles follow the row-vector convention
  // (about +y by pi/2 carries right (1, 0, 0) to (0, 0, 1)).
  void RotateAboutAxis(const Vec3& axis, float angle);
  // Turns the frame so that the reference direction (one of its own unit axes)
  // points from the position at the target. A target on the position leaves
  // the frame as it is.
  void TurnTowards(Vec3 reference, const Vec3& target);
  // Builds orientationWork: the rotation carrying the reference forward onto
  // the frame's forward, then turning about it until the reference up lies on
  // the frame's up.
  void OrientTo(const Vec3& referenceForward, const Vec3& referenceUp);
  void ResetOrientation();

  // The direction is normalised.
  void StartMotion(float x, float y, float z, float newSpeed, float newFriction);
  // Moves with the speed before friction reduces it; below 5 units per second
  // the motion stops.
  void MoveStep(float dt);
  // The axis is kept as given.
  void StartSpin(float x, float y, float z, float angularSpeed, float damping);
  // Below 0.01 radians per second in magnitude the spin stops.
  void SpinStep(float dt);

 private:
  void ApplyRotation(const DoubleMatrix& m);
  // A unit axis at right angles to v, taken from the frame's own axes.
  Vec3 PerpendicularTo(const Vec3& v) const;
  // Rotation about (to x from) by the angle between them, carrying from onto
  // to; false when that angle is not a number. Exactly opposite directions
  // have no cross product: they turn by pi about a perpendicular axis.
  bool CarryOnto(const Vec3& from, const Vec3& to, DoubleMatrix& out) const;
};

extern ObjectFrame camera;
// The race camera kept while the race is paused into the menus.
extern ObjectFrame savedRaceCamera;
