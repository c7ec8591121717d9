/*
 * Checks how AnimatedModel turns a model file's animation data into bone positions, rotations and
 * matrices, and finally into triangles in the world. Bind builds a model in memory without calling
 * Setup, so the tests set the controller, blend and sequence fields they need by hand. Some tests
 * call the decoding steps one at a time; others call BuildBoneMatrices or AppendTriangles and look
 * at the outcome. BuildBoneMatrices leaves its matrices in modelBoneMatrices, which is not part of
 * the model, so a test reads them before another model is posed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "scene/BoneAnimation.h"
#include "scene/ModelCheck.h"
#include "scene/ModelDraw.h"
#include "scene/tests/ModelFixture.h"

using namespace modeltest;

namespace {

// A model held in memory, checked as the loader would check it.
AnimatedModel Bind(const mdl::Model& m) {
  mdl::ModelFiles files;
  std::string error;
  EXPECT_TRUE(mdl::WriteModel(m, files, error)) << error;
  auto block = std::make_shared<ModelBlock>();
  block->name = m.name;
  block->bytes = files.model;
  // One block stands for both the model and the texture file. These expectations do not stop the
  // test: a bad model is reported, but still bound and returned.
  EXPECT_EQ(CheckModelFiles(*block, *block, {}), "");
  AnimatedModel model;
  model.modelData = block;
  model.textureData = block;
  model.visible = 1;
  return model;
}

// The header's boneOffset is where the bone table starts, so reading there gives bone 0.
MdlBone FirstBone(const AnimatedModel& model) {
  return MdlBone::Read(*model.modelData, MdlHeader::Read(*model.modelData).boneOffset);
}

MdlSequence Sequence(const AnimatedModel& model, int index) {
  const MdlHeader h = MdlHeader::Read(*model.modelData);
  return MdlSequence::Read(*model.modelData, RecordOffset(h.sequenceOffset, index, 176));
}

// A turn by a about x is the quaternion (sin(a/2), 0, 0, cos(a/2)), so the result is the full
// angle only for a rotation about x alone.
float AngleAboutX(const Quaternion& q) {
  return 2.0f * std::atan2(q.x, q.w);
}

}  // namespace

TEST(BoneAnimation, ChannelRunsDecodeRotationAndPositionByTheirOwnRules) {
  // Position z and rotation x of the root share one run list: a first run
  // of `stored` values 1, 2, 3, ... over 10 frames, then a run of one value
  // 50 over 10 frames. Rotations are scaled by 0.01 radians a step.
  struct Case {
    const char* what;
    int stored;
    float frame;
    float position;
    float angle;
  } cases[] = {
      {"frame 4.5 past the 3 stored values repeats the third", 3, 4.5f, 3.0f, 0.03f},
      {"frame 2.25 between stored values interpolates both", 10, 2.25f, 3.25f, 0.0325f},
      {"frame 9.5 at the run's end: the rotation runs on into the next run, "
       "the position keeps the 10th value",
       10, 9.5f, 10.0f, 0.30f},
      {"frame 9.5 with 3 stored values: both run on into the next run", 3, 9.5f, 26.5f, 0.265f},
      {"frame 12.5 lies in the second run", 10, 12.5f, 50.0f, 0.50f},
  };
  // Frame 9.5 lies halfway between frame 9 and the 50 that opens the second run. With 10 stored
  // values the rotation gives (10 + 50) / 2 x 0.01 = 0.30, while the position stays at 10. With 3
  // stored values the third repeats up to frame 9, and both channels mix it with the next run: (3
  // + 50) / 2 = 26.5.
  for (const Case& c : cases) {
    mdl::Model m = SmallModel();
    m.bones[0].scale = {1, 1, 1, 0.01f, 1, 1};
    mdl::AnimRun first{10, {}};
    for (int i = 1; i <= c.stored; ++i) first.values.push_back(int16_t(i));
    const mdl::Channel runs = {first, {10, {50}}};
    m.sequences[0].frames = 20;
    m.sequences[0].animations = {{{}}};
    // The indices are animation, bone and channel; channels 0 to 2 are position x, y, z, and
    // rotation starts at 3.
    m.sequences[0].animations[0][0][2] = runs;
    m.sequences[0].animations[0][0][3] = runs;
    AnimatedModel model = Bind(m);
    const MdlSequence s = Sequence(model, 0);
    // The decoders take the whole frame and the fraction apart: 9.5 is passed as 9 and 0.5.
    const AnimationData anim = model.FindAnimationData(s);
    const int k = int(c.frame);
    Vec3 p;
    Quaternion q;
    model.DecodeBonePosition(k, c.frame - float(k), FirstBone(model), anim, p);
    model.DecodeBoneRotation(k, c.frame - float(k), FirstBone(model), anim, q);
    EXPECT_NEAR(p.z, c.position, 1e-4) << c.what;
    EXPECT_NEAR(AngleAboutX(q), c.angle, 1e-5) << c.what;
  }
}

TEST(BoneAnimation, ChannelsWithoutDataKeepTheRestValueUnscaledPlusTheController) {
  mdl::Model m = SmallModel();
  m.bones[0].rest = {1, 2, 3, 0.5f, 0, 0};
  // A scale this large shows at once if it is applied to a rest value: y would start from 200 and
  // not 2.
  m.bones[0].scale = {100, 100, 100, 100, 100, 100};
  // Each channel names a controller by index, or -1 for none, so only position y follows
  // controller 0.
  m.bones[0].controllers = {-1, 0, -1, -1, -1, -1};
  m.controllers.push_back({0, 2, 0.0f, 10.0f, 0});
  AnimatedModel model = Bind(m);
  model.controllers[0] = 255;  // the end of 0 .. 10
  Vec3 p;
  Quaternion q;
  const AnimationData anim = model.FindAnimationData(Sequence(model, 0));
  // This turns the bytes into controllerValues, which the decoders add, so it has to run after the
  // byte is set and before anything is decoded.
  model.ComputeControllerValues();
  model.DecodeBonePosition(3, 0.5f, FirstBone(model), anim, p);
  model.DecodeBoneRotation(3, 0.5f, FirstBone(model), anim, q);
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.y, 12.0f) << "rest 2 plus the controller's 10";
  EXPECT_FLOAT_EQ(p.z, 3.0f);
  EXPECT_NEAR(AngleAboutX(q), 0.5f, 1e-6);
}

TEST(BoneAnimation, ControllerBytesMapOntoTheirRanges) {
  struct Case {
    const char* what;
    int32_t type;
    float start, end;
    int32_t channel;
    uint8_t byte;
    float expected;
  } cases[] = {
      {"byte 0 is the start", 8, -30, 30, 0, 0, -30 * 0.017453292f},
      {"byte 255 is the end", 8, -30, 30, 0, 255, 30 * 0.017453292f},
      {"byte 127 of -30 .. 30 is just below 0", 8, -30, 30, 0, 127, -0.1176471f * 0.017453292f},
      {"a looping controller steps 360/256 degrees", 16 | 0x8000, 0, 360, 1, 128,
       180 * 0.017453292f},
      {"a translation stays in file units", 1, 0, 10, 2, 255, 10.0f},
      {"channel 4 reaches its end at byte 64", 32, 0, 90, 4, 64, 90 * 0.017453292f},
      {"channel 4 stops at its end past byte 64", 32, 0, 90, 4, 200, 90 * 0.017453292f},
  };
  // Bytes 0 to 255 span the whole range, but a looping controller divides by 256: byte 255 gives
  // 358.6 degrees and not a second 0. Channel 4 divides by 64 instead. Rotations come out in
  // radians, hence the factor pi / 180 in the expected values, and translations are left as they
  // are.
  for (const Case& c : cases) {
    mdl::Model m = SmallModel();
    m.controllers.push_back({0, c.type, c.start, c.end, c.channel});
    AnimatedModel model = Bind(m);
    if (c.channel == 4)
      model.channel4 = c.byte;
    else
      model.controllers[c.channel] = c.byte;
    model.ComputeControllerValues();
    EXPECT_NEAR(model.controllerValues[0], c.expected, 1e-5) << c.what;
  }
}

TEST(BoneAnimation, BlendsTwoAndFourAnimationsByTheBlendBytes) {
  // Animation a holds the root's file z at 100 x a; the file's z is the
  // world's y of the root's translation.
  auto blended = [](int count, uint8_t b0, uint8_t b1) {
    mdl::Model m = SmallModel();
    m.sequences[0].animations.assign(size_t(count), std::vector<mdl::BoneChannels>(1));
    for (int a = 0; a < count; ++a)
      m.sequences[0].animations[size_t(a)][0][2] = {{10, {int16_t(100 * a)}}};
    m.sequences[0].animations[0][0][2] = {};  // animation 0 at rest: z = 0
    AnimatedModel model = Bind(m);
    model.blends[0] = b0;
    model.blends[1] = b1;
    model.BuildBoneMatrices();
    // Row 1, column 3 is the world y of the root's translation, which takes the file's z.
    return modelBoneMatrices[0].m[1][3];
  };
  EXPECT_FLOAT_EQ(blended(1, 255, 255), 0.0f) << "one animation is not blended";
  EXPECT_FLOAT_EQ(blended(2, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(blended(2, 255, 0), 100.0f);
  // 51 / 255 = 0.2 of the way from 0 to 100.
  EXPECT_NEAR(blended(2, 51, 0), 20.0f, 1e-4);
  EXPECT_FLOAT_EQ(blended(3, 255, 255), 100.0f) << "three animations blend like two";
  EXPECT_FLOAT_EQ(blended(4, 255, 0), 100.0f);
  EXPECT_FLOAT_EQ(blended(4, 0, 255), 200.0f);
  EXPECT_FLOAT_EQ(blended(4, 255, 255), 300.0f);
  // The first byte mixes within the pairs: 0.2 of the way from 0 to 100 is 20, and from 200 to 300
  // it is 220. The second byte then mixes the pairs, again by 0.2, which gives 60.
  EXPECT_NEAR(blended(4, 51, 51), 0.8f * 20.0f + 0.2f * 220.0f, 1e-3);
}

TEST(BoneAnimation, SlerpOfAQuaternionAndItsNegationTakesTheShortArc) {
  Quaternion p;
  EulerToQuaternion({0.3f, -0.2f, 0.1f}, p);
  // q and -q stand for the same rotation, so a blend between them must not move. The call may flip
  // the sign of its second argument, so a caller that still needs the old q has to pass a copy.
  Quaternion q{-p.x, -p.y, -p.z, -p.w}, out;
  SlerpQuaternion(p, q, 0.0f, out);
  EXPECT_FLOAT_EQ(out.x, p.x);
  EXPECT_FLOAT_EQ(out.y, p.y);
  EXPECT_FLOAT_EQ(out.z, p.z);
  EXPECT_FLOAT_EQ(out.w, p.w);
  EXPECT_FLOAT_EQ(q.w, p.w) << "the caller's q is negated in place";

  // Halfway between 0 and 0.8 radians about x is 0.4.
  Quaternion a, b;
  EulerToQuaternion({0, 0, 0}, a);
  EulerToQuaternion({0.8f, 0, 0}, b);
  SlerpQuaternion(a, b, 0.5f, out);
  EXPECT_NEAR(AngleAboutX(out), 0.4f, 1e-6);
}

TEST(BoneAnimation, RootTranslationExchangesYAndZWhileItsRotationCarriesYToMinusZ) {
  // The root at file (0, 10, 0) is translated to world (0, 0, 10), but a
  // child at (0, 10, 0) from an unturned root lands at (0, 0, -10).
  mdl::Model m = SmallModel();
  m.bones[0].rest = {0, 10, 0, 0, 0, 0};
  mdl::Bone child;
  child.name = "child";
  child.parent = 0;
  child.rest = {0, 10, 0, 0, 0, 0};
  m.bones.push_back(child);
  // Exchanging y and z is a mirroring, while the root's rotation takes file y to -z and file z to
  // y, so neither rule can replace the other. The third attachment sits 10 along file z on the
  // root and lands at world (0, 10, 10).
  m.attachments = {{0, {0, 0, 0}}, {1, {0, 0, 0}}, {0, {0, 0, 10}}};
  AnimatedModel model = Bind(m);
  model.BuildBoneMatrices();
  EXPECT_NEAR(model.attachments[0].x, 0.0f, 1e-5);
  EXPECT_NEAR(model.attachments[0].y, 0.0f, 1e-5);
  EXPECT_NEAR(model.attachments[0].z, 10.0f, 1e-5);
  EXPECT_NEAR(model.attachments[1].z, 0.0f, 1e-5) << "root (0, 0, 10) + child (0, 0, -10)";
  EXPECT_NEAR(model.attachments[2].y, 10.0f, 1e-5) << "file z is world y";
}

TEST(BoneAnimation, VerticesFollowTheModelFrameAndPosition) {
  struct Case {
    const char* what;
    float turnAboutUp;
    Vec3 position;
    Vec3 file;
    Vec3 world;
  } cases[] = {
      {"file z is world y", 0, {0, 0, 0}, {0, 0, 10}, {0, 10, 0}},
      {"the model's position is added", 0, {5, -2, 7}, {0, 0, 10}, {5, 8, 7}},
      {"the model faces along its frame's right axis", 0, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}},
      {"a frame turned about up carries the front with it",
       float(std::numbers::pi / 2),
       {0, 0, 0},
       {10, 0, 0},
       {0, 0, 10}},
  };
  for (const Case& c : cases) {
    mdl::Model m = SmallModel();
    // All three vertices are the same point, so checking the first corner is enough;
    // AppendTriangles still puts out this triangle without area.
    m.bodyParts[0].submodels[0].vertices = {c.file, c.file, c.file};
    m.bodyParts[0].submodels[0].vertexBones = {0, 0, 0};
    m.bodyParts[0].submodels[0].meshes[0].commands = {{false, {{0}, {1}, {2}}}};
    AnimatedModel model = Bind(m);
    model.frame.RotateAboutAxis(model.frame.up, c.turnAboutUp);
    model.frame.position = c.position;
    std::vector<ModelVertex> out;
    model.AppendTriangles(out);
    ASSERT_EQ(out.size(), 3u) << c.what;
    EXPECT_NEAR(out[0].x, c.world.x, 1e-4) << c.what;
    EXPECT_NEAR(out[0].y, c.world.y, 1e-4) << c.what;
    EXPECT_NEAR(out[0].z, c.world.z, 1e-4) << c.what;
  }
}

TEST(BoneAnimation, PosingLeavesTheModelFrameExactlyAsItWas) {
  AnimatedModel model = Bind(SmallModel());
  model.frame.RotateAboutAxis({0.3f, 1.0f, -0.2f}, 0.7f);
  model.frame.RotateAboutAxis(model.frame.right, 0.25f);
  model.frame.ResetOrientation();
  // The copy is taken after the turns, so only posing can account for a difference.
  const ObjectFrame before = model.frame;
  std::vector<ModelVertex> out;
  // Many rounds let even a tiny rounding error per pose build up. The comparison is by bytes, as a
  // float comparison would take 0 and -0 as equal.
  for (int i = 0; i < 1000; ++i) model.BuildBoneMatrices();
  model.AppendTriangles(out);
  for (auto [a, b] : {std::pair{&before.forward, &model.frame.forward},
                      {&before.up, &model.frame.up},
                      {&before.right, &model.frame.right}})
    EXPECT_EQ(std::memcmp(a, b, sizeof(Vec3)), 0) << "an axis moved";
  EXPECT_EQ(
      std::memcmp(before.orientation.m, model.frame.orientation.m, sizeof before.orientation.m), 0);
}

TEST(BoneAnimation, ASequencePastTheCountIsResetToTheFirst) {
  mdl::Model m = SmallModel();
  m.sequences[0].animations[0].resize(1);
  // The 7 marks the data of sequence 0, so the matrix shows that this data was used for the pose,
  // and not just that the index was reset.
  m.sequences[0].animations[0][0][2] = {{10, {7}}};
  AnimatedModel model = Bind(m);
  model.sequence = 5;
  model.BuildBoneMatrices();
  EXPECT_EQ(model.sequence, 0);
  EXPECT_FLOAT_EQ(modelBoneMatrices[0].m[1][3], 7.0f);
}

TEST(BoneAnimation, MotionFlagsHoldTheMotionBoneInPlace) {
  mdl::Model m = SmallModel();
  m.sequences[0].animations[0].resize(1);
  m.sequences[0].animations[0][0][0] = {{10, {3}}};
  m.sequences[0].animations[0][0][2] = {{10, {4}}};
  // This flag holds x alone: the 3 in channel 0 is dropped, while the 4 in channel 2 still reaches
  // world y.
  m.sequences[0].motionFlags = 1;
  AnimatedModel model = Bind(m);
  model.BuildBoneMatrices();
  EXPECT_FLOAT_EQ(modelBoneMatrices[0].m[0][3], 0.0f) << "x held at 0";
  EXPECT_FLOAT_EQ(modelBoneMatrices[0].m[1][3], 4.0f) << "z moves";
}
