/*
 * Keeps model files in a fixed array of slots and gives their blocks to the models that ask for
 * them by name. LoadFromCache looks the name up; on a miss the next free slot runs LoadFiles,
 * which reads the model, texture and sequence-group files, registers the texture names and has the
 * whole set checked. The asking model then takes references to the slot's blocks. A file that
 * cannot be read or fails a check ends the game, so a slot is counted only once its data has
 * passed.
 */
#include "scene/ModelCache.h"

#include <cstdio>

#include "platform/Files.h"
#include "platform/Report.h"
#include "scene/ModelCheck.h"
#include "shell/EndGame.h"

std::unique_ptr<AnimatedModel[]> modelCache;
int32_t modelCacheCount = 0;

namespace {

// Model files, their texture files and their sequence-group files live here.
const char* const MODEL_FOLDER = "model";

// A model file that cannot be used ends the game as a missing one does: the
// line printed, exit code 1, no shutdown.
[[noreturn]] void EndWith(const std::string& line) {
  EndGame(1, line + "\n", EndMessage::STDOUT, false);
}

ModelData ReadBlock(const std::string& name) {
  auto block = std::make_shared<ModelBlock>();
  block->name = name;
  if (!platform::files::ReadAll(name, block->bytes, {MAX_MODEL_FILE_SIZE, "a model file"},
                                MODEL_FOLDER))
    EndWith("unable to open " + name);
  return block;
}

void RegisterTextures(const ModelBlock& block, platform::gfx::Device* device) {
  const MdlHeader h = MdlHeader::Read(block);
  // An offset of 0 means there is no table, whatever the count says. CheckModelHeader must have
  // passed before this call, as the loop trusts both the count and the offset.
  if (h.textureOffset == 0) return;
  for (int i = 0; i < h.textureCount; ++i) {
    const MdlTexture t =
        MdlTexture::Read(block, RecordOffset(h.textureOffset, i, MDL_TEXTURE_SIZE));
    modelTextureNames.Register(std::string(t.name), modelTextureCount, modelTextures, device,
                               MODEL_FOLDER);
  }
}

// The name with its last four characters (".mdl") replaced.
std::string Companion(const std::string& name, const std::string& ending) {
  // With "car.mdl", the ending "T.mdl" gives "carT.mdl" and "01.mdl" gives "car01.mdl". The four
  // characters are cut without being looked at, and a name shorter than four is dropped whole.
  return name.substr(0, name.size() < 4 ? 0 : name.size() - 4) + ending;
}

}  // namespace

int FindCachedModel(const std::string& name, const AnimatedModel* cache, int count) {
  if (!cache || count <= 0) return 1;
  for (int i = 0; i < count; ++i)
    if (cache[i].fileName == name) return i;
  return count;
}

void RecreateModelCache() {
  ReleaseModelCache();
  modelCache = std::make_unique<AnimatedModel[]>(MODEL_CACHE_SLOTS);
}

// Models bound to a slot hold their own references, so a block they share lives on after its slot
// until the last of them lets go.
void ReleaseModelCache() {
  if (modelCache)
    for (int i = 0; i < modelCacheCount; ++i) modelCache[i].FreeModelData();
  modelCache.reset();
  modelCacheCount = 0;
}

ModelData AnimatedModel::ReadModelFile(const std::string& name, platform::gfx::Device* device) {
  ModelData block = ReadBlock(name);
  const std::string why = CheckModelHeader(*block);
  if (!why.empty()) EndWith("bad model file " + name + ": " + why);
  RegisterTextures(*block, device);
  return block;
}

ModelData AnimatedModel::ReadSequenceFile(const std::string& name) {
  return ReadBlock(name);
}

void AnimatedModel::LoadFiles(const std::string& name, platform::gfx::Device* device) {
  sequence = 0;
  animFrame = 0.0f;
  bodyValue = 0;
  skinFamily = 0;
  for (uint8_t& c : controllers) c = 0;
  blends[0] = blends[1] = 0;
  channel4 = 0;
  modelData.reset();
  textureData.reset();
  submodel = 0;
  for (ModelData& group : groupData) group.reset();
  for (float& v : controllerValues) v = 0.0f;
  fileName = name;

  modelData = ReadModelFile(name, device);
  const MdlHeader h = MdlHeader::Read(*modelData);
  // A model with no textures of its own takes them from the companion file; otherwise both members
  // share one block.
  textureData = h.textureCount != 0 ? modelData : ReadModelFile(Companion(name, "T.mdl"), device);
  // The count is checked before the loop because g indexes groupData. The full check has to wait
  // until the group files are in, since sequences point into them.
  std::string why = CheckSequenceGroupCount(*modelData);
  if (!why.empty()) EndWith("bad model file " + name + ": " + why);
  char ending[16];
  for (int g = 1; g < h.groupCount; ++g) {
    std::snprintf(ending, sizeof ending, "%02d.mdl", g);
    groupData[g] = ReadSequenceFile(Companion(name, ending));
  }
  why = CheckModelFiles(*modelData, *textureData, groupData);
  if (!why.empty()) EndWith("bad model file " + why);
}

void AnimatedModel::FreeModelData() {
  if (!modelData) return;
  modelData.reset();
  textureData.reset();
  for (ModelData& group : groupData) group.reset();
  submodel = 0;
}

void AnimatedModel::ReloadTextures(platform::gfx::Device* device) const {
  if (textureData) RegisterTextures(*textureData, device);
}

void AnimatedModel::LoadFromCache(const std::string& name, platform::gfx::Device* device) {
  if (!modelCache) RecreateModelCache();
  int i = FindCachedModel(name, modelCache.get(), modelCacheCount);
  if (i >= modelCacheCount) {
    if (modelCacheCount >= MODEL_CACHE_SLOTS) {
      // Every slot holds another file: the model stays without one and
      // draws nothing.
      std::printf("no slot left in the model cache for %s (it holds %d files)\n",
                  platform::ShownText(name).c_str(), MODEL_CACHE_SLOTS);
      std::fflush(stdout);
      modelData.reset();
      textureData.reset();
      for (ModelData& group : groupData) group.reset();
      submodel = 0;
      visible = 0;
      return;
    }
    modelCache[modelCacheCount].LoadFiles(name, device);
    ++modelCacheCount;
    // Searched again because a miss need not return the free slot: an empty cache gives 1, yet
    // slot 0 was filled. With three slots used, the file lands in slot 3 and this finds 3.
    i = FindCachedModel(name, modelCache.get(), modelCacheCount);
  }
  const AnimatedModel& slot = modelCache[i];
  modelData = slot.modelData;
  submodel = slot.submodel;
  textureData = slot.textureData;
  // References are shared here, no file bytes are copied. The sequence, frame, body and skin
  // values of this model are left as they were.
  for (int g = 0; g < MAX_SEQUENCE_GROUPS; ++g) groupData[g] = slot.groupData[g];
  for (int c = 0; c < MAX_MODEL_CONTROLLERS; ++c) {
    controllerValues[c] = slot.controllerValues[c];
    controllers[c] = slot.controllers[c];
  }
  blends[0] = slot.blends[0];
  blends[1] = slot.blends[1];
  channel4 = slot.channel4;
  visible = 1;
}
