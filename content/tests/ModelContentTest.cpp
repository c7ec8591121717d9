/*
 * Writes the sample models into a test world, loads them as AnimatedModel and checks their
 * structure, their motion and their look. SampleModelsTest prepares the world; its tests read the
 * model headers, cache and attachments and compare poses vertex by vertex. RiderPictureTest adds a
 * 400 x 300 device, draws the rider and then the broom at his seat, and samples the captured
 * picture at projected world points. The drawing order matters, since the broom's place comes from
 * the rider's attachments. Without a display the picture test is skipped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "content/ModelContent.h"
#include "hub/testing/GameDevice.h"
#include "platform/emu/gfx/MatrixMath.h"
#include "platform/testing/RenderFixture.h"
#include "race/GameApp.h"
#include "scene/AnimatedModel.h"
#include "scene/ModelCache.h"
#include "scene/ModelCheck.h"
#include "scene/ModelDraw.h"
#include "scene/tests/ModelFixture.h"
#include "shell/TextureNameList.h"

namespace fs = std::filesystem;
namespace gfx = platform::gfx;
using platform::testing::Rgb;

namespace {

// The sample world's models, loaded from a world of the test's own.
class SampleModelsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, as the models are written into the world folder it provides.
    ModelTest::SetUp();
    ASSERT_EQ(content::WriteModels(world.string()), 0);
  }
};

// The root's and every bone's pose of a frame, flattened.
std::vector<float> PoseOf(AnimatedModel& m, float frame) {
  // The frame must be set before AppendTriangles, which builds the vertices for that frame. The
  // pose is thus compared through the x, y and z of the triangle corners, not through bone values.
  m.animFrame = frame;
  std::vector<ModelVertex> triangles;
  m.AppendTriangles(triangles);
  std::vector<float> out;
  for (const ModelVertex& v : triangles) out.insert(out.end(), {v.x, v.y, v.z});
  return out;
}

// Compares coordinate by coordinate over the shorter length, so the result is the largest change
// along one axis, not a distance. Between (0, 0, 0) and (1, 2, 2) it gives 2, not 3.
float Largest(const std::vector<float>& a, const std::vector<float>& b) {
  float most = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    most = std::max(most, std::fabs(a[i] - b[i]));
  return most;
}

}  // namespace

TEST_F(SampleModelsTest, EveryModelLoadsAndPassesTheChecks) {
  for (const char* name : {"boy1.mdl", "broom1.mdl", "broom2.mdl", "flag1.mdl", "skybox.mdl"}) {
    AnimatedModel m("test", name, 0, 0, 0, gameApp.device.get());
    ASSERT_TRUE(m.modelData) << name;
    std::vector<ModelVertex> triangles;
    m.AppendTriangles(triangles);
    EXPECT_GT(triangles.size(), 30u) << name;
  }
  // The loop above loads five different files, one cache entry for each. Entry 3 is the flag
  // because flag1.mdl is the fourth name in that list, so reordering the list changes the index
  // needed below.
  EXPECT_EQ(modelCacheCount, 5);
  const AnimatedModel& flag = modelCache[3];
  EXPECT_EQ(flag.textureData->name, "flag1T.mdl");
  ASSERT_TRUE(flag.groupData[1]);
  EXPECT_EQ(flag.groupData[1]->name, "flag101.mdl");
  AnimatedModel waving("flag_class", "flag1.mdl", 0, 0, 0, gameApp.device.get());
  EXPECT_EQ(waving.animationName, "idle") << "the flag waves from its sequence group";
  EXPECT_EQ(waving.sequence, 1);
  for (const char* name : {"broom1.mdl", "broom2.mdl", "flag1.mdl"}) {
    AnimatedModel m("test", name, 0, 0, 0, gameApp.device.get());
    EXPECT_EQ(m.SkinFamilyCount(), 2) << name;
  }
}

TEST_F(SampleModelsTest, TheRiderHasWhatTheRaceAsksOfIt) {
  AnimatedModel rider("boy_class", "boy1.mdl", 0, 0, 0, gameApp.device.get());
  const MdlHeader h = MdlHeader::Read(*rider.modelData);
  // FindSequence answers an unknown name with the sequence count, one past the last index. The
  // same rule lies behind the ASSERT_LT below, which must hold before the index is used to find a
  // record.
  EXPECT_EQ(rider.FindSequence("idle"), h.sequenceCount) << "the rider has no idle sequence";
  EXPECT_GE(rider.SkinFamilyCount(), 8);
  EXPECT_EQ(h.attachmentCount, 2);
  for (const char* name : {"fly1", "from_slow_to_fast", "fly_fast", "from_fast_to_slow", "fly_run1",
                           "pain_left", "pain_right", "pain_forward", "throw_fast", "fall1"}) {
    const int index = rider.FindSequence(name);
    ASSERT_LT(index, h.sequenceCount) << name;
    const MdlSequence s = MdlSequence::Read(
        *rider.modelData, RecordOffset(h.sequenceOffset, index, MDL_SEQUENCE_SIZE));
    EXPECT_GE(s.frameCount, 2) << name;
    EXPECT_FLOAT_EQ(s.boxMin.z, 0) << name;
    EXPECT_FLOAT_EQ(s.boxMax.z, 72) << name;
    if (std::string(name) == "throw_fast") {
      // N frames span N - 1 intervals: 16 frames at 20 frames a second would last 0.75 seconds.
      EXPECT_LT(float(s.frameCount - 1) / s.fps, 1.0f) << "a throw lasts under a second";
    }
    rider.PlayAnimation(name);
    const std::vector<float> first = PoseOf(rider, 0);
    float moved = 0;
    // Half steps also sample poses between the stored frames. A sequence of two frames is
    // therefore still compared once, at 0.5, and the last frame itself is left out.
    for (float f = 0.5f; f < float(s.frameCount - 1); f += 0.5f)
      moved = std::max(moved, Largest(first, PoseOf(rider, f)));
    EXPECT_GT(moved, 1.0f) << name << " moves the rider visibly";
  }
  // Attachment 0 is the seat under the rider, 1 the hand ahead of him.
  rider.PlayAnimation("fly1");
  // The attachments follow the bones, so they are read only after the matrices are built for the
  // sequence just chosen.
  rider.BuildBoneMatrices();
  EXPECT_NEAR(rider.attachments[0].x, 0, 1.5f);
  EXPECT_NEAR(rider.attachments[0].y, 28.5f, 1.5f);
  EXPECT_GT(rider.attachments[1].x, 10.0f);
  EXPECT_LT(rider.attachments[1].y, 40.0f);
  EXPECT_EQ(rider.SetSkinFamily(7), 7);
}

namespace {

// The rider on his broom seen from his left, as the race draws them: in
// the race's projection, lit, with depth, at 400 x 300.
class RiderPictureTest : public SampleModelsTest {
 protected:
  void SetUp() override {
    SampleModelsTest::SetUp();
    if (!device_.Create(400, 300)) GTEST_SKIP() << "no display (run under xvfb-run)";
    // View comes before projection, as points are transformed as row vectors. The 4 to 3 aspect
    // matches the 400 x 300 device, and At relies on this being the same view that Draw sets up.
    viewProjection_ = gfx::MatrixMultiply(
        gfx::MatrixLookAtLH(EYE, AT, {0, 1, 0}),
        gfx::MatrixPerspectiveFovLH(RACE_FIELD_OF_VIEW, 4.0f / 3.0f, 10.0f, 14000.0f));
  }
  void TearDown() override {
    // The textures are released while the device still exists, and the base class is torn down
    // last, in the reverse order of SetUp.
    modelTextureNames.Release(modelTextureCount, modelTextures);
    device_.Destroy();
    SampleModelsTest::TearDown();
  }

  void Draw(AnimatedModel& rider, AnimatedModel& broom) {
    gfx::Device& d = device_.device();
    device_.BeginView(EYE, AT, RACE_FIELD_OF_VIEW, SKY);
    d.SetRenderState(gfx::RS_ZENABLE, 1);
    d.SetRenderState(gfx::RS_LIGHTING, 1);
    // Drawing the rider brings his attachments up to date with the current frame, so he must be
    // drawn before the broom reads them.
    rider.Draw(&d, modelTextures);
    // The broom sits where the rider's pose put his seat.
    broom.frame = rider.frame;
    broom.frame.position = rider.frame.position.Plus(rider.attachments[0]);
    broom.Draw(&d, modelTextures);
    d.EndScene();
    ASSERT_TRUE(device_.Capture());
  }
  // The pixel a world point is drawn at.
  Rgb At(const Vec3& p) const {
    // Projected x and y run from -1 to 1 with y upwards, while pixels count down from the top
    // left. The point AT projects to (0, 0) and so to pixel (200, 150). A point outside the view
    // has no pixel.
    const gfx::Vector3f s = gfx::Vec3TransformCoord({p.x, p.y, p.z}, viewProjection_);
    return device_.Pixel(uint32_t((s.x + 1) * 200), uint32_t((1 - s.y) * 150));
  }

  static constexpr uint32_t SKY = 0xFF8CB4DCu;
  // The eye looks along +z with +x to the right, so the rider's forward direction runs to the
  // right of the picture and points with smaller z are nearer the viewer.
  static constexpr gfx::Vector3f EYE{0, 42, -95}, AT{0, 42, 0};
  GameDevice device_;
  gfx::Matrix viewProjection_;
};

// The margins keep greys out: (60, 80, 130) passes, (100, 100, 130) does not.
bool Bluish(Rgb c) {
  return c.b > c.r + 40 && c.b > c.g + 20;
}
bool Brownish(Rgb c) {
  return c.r > c.g && c.g > c.b && c.r > 60;
}

std::string Text(Rgb c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace

TEST_F(RiderPictureTest, ShowsTheRiderOnHisBroomFacingAhead) {
  AnimatedModel rider("boy_class", "boy1.mdl", 0, 0, 0, gameApp.device.get());
  AnimatedModel broom("metla", "broom1.mdl", 0, 0, 0, gameApp.device.get());
  const Rgb sky{0x8C, 0xB4, 0xDC};
  Vec3 thrown;  // where the hand is at the height of the throw
  // The throw must come first: it fills in the hand position that the slow flight then checks for
  // sky.
  for (const char* sequence : {"throw_fast", "fly1"}) {
    const bool throwing = std::string(sequence) == "throw_fast";
    rider.PlayAnimation(sequence);
    rider.animFrame = throwing ? 5.0f : 0.0f;
    Draw(rider, broom);
    const Rgb robe = At({0, 42, -7});
    EXPECT_TRUE(Bluish(robe)) << sequence << ": the robe of family 0 is blue: " << Text(robe);
    // He looks ahead along the broom, the way it flies.
    const Rgb face = At({4, 59, -3.5f}), hair = At({-3, 63, -3});
    EXPECT_TRUE(face.r > 170 && face.r > face.b + 40) << sequence << ": face " << Text(face);
    EXPECT_TRUE(hair.r < 150 && hair.r > hair.b) << sequence << ": hair behind " << Text(hair);
    const Rgb hat = At({-2, 72, -2});
    EXPECT_TRUE(hat.r < 90 && hat.g < 90) << sequence << ": the hat is dark: " << Text(hat);
    const Rgb ahead = At({30, 28.5f, -1.4f}), behind = At({-34, 28.5f, -2});
    EXPECT_TRUE(Brownish(ahead)) << sequence << ": the shaft runs ahead: " << Text(ahead);
    EXPECT_TRUE(behind.r > behind.b + 50) << sequence << ": the twigs trail: " << Text(behind);
    EXPECT_TRUE(Near(At({0, 100, 0}), sky)) << sequence << ": sky above the rider";
    EXPECT_TRUE(Near(At({60, 40, 0}), sky)) << sequence << ": sky ahead of the broom";
    if (throwing) {
      thrown = rider.attachments[1];
      EXPECT_GT(thrown.y, 60.0f) << "the throwing hand is raised above the shoulders";
      const Rgb hand = At(thrown);
      EXPECT_TRUE(hand.r > 150 && hand.r > hand.b + 40) << "the raised hand: " << Text(hand);
    } else {
      EXPECT_TRUE(Near(At(thrown), sky)) << "no hand up there in slow flight";
    }
    // A failure stays set for the rest of the test, so if the throw fails, the picture of fly1 is
    // saved as well.
    if (HasFailure())
      device_.Save((workingFolder.Left() / (std::string("rider_") + sequence + ".png")).string());
  }
}
