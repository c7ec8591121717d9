/*
 * Exercises AnimatedModel, mostly with small models written to files and loaded again, and checks
 * its animation timing, settings, bounds, submodel choice and skins. The fixture's Load writes the
 * files and calls Setup on one model object, which the tests then drive and whose public fields
 * they read. Controller and blend values are kept as bytes, so a setter returns the value its byte
 * stands for, which may differ from the one passed in. StepAnimation moves the frame, while Update
 * acts on a finished cycle and runs the timers.
 */
#include <gtest/gtest.h>

#include "race/GameApp.h"
#include "scene/AnimatedModel.h"
#include "scene/tests/ModelFixture.h"

using namespace modeltest;

namespace {

mdl::Sequence Named(const std::string& label, int frames, float fps) {
  mdl::Sequence s;
  s.label = label;
  s.frames = frames;
  s.fps = fps;
  s.boxMin = {-16, -16, 0};
  s.boxMax = {16, 16, 72};
  return s;
}

// A submodel of body part `part`: one vertex, no meshes.
mdl::Submodel Point() {
  mdl::Submodel sub;
  sub.vertices = {{0, 0, 0}};
  sub.vertexBones = {0};
  return sub;
}

class AnimatedModelTest : public ModelTest {
 protected:
  // A second Load in a test sets up the same model_ again, so a reference kept from an earlier
  // Load shows the newly loaded file.
  AnimatedModel& Load(const mdl::Model& m, const std::string& name = "m.mdl") {
    WriteModelFiles(name, m);
    model_.Setup("test_class", name, 1, 2, 3, gameApp.device.get());
    return model_;
  }
  AnimatedModel model_;
};

}  // namespace

TEST(AnimatedModelObject, StartsEmpty) {
  AnimatedModel m;
  EXPECT_EQ(m.className, "aa");
  EXPECT_EQ(m.fileName, "bb");
  EXPECT_EQ(m.animationName, "idle");
  EXPECT_EQ(m.defaultAnimation, "idle");
  EXPECT_EQ(m.visible, 0);
  EXPECT_FALSE(m.modelData);
  // Without a file every operation leaves the model as it is.
  m.StepAnimation(0.05f);
  m.Update(0.05f);
  m.PlayAnimation("fly1");
  // With no controller there is no byte to round to, so the value comes back unchanged; -1 below
  // tells that there is no such body part.
  EXPECT_EQ(m.SetControllerValue(0, 12.5f), 12.5f);
  EXPECT_EQ(m.SelectBodyPartModel(0, 1), -1);
  EXPECT_EQ(m.SetSkinFamily(3), 0);
  std::vector<ModelVertex> none;
  m.AppendTriangles(none);
  EXPECT_TRUE(none.empty());
}

TEST_F(AnimatedModelTest, SetupBindsTheFileAndStartsIdleWithControllersAtZero) {
  mdl::Model m = SmallModel();
  // With idle in second place, a Setup that simply took sequence 0 would be caught.
  m.sequences.insert(m.sequences.begin(), Named("fly1", 5, 10));
  m.controllers.push_back({0, 8, -30, 30, 0});
  m.controllers.push_back({0, 1, 0, 64, 4});
  AnimatedModel& a = Load(m);
  EXPECT_EQ(a.visible, 1);
  EXPECT_EQ(a.className, "test_class");
  EXPECT_EQ(a.sequence, 1) << "idle is the second sequence";
  // 0 lies halfway along the range, and half of 255 is 127.5, cut to 127.
  EXPECT_EQ(a.controllers[0], 127) << "the setting that stands for 0 on -30 .. 30";
  EXPECT_EQ(a.channel4, 0);
  EXPECT_FLOAT_EQ(a.frame.position.y, 2.0f);
}

TEST_F(AnimatedModelTest, FramesAdvanceAtTheSequenceRateAndLoopWithCycleFinishedForOneStep) {
  mdl::Model m = SmallModel();  // "idle": 10 frames at 10 per second
  m.sequences.push_back(Named("still", 1, 10));
  AnimatedModel& a = Load(m);

  // Without the limit, half a second at 10 frames per second would be 5 frames.
  a.StepAnimation(0.5f);
  EXPECT_FLOAT_EQ(a.animFrame, 1.0f) << "a step counts at most 0.1 s";

  // 10 frames loop over 9 frames: every 0.9 s.
  a.animFrame = 0.0f;
  // Each step is 0.0625 s x 10 = 0.625 frames: step 14 stands at 8.75, step 15 wraps to 0.375 and
  // step 16 ends at 1.0. A count of 1 shows that step 16 cleared the flag again.
  int finished = 0, wrapStep = -1;
  for (int step = 1; step <= 16; ++step) {
    a.StepAnimation(0.0625f);
    if (a.cycleFinished) {
      ++finished;
      wrapStep = step;
    }
  }
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(wrapStep, 15) << "frame 8.75 + 0.625 wraps to 0.375";
  EXPECT_NEAR(a.animFrame, 1.0f, 1e-5);

  a.PlayAnimation("still");
  for (int step = 0; step < 5; ++step) {
    a.StepAnimation(0.0625f);
    EXPECT_EQ(a.animFrame, 0.0f) << "a sequence of one frame stays at frame 0";
    EXPECT_EQ(a.cycleFinished, 0);
  }
}

TEST_F(AnimatedModelTest, AFinishedCycleReturnsToIdleOnlyWhenTheFileHasIt) {
  for (bool hasIdle : {true, false}) {
    mdl::Model m = SmallModel();
    if (!hasIdle) m.sequences[0].label = "fly1";
    m.sequences.push_back(Named("fly_fast", 3, 10));
    AnimatedModel& a = Load(m, hasIdle ? "with.mdl" : "without.mdl");
    a.PlayAnimation("fly_fast");
    // 3 frames loop over 2, so the fourth step reaches 2.5 and sets the flag. The limit of 10 ends
    // the loop if the flag never comes.
    for (int i = 0; i < 10 && !a.cycleFinished; ++i) a.StepAnimation(0.0625f);
    ASSERT_EQ(a.cycleFinished, 1);
    // Update reads the flag that the last StepAnimation left, so it has to follow the step that
    // finished the cycle.
    a.Update(0.0625f);
    if (hasIdle) {
      EXPECT_EQ(a.animationName, "idle");
      EXPECT_EQ(a.sequence, 0);
      EXPECT_EQ(a.animFrame, 0.0f);
      EXPECT_EQ(a.cycleFinished, 0);
    } else {
      EXPECT_EQ(a.animationName, "fly_fast") << "it goes on looping";
      EXPECT_EQ(a.sequence, 1);
      EXPECT_EQ(a.cycleFinished, 1);
    }
  }
}

TEST_F(AnimatedModelTest, UnknownAnimationNamesChangeNothing) {
  mdl::Model m = SmallModel();
  m.sequences.push_back(Named("fly1", 4, 10));
  AnimatedModel& a = Load(m);
  a.PlayAnimation("fly1");
  a.animFrame = 1.5f;
  a.PlayAnimation("jump");
  a.SetDefaultAnimation("jump");
  EXPECT_EQ(a.sequence, 1);
  EXPECT_EQ(a.animFrame, 1.5f);
  EXPECT_EQ(a.animationName, "fly1");
  EXPECT_EQ(a.defaultAnimation, "idle");
  // A name that is not found gives the number of sequences, here 2, which is no valid index.
  EXPECT_EQ(a.FindSequence("jump"), 2);
  a.PlayAnimation("fly1");
  EXPECT_EQ(a.animFrame, 0.0f) << "playing the running animation restarts it";
  // An index past the end selects the first sequence, one below 0 the last.
  EXPECT_EQ(a.SelectSequence(7), 0);
  EXPECT_EQ(a.SelectSequence(-1), 1);
}

TEST_F(AnimatedModelTest, BoundsSwapYAndZAndTheRadiusIsHalfTheFlatDiagonal) {
  AnimatedModel& a = Load(SmallModel());
  a.UpdateBounds();
  EXPECT_FLOAT_EQ(a.bounds.max.x, 16);
  EXPECT_FLOAT_EQ(a.bounds.max.y, 72);
  EXPECT_FLOAT_EQ(a.bounds.max.z, 16);
  EXPECT_FLOAT_EQ(a.bounds.min.x, -16);
  EXPECT_FLOAT_EQ(a.bounds.min.y, 0);
  EXPECT_FLOAT_EQ(a.bounds.min.z, -16);
  // Half of sqrt(32 x 32 + 32 x 32); the height of 72 does not count.
  EXPECT_FLOAT_EQ(a.radius, 22.627417f);
}

TEST_F(AnimatedModelTest, ControllerSettingsQuantiseTheValueInTheControllersUnits) {
  struct Case {
    const char* what;
    int32_t type;
    float start, end;
    int channel;
    float value;
    int stored;
    float returned;
  } cases[] = {
      {"0 on -30 .. 30 stands for a little below 0", 8, -30, 30, 0, 0, 127, -0.1176471f},
      {"370 on a full circle wraps to 10 degrees", 8, 0, 360, 0, 370, 7, 9.882353f},
      {"-10 on a full circle wraps to 350 degrees", 8, 0, 360, 0, -10, 247, 348.70588f},
      {"a reversed range negates the value", 8, 30, -30, 0, 15, 191, -14.941176f},
      {"a value past half a turn from the middle turns back", 16, -30, 30, 1, 350, 85, -10},
      {"translations are clamped to the range", 1, 0, 10, 2, 25, 255, 10},
      {"a range of no width stands for its start", 8, 5, 5, 0, 40, 0, 5},
      {"channel 4 counts to 64", 1, 0, 64, 4, 32, 32, 32},
  };
  // The byte is the value's share of the range times 255, cut to a whole number, and the result is
  // worked out from the byte. For 370: 10 / 360 x 255 = 7.08 is stored as 7, and 7 x 360 / 255 =
  // 9.88. For 15 on 30 .. -30 the value becomes -15, 45 / 60 x 255 = 191.25 is stored as 191, and
  // 30 - 191 x 60 / 255 = -14.94.
  for (const Case& c : cases) {
    mdl::Model m = SmallModel();
    m.controllers.push_back({0, c.type, c.start, c.end, c.channel});
    // The pointer difference is the row's index, which works only because c is a reference into
    // the array; it gives each row a file of its own.
    AnimatedModel& a = Load(m, std::string("c") + std::to_string(&c - cases) + ".mdl");
    const float returned =
        c.channel == 4 ? a.SetChannel4Value(c.value) : a.SetControllerValue(c.channel, c.value);
    EXPECT_EQ(c.channel == 4 ? a.channel4 : a.controllers[c.channel], c.stored) << c.what;
    EXPECT_NEAR(returned, c.returned, 1e-4) << c.what;
  }
  AnimatedModel& a = Load(SmallModel(), "plain.mdl");
  EXPECT_EQ(a.SetControllerValue(2, 4.5f), 4.5f) << "no controller on the channel";
  EXPECT_EQ(a.SetBlendValue(0, 4.5f), 4.5f) << "a sequence without blends";
}

TEST_F(AnimatedModelTest, BlendSettingsFollowTheCurrentSequenceAndUpdateHoldsThemAtZero) {
  mdl::Model m = SmallModel();
  m.sequences[0].blendTypes[0] = 16;
  m.sequences[0].blendStarts[0] = -45;
  m.sequences[0].blendEnds[0] = 45;
  AnimatedModel& a = Load(m);
  // 45 is the end of the range and maps to byte 255 without rounding loss.
  EXPECT_NEAR(a.SetBlendValue(0, 45), 45, 1e-4);
  EXPECT_EQ(a.blends[0], 255);
  a.Update(0.0625f);
  EXPECT_EQ(a.blends[0], 127) << "the setting for 0";
}

TEST_F(AnimatedModelTest, UpdateCountsTheTimersDown) {
  AnimatedModel& a = Load(SmallModel());
  // Quarters and halves are exact in binary, so plain equality holds below. The full 0.25 s is
  // taken off: the 0.1 s limit of StepAnimation does not apply to the timers.
  a.countdowns[0] = 0.5f;
  a.countdowns[9] = 0.25f;
  a.timers[3].Start(0.5f, 0);
  a.Update(0.25f);
  EXPECT_EQ(a.countdowns[0], 0.25f);
  EXPECT_EQ(a.countdowns[9], 0.0f);
  EXPECT_EQ(a.timers[3].remaining, 0.25f);
  a.Update(0.5f);
  EXPECT_EQ(a.countdowns[0], 0.0f) << "countdowns stop at 0";
}

TEST_F(AnimatedModelTest, BodyValueDigitsPickTheSubmodels) {
  mdl::Model m = SmallModel();
  m.bodyParts = {{"a", 1, {Point(), Point(), Point(), Point()}},
                 {"b", 4, {Point(), Point(), Point(), Point()}}};
  AnimatedModel& a = Load(m);
  const MdlHeader h = MdlHeader::Read(*a.modelData);
  // The model keeps its submodel as an offset into the file, so the expected one is found by going
  // from the header to the body part record and on to the submodel record.
  auto submodelOf = [&](int part, int index) {
    const MdlBodyPart p = MdlBodyPart::Read(*a.modelData, RecordOffset(h.bodyPartOffset, part, 76));
    return RecordOffset(p.submodelOffset, index, 112);
  };
  // The parts have place values 1 and 4: 7 / 1 % 4 = 3 for part 0 and 7 / 4 % 4 = 1 for part 1.
  a.bodyValue = 7;
  a.SelectSubmodel(0);
  EXPECT_EQ(a.submodel, submodelOf(0, 3));
  a.SelectSubmodel(1);
  EXPECT_EQ(a.submodel, submodelOf(1, 1));
  a.SelectSubmodel(5);
  EXPECT_EQ(a.submodel, submodelOf(0, 3)) << "a part past the count is part 0";

  EXPECT_EQ(a.SelectBodyPartModel(1, 2), 2);
  // Part 1's digit goes from 1 to 2 while part 0 keeps 3: 3 x 1 + 2 x 4 = 11.
  EXPECT_EQ(a.bodyValue, 11);
  EXPECT_EQ(a.SelectBodyPartModel(0, 4), 3) << "no submodel 4: the current one stays";
  EXPECT_EQ(a.SelectBodyPartModel(2, 0), -1);
}

TEST_F(AnimatedModelTest, DetailFollowsTheCameraDistance) {
  struct Case {
    int submodels;
    float distance;
    int expected;
  } cases[] = {
      {8, 100, 0},  {8, 600, 5},     {8, 601, 1},  {8, 1200, 2}, {8, 1600, 3},
      {8, 2100, 4}, {8, 2600, 5},    {8, 3100, 6}, {8, 1e5f, 7}, {3, 1200, 2},
      {3, 2600, 2}, {3, 600, 5 % 3}, {1, 5000, 0},
  };
  // At exactly 600 the earlier choice stays, 5 of 8 submodels or 5 % 3 = 2 of 3; nearer gives
  // submodel 0, and 601 already gives 1.
  for (const Case& c : cases) {
    mdl::Model m = SmallModel();
    m.bodyParts[0].submodels.assign(size_t(c.submodels), Point());
    AnimatedModel& a = Load(m, "lod" + std::to_string(&c - cases) + ".mdl");
    a.bodyValue = 5 % c.submodels;  // the choice before
    a.SelectLod(c.distance);
    EXPECT_EQ(a.bodyValue, c.expected) << c.submodels << " submodels at " << c.distance;
  }
}

TEST_F(AnimatedModelTest, SkinFamiliesUpToTheCountAreAccepted) {
  mdl::Model m = SmallModel();
  m.textures.push_back({"other.bmp", 0, 32, 32});
  m.skins = {{0}, {1}};
  AnimatedModel& a = Load(m);
  EXPECT_EQ(a.SetSkinFamily(1), 1);
  EXPECT_EQ(a.SetSkinFamily(2), 2) << "a family equal to the count is accepted";
  // A refused family leaves the one set before, so the setter returns 2 and not 3.
  EXPECT_EQ(a.SetSkinFamily(3), 2);
  EXPECT_EQ(a.skinFamily, 2);
}
