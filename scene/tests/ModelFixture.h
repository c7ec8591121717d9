#pragma once

// Shared by the model tests: small models described for content's model
// writer, and a world folder of the test's own that the test runs in.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/ModelWriter.h"
#include "platform/Files.h"
#include "platform/testing/TestFolder.h"
#include "scene/ModelCache.h"
#include "scene/ModelDraw.h"
#include "shell/TextureNameList.h"

namespace modeltest {

namespace mdl = content::mdl;
namespace fs = std::filesystem;

// One value per frame, run-length coded.
inline mdl::Channel Frames(std::initializer_list<int16_t> values) {
  return mdl::CompressChannel(std::vector<int16_t>(values));
}

// A model of one root bone at the origin (unit scales, so stored values are
// the channel values themselves) with one body part of one submodel: a fan
// of four vertices along the file's z axis, textured with "skin.bmp". One
// sequence "idle" of 10 frames at 10 frames a second, not animated.
inline mdl::Model SmallModel() {
  mdl::Model m;
  m.name = "small";
  mdl::Bone root;
  root.name = "root";
  root.scale = {1, 1, 1, 1, 1, 1};
  m.bones.push_back(root);
  mdl::Sequence idle;
  idle.label = "idle";
  idle.frames = 10;
  idle.fps = 10.0f;
  idle.boxMin = {-16, -16, 0};
  idle.boxMax = {16, 16, 72};
  m.sequences.push_back(idle);
  m.textures.push_back({"skin.bmp", 0, 64, 64});
  m.skins = {{0}};
  mdl::Submodel sub;
  sub.name = "body";
  sub.vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  sub.vertexBones = {0, 0, 0, 0};
  mdl::Mesh mesh;
  mesh.commands.push_back({true, {{0, 0, 0, 0}, {1, 0, 0, 64}, {2, 0, 64, 64}, {3, 0, 64, 0}}});
  sub.meshes.push_back(mesh);
  m.bodyParts.push_back({"body", 1, {sub}});
  return m;
}

// Writes the model's files under "model" of the current folder: name, its
// texture file (name ending "T.mdl") and its group files ("01.mdl" ...).
inline void WriteModelFiles(const std::string& name, const mdl::Model& model) {
  mdl::ModelFiles files;
  std::string error;
  ASSERT_TRUE(mdl::WriteModel(model, files, error)) << error;
  auto write = [](const std::string& file, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(platform::files::WriteAllAtomic("model/" + file, bytes.data(), bytes.size()));
  };
  const std::string stem = name.substr(0, name.size() - 4);
  write(name, files.model);
  if (!files.textures.empty()) write(stem + "T.mdl", files.textures);
  for (size_t g = 0; g < files.groups.size(); ++g) {
    char ending[32];
    std::snprintf(ending, sizeof ending, "%02d.mdl", int(g + 1) % 100);
    write(stem + ending, files.groups[g]);
  }
}

// Runs the test in a fresh world folder with an empty "model" folder, an
// empty model cache and empty model texture lists.
class ModelTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    EnterFreshFolder("models_", {"model"});
    ReleaseModelCache();
    modelTextureNames.Release(modelTextureCount, modelTextures);
    CreateModelVertexScratch();
  }
  void TearDown() override {
    ReleaseModelCache();
    modelTextureNames.Release(modelTextureCount, modelTextures);
  }
};

}  // namespace modeltest
