/*
 * Checks how a model's files are found, read once, kept and refused. The cache tests write files
 * into the test's model folder, build AnimatedModel objects on them and look at the shared state
 * these fill: the cache slots with their count, and the list of texture names. Errors that end the
 * process run as death tests. The last test works on memory alone: a description goes through
 * Written to become bytes, is damaged before or after that step, and reaches CheckModelFiles,
 * which answers with a reason, or with an empty text for a sound model.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "race/GameApp.h"
#include "scene/BoneAnimation.h"
#include "scene/ModelCache.h"
#include "scene/ModelCheck.h"
#include "scene/tests/ModelFixture.h"

using namespace modeltest;

namespace {

// The death tests start a fresh copy of the test program: a fork of this one
// keeps none of the threads that earlier tests started (the GL driver's) nor
// what they held, and its exit can wait on them for ever.
class ModelCacheTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The test framework restores its flags after each test, so the style has to be set again for
    // each one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

// The model's files in memory, as the loader would hold them.
struct Blocks {
  ModelBlock model, textures;
  // Indexed by sequence group number. Entry 0 stays null, because Written fills the array from 1
  // on.
  ModelData groups[MAX_SEQUENCE_GROUPS];
};

// Turns a description into blocks without touching the disk. A failed write is only recorded,
// since a function that returns a value cannot use the ASSERT macros; the caller then goes on with
// whatever was written.
Blocks Written(const mdl::Model& m) {
  mdl::ModelFiles files;
  std::string error;
  EXPECT_TRUE(mdl::WriteModel(m, files, error)) << error;
  Blocks b;
  b.model = {"m.mdl", files.model};
  // A model without a texture file of its own serves as its own texture block, so the checker gets
  // both in either case.
  b.textures = files.textures.empty() ? b.model : ModelBlock{"mT.mdl", files.textures};
  // The writer's list begins with group 1: its entry 0 goes to groups[1].
  for (size_t g = 0; g < files.groups.size(); ++g)
    b.groups[g + 1] = std::make_shared<ModelBlock>(ModelBlock{"m0x.mdl", files.groups[g]});
  return b;
}

// Overwrites four bytes in the machine's byte order. The caller must keep at + 4 within the block,
// as nothing here checks it; the copy also works at an unaligned offset.
void PutInt(ModelBlock& b, int64_t at, int32_t v) {
  std::memcpy(&b.bytes[size_t(at)], &v, 4);
}

// Runs the statement with the standard output sent to the standard error,
// where a death test reads what the process wrote.
#define EXPECT_ENDS_WITH_CODE_1(statement, message) \
  EXPECT_EXIT(                                      \
      {                                             \
        dup2(2, 1);                                 \
        statement;                                  \
      },                                            \
      ::testing::ExitedWithCode(1), message)

}  // namespace

TEST_F(ModelCacheTest, EachFileIsReadOnceIntoTheNextSlot) {
  WriteModelFiles("rider.mdl", SmallModel());
  AnimatedModel first("a", "rider.mdl", 0, 0, 0, gameApp.device.get());
  EXPECT_EQ(modelCacheCount, 1);
  EXPECT_EQ(modelCache[0].fileName, "rider.mdl");
  EXPECT_EQ(modelTextureCount, 1);
  ASSERT_TRUE(fs::remove(world / "model" / "rider.mdl"));
  AnimatedModel second("b", "rider.mdl", 0, 0, 0,
                       gameApp.device.get());  // would end the test if it read the file
  EXPECT_EQ(modelCacheCount, 1);
  // Both sides are shared pointers, so equality means one block in memory and not just equal
  // bytes.
  EXPECT_EQ(second.modelData, first.modelData) << "the blocks are shared";
  EXPECT_EQ(modelTextureCount, 1);
}

TEST_F(ModelCacheTest, NamesDifferingInCaseAreDifferentFiles) {
  WriteModelFiles("rider.mdl", SmallModel());
  AnimatedModel a("a", "rider.mdl", 0, 0, 0, gameApp.device.get());
  AnimatedModel b("b", "RIDER.mdl", 0, 0, 0,
                  gameApp.device.get());  // the same file, found regardless of case
  EXPECT_EQ(modelCacheCount, 2);
  EXPECT_NE(a.modelData, b.modelData);
  EXPECT_EQ(FindCachedModel("RIDER.mdl", modelCache.get(), modelCacheCount), 1);
  // A name that is not cached gives the number of entries, here 2. With no entries the answer is 1
  // and not 0, so in both cases a miss is a result at or above the count.
  EXPECT_EQ(FindCachedModel("Rider.mdl", modelCache.get(), modelCacheCount), 2);
  EXPECT_EQ(FindCachedModel("rider.mdl", nullptr, 0), 1) << "an empty cache gives 1";
}

TEST_F(ModelCacheTest, TexturesAndSequenceGroupsComeFromTheirOwnFiles) {
  // Three groups make two extra files, 01 and 02, because group 0 is the model file itself. Only
  // the new sequence lives in group 2, so a pose with its value proves that this file was used.
  mdl::Model m = SmallModel();
  m.separateTextures = true;
  m.groupCount = 3;
  mdl::Sequence wave = m.sequences[0];
  wave.label = "wave";
  wave.group = 2;
  wave.animations[0].resize(1);
  // One run that holds the single value 42 for all 10 frames.
  wave.animations[0][0][2] = {{10, {42}}};
  m.sequences.push_back(wave);
  WriteModelFiles("flag1.mdl", m);
  ASSERT_TRUE(fs::exists(world / "model" / "flag1T.mdl"));
  ASSERT_TRUE(fs::exists(world / "model" / "flag102.mdl"));

  AnimatedModel flag("flag_class", "flag1.mdl", 0, 0, 0, gameApp.device.get());
  EXPECT_NE(flag.textureData, flag.modelData);
  EXPECT_EQ(flag.textureData->name, "flag1T.mdl");
  ASSERT_TRUE(flag.groupData[1] && flag.groupData[2]);
  EXPECT_EQ(flag.groupData[2]->name, "flag102.mdl");
  EXPECT_FALSE(flag.groupData[3]);
  EXPECT_EQ(modelTextureNames.Find("skin.bmp"), 0) << "registered from the texture file";

  flag.PlayAnimation("wave");
  flag.BuildBoneMatrices();
  EXPECT_FLOAT_EQ(modelBoneMatrices[0].m[1][3], 42.0f) << "posed from group file 02";
  std::vector<ModelVertex> triangles;
  flag.AppendTriangles(triangles);
  EXPECT_EQ(triangles.size(), 6u) << "drawn with the texture file's skins";

  // A device reset empties the lists; the cache registers its pictures again.
  modelTextureNames.Release(modelTextureCount, modelTextures);
  for (int i = 0; i < modelCacheCount; ++i) modelCache[i].ReloadTextures(gameApp.device.get());
  // The picture takes index 0 again, as at the first load, because the list was empty.
  EXPECT_EQ(modelTextureNames.Find("skin.bmp"), 0);
}

TEST_F(ModelCacheTest, AGroupCountOfOneReadsNoGroupFile) {
  for (int groups : {0, 1}) {
    mdl::Model m = SmallModel();
    m.groupCount = groups;
    // Each count needs a name of its own: a repeated name would be answered from the cache and the
    // second file never read.
    const std::string name = "g" + std::to_string(groups) + ".mdl";
    WriteModelFiles(name, m);
    AnimatedModel a("a", name, 0, 0, 0, gameApp.device.get());
    EXPECT_TRUE(a.modelData) << groups << " groups";
    for (const ModelData& g : a.groupData) EXPECT_FALSE(g);
  }
}

using ModelCacheDeathTest = ModelCacheTest;

// Both cases must end with code 1 and name the file. In the second one a failed write exits with
// 2, so it cannot pass for the missing texture file, whose name is the model's with a T before the
// extension.
TEST_F(ModelCacheDeathTest, AMissingFileEndsTheGameWithCode1) {
  EXPECT_ENDS_WITH_CODE_1(AnimatedModel("a", "nowhere.mdl", 0, 0, 0, gameApp.device.get()),
                          "unable to open nowhere\\.mdl");
  // A model whose texture file is missing. The copy of the program that dies
  // empties the test's folder as it starts, so it writes the model itself.
  EXPECT_ENDS_WITH_CODE_1(
      {
        mdl::Model m = SmallModel();
        m.separateTextures = true;
        mdl::ModelFiles files;
        std::string error;
        if (!mdl::WriteModel(m, files, error)) std::exit(2);
        platform::files::WriteAllAtomic("model/bare.mdl", files.model.data(), files.model.size());
        AnimatedModel("a", "bare.mdl", 0, 0, 0, gameApp.device.get());
      },
      "unable to open bareT\\.mdl");
}

TEST_F(ModelCacheDeathTest, AFilePastItsByteLimitIsNotReadAndEndsTheGameWithCode1) {
  WriteModelFiles("huge.mdl", SmallModel());
  // Growing the file pads it with zeros and leaves its contents valid, so the size alone, one byte
  // over the limit, can be the cause. The pattern expects the size message first and the failure
  // to open after it.
  std::filesystem::resize_file(std::filesystem::path("model") / "huge.mdl",
                               MAX_MODEL_FILE_SIZE + 1);
  EXPECT_ENDS_WITH_CODE_1(AnimatedModel("a", "huge.mdl", 0, 0, 0, gameApp.device.get()),
                          "model/huge\\.mdl is larger than the 33554432 bytes a model file may "
                          "hold: it is not read.*unable to open huge\\.mdl");
}

TEST_F(ModelCacheDeathTest, ADamagedFileEndsTheGameWithItsNameAndTheReason) {
  mdl::Model m = SmallModel();
  // The model has a single bone, so the parent 3 names none.
  m.bones[0].parent = 3;
  WriteModelFiles("broken.mdl", m);
  EXPECT_ENDS_WITH_CODE_1(AnimatedModel("a", "broken.mdl", 0, 0, 0, gameApp.device.get()),
                          "bad model file broken\\.mdl: bone 0 has the parent 3");
}

TEST_F(ModelCacheTest, AFortyFirstFileIsRefusedAndItsModelStaysEmpty) {
  WriteModelFiles("m.mdl", SmallModel());
  // The cache goes by name, so copies of one file under different names fill it. Each model is
  // destroyed at the end of its turn, yet its slot stays taken.
  for (int i = 0; i < MODEL_CACHE_SLOTS; ++i) {
    const std::string name = "m" + std::to_string(i) + ".mdl";
    fs::copy_file(world / "model" / "m.mdl", world / "model" / name);
    AnimatedModel a("a", name, 0, 0, 0, gameApp.device.get());
  }
  ASSERT_EQ(modelCacheCount, MODEL_CACHE_SLOTS);
  testing::internal::CaptureStdout();
  // The loop only copied m.mdl and never loaded it, so this is a new name with no slot to go to.
  // Unlike a missing or damaged file, a full cache does not end the process.
  AnimatedModel extra("a", "m.mdl", 0, 0, 0, gameApp.device.get());
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("no slot left in the model cache for m.mdl"), std::string::npos) << said;
  EXPECT_EQ(modelCacheCount, MODEL_CACHE_SLOTS);
  EXPECT_FALSE(extra.modelData);
  // A model with visible at 0 is passed over by Draw, so the one without data is not drawn.
  EXPECT_EQ(extra.visible, 0);
  // The names ran from m0 to m39, so this one sits in the last slot.
  AnimatedModel again("a", "m39.mdl", 0, 0, 0, gameApp.device.get());
  EXPECT_TRUE(again.modelData) << "cached files still bind";
}

TEST(ModelCheck, RefusesDamagedFilesWithTheReason) {
  // Each case damages the description before it is written or the bytes
  // after.
  using Describe = void (*)(mdl::Model&);
  using Bytes = void (*)(Blocks&);
  // Either function may be null, which skips that step. The reason is only a part of the expected
  // text, so the wording around it is free to change.
  struct Case {
    const char* what;
    Describe model;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"a file cut inside its header", nullptr, [](Blocks& b) { b.model.bytes.resize(100); },
       "less than a model header"},
      {"a file cut inside its tables", nullptr,
       [](Blocks& b) { b.model.bytes.resize(b.model.bytes.size() / 2); }, "outside the file"},
      {"a bone table past the end", nullptr,
       [](Blocks& b) { PutInt(b.model, 144, int32_t(b.model.bytes.size()) - 8); }, "bone table"},
      {"a negative count", nullptr, [](Blocks& b) { PutInt(b.model, 204, -1); },
       "body part count is negative"},
      {"more bones than the tables hold", nullptr, [](Blocks& b) { PutInt(b.model, 140, 129); },
       "129 bones"},
      {"a bone parent out of range", [](mdl::Model& m) { m.bones[0].parent = 1; }, nullptr,
       "parent 1"},
      {"a vertex moved by a missing bone",
       [](mdl::Model& m) { m.bodyParts[0].submodels[0].vertexBones[2] = 4; }, nullptr, "bone 4"},
      {"a command index past the vertices",
       [](mdl::Model& m) {
         // The submodel has the vertices 0 to 3, so 4 is the first index out of range.
         m.bodyParts[0].submodels[0].meshes[0].commands[0].vertices[3].vertex = 4;
       },
       nullptr, "vertex 4 of 4"},
      {"a mesh counting more triangles than its commands make",
       [](mdl::Model& m) { m.bodyParts[0].submodels[0].meshes[0].triangles = 9; }, nullptr,
       "counts 9 triangles"},
      {"commands running past the end", nullptr,
       [](Blocks& b) {
         // The offsets exist only once the file is written, so they are followed from the header
         // through the body part and submodel to the first mesh. Its command offset, 4 bytes into
         // the mesh, is then set to the last byte of the file, which leaves a single byte for the
         // commands.
         const MdlHeader h = MdlHeader::Read(b.model);
         const MdlBodyPart part = MdlBodyPart::Read(b.model, h.bodyPartOffset);
         const MdlSubmodel sub = MdlSubmodel::Read(b.model, part.submodelOffset);
         PutInt(b.model, sub.meshOffset + 4, int32_t(b.model.bytes.size()) - 1);
       },
       "commands run past the end"},
      {"a skin reference past the table",
       [](mdl::Model& m) { m.bodyParts[0].submodels[0].meshes[0].skinRef = 1; }, nullptr,
       "skin 1 of 1"},
      {"a skin naming a missing texture", [](mdl::Model& m) { m.skins = {{1}}; }, nullptr,
       "names texture 1 of 1"},
      {"a texture of no width", [](mdl::Model& m) { m.textures[0].width = 0; }, nullptr,
       "0 x 64 texels"},
      {"a sequence of no frames", [](mdl::Model& m) { m.sequences[0].frames = 0; }, nullptr,
       "0 frames"},
      {"a negative frame rate", [](mdl::Model& m) { m.sequences[0].fps = -1; }, nullptr,
       "-1 frames a second"},
      {"runs shorter than the sequence",
       [](mdl::Model& m) {
         m.sequences[0].animations[0].resize(1);
         // One run of 4 frames leaves the last 6 of the sequence's 10 frames without a value.
         m.sequences[0].animations[0][0][4] = {{4, {1, 2}}};
       },
       nullptr, "do not cover its 10 frames"},
      {"a missing sequence group",
       [](mdl::Model& m) {
         // The group file is written properly and its block dropped afterwards, which leaves the
         // sequence pointing at a null entry.
         m.groupCount = 2;
         m.sequences[0].group = 1;
       },
       [](Blocks& b) { b.groups[1].reset(); }, "group 1, which was not read"},
      {"five controllers",
       [](mdl::Model& m) {
         m.controllers.assign(5, {0, 8, 0, 1, 0});
       },
       nullptr, "5 controllers"},
      {"an attachment on a missing bone",
       [](mdl::Model& m) {
         m.attachments = {{2, {}}};
       },
       nullptr, "bone 2 of 1"},
      {"a submodel past the vertex table's size",
       [](mdl::Model& m) {
         m.bodyParts[0].submodels[0].vertices.resize(2049);
         // The bone list grows along with the vertices, and its new entries are 0, a valid bone.
         // Only the vertex count is left to be refused.
         m.bodyParts[0].submodels[0].vertexBones.resize(2049);
       },
       nullptr, "2049 vertices"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh model, so that damage from one does not hide the reason of the
    // next.
    mdl::Model m = SmallModel();
    if (c.model) c.model(m);
    // The writer has to accept the damaged description; if it refuses, Written fails the test.
    Blocks b = Written(m);
    if (c.bytes) c.bytes(b);
    const std::string why = CheckModelFiles(b.model, b.textures, b.groups);
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
  // The undamaged model must pass, or the refusals above would prove nothing about the damage.
  Blocks b = Written(SmallModel());
  EXPECT_EQ(CheckModelFiles(b.model, b.textures, b.groups), "");
}
