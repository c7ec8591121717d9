#pragma once

// The game's animated object: a studio model file bound through the model
// cache, an object frame that places and turns it, the current animation and
// its frame, controller and blend settings, bounds, attachment points and a
// few timers for its owner. The riders and their brooms, the flags, the sky
// box and the menus' rider previews are animated models; so are the model
// cache's slots, which only hold the files they read.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/ObjectFrame.h"
#include "core/RepeatTimer.h"
#include "core/Vec3.h"
#include "scene/ModelFormat.h"
#include "shell/TextureNameList.h"

namespace platform::gfx {
class Device;
}

struct ModelVertex;
struct ModelTessellation;

// Where one mesh's triangles lie in a triangle list, and its picture.
struct MeshRange {
  std::string picture;
  size_t firstVertex = 0;
  size_t vertexCount = 0;
};

// The box of a model's current sequence, corners relative to the model's
// position, in world axes (y up).
struct OrientedBox {
  Vec3 max;
  Vec3 min;

  void Set(const Vec3& newMax, const Vec3& newMin) {
    max = newMax;
    min = newMin;
  }
};

// One animation's pose of every bone.
struct Quaternion {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// Where the animation data of one sequence starts: a block (the model file or
// a sequence-group file) and an offset in it.
struct AnimationData {
  const ModelBlock* block = nullptr;
  int64_t offset = 0;
};

struct AnimatedModel {
  // Pose part: what posing and drawing read.
  int32_t sequence = 0;
  float animFrame = 0.0f;
  int32_t bodyValue = 0;  // one digit per body part, in the bases of the parts
  int32_t skinFamily = 0;
  uint8_t controllers[MAX_MODEL_CONTROLLERS] = {};
  uint8_t blends[2] = {};
  uint8_t channel4 = 0;
  ModelData modelData;
  int64_t submodel = 0;                      // offset of the chosen submodel record; 0 none
  ModelData textureData;                     // the block with the texture and skin tables
  ModelData groupData[MAX_SEQUENCE_GROUPS];  // sequence groups 1 to 31; slot 0 stays empty
  float controllerValues[MAX_MODEL_CONTROLLERS] = {};  // per controller record, file order

  // Text fields are kept whole, whatever their length.
  std::string fileName = "bb";
  float radius = 0.0f;
  ObjectFrame frame;
  std::string animationName = "idle";     // the animation last started
  std::string defaultAnimation = "idle";  // the one the model returns to
  OrientedBox bounds;
  uint8_t cycleFinished = 0;
  float previousFrame = 0.0f;
  // Relative to the model's position, in world axes; [0] is where a rider's
  // broom sits. Computed when the model is posed.
  Vec3 attachments[MAX_MODEL_ATTACHMENTS];
  std::string className = "aa";
  uint8_t visible = 0;
  // General-purpose timers: only the owner reads and sets them; Update
  // counts them down.
  float countdowns[10] = {};
  RepeatTimer timers[10];

  // An empty model; it has no file until Setup.
  AnimatedModel() = default;
  AnimatedModel(const std::string& newClassName, const std::string& newFileName, float x, float y,
                float z, platform::gfx::Device* device);

  // Binds the model to a file through the cache and resets its animation:
  // controllers at the setting for 0, "idle" playing and the default. The
  // pictures of a file read here are loaded on `device`.
  void Setup(const std::string& newClassName, const std::string& newFileName, float x, float y,
             float z, platform::gfx::Device* device);

  // The model cache's part; pictures are registered with `device`.
  static ModelData ReadModelFile(const std::string& name, platform::gfx::Device* device);
  static ModelData ReadSequenceFile(const std::string& name);
  void LoadFiles(const std::string& name, platform::gfx::Device* device);
  void FreeModelData();
  void ReloadTextures(platform::gfx::Device* device) const;
  void LoadFromCache(const std::string& name, platform::gfx::Device* device);

  // Animation.
  int FindSequence(const std::string& name) const;
  int SelectSequence(int index);
  void PlayAnimation(const std::string& name);
  void SetDefaultAnimation(const std::string& name);
  void StepAnimation(float dt);
  void Update(float dt);
  void UpdateBounds();
  float SetControllerValue(int channel, float value);
  float SetChannel4Value(float value);
  float SetBlendValue(int blend, float value);
  int SelectBodyPartModel(int part, int model);
  void SelectLod(float distance);
  int SetSkinFamily(int family);
  // The skin-family count of the model file; 0 without one.
  int SkinFamilyCount() const;

  // Posing.
  void BuildBoneMatrices();
  void ComputeControllerValues();
  AnimationData FindAnimationData(const MdlSequence& sequenceRecord) const;
  void DecodeBonePoses(Vec3* positions, Quaternion* rotations, const MdlSequence& sequenceRecord,
                       AnimationData animation, float poseFrame);
  void DecodeBoneRotation(int wholeFrame, float fraction, const MdlBone& bone,
                          AnimationData boneAnimation, Quaternion& out) const;
  void DecodeBonePosition(int wholeFrame, float fraction, const MdlBone& bone,
                          AnimationData boneAnimation, Vec3& out) const;
  void BlendBonePoses(Quaternion* rotationsA, Vec3* positionsA, Quaternion* rotationsB,
                      const Vec3* positionsB, float weight) const;

  // Drawing, with the device and the texture slots that modelTextureNames
  // maps names to (modelTextures).
  void Draw(platform::gfx::Device* device, std::span<const TextureSlot> textures);
  void DrawBodyParts(platform::gfx::Device* device, std::span<const TextureSlot> textures);
  void SelectSubmodel(int bodyPart);
  void DrawSubmodel(platform::gfx::Device* device, std::span<const TextureSlot> textures);
  int CountTriangles() const;
  // The triangle lists Draw would draw, without a device: poses the model and
  // appends every body part's chosen submodel, mesh by mesh, noting each
  // mesh's range in `meshes` when given.
  void AppendTriangles(std::vector<ModelVertex>& out, std::vector<MeshRange>* meshes = nullptr);

 private:
  // The current sequence's record, or false when the model has no file or
  // no such sequence.
  bool CurrentSequence(MdlSequence& out) const;
  // Turns the current submodel's commands into indexed triangle lists in
  // `out`, mesh by mesh.
  void TessellateSubmodel(ModelTessellation& out) const;
};
