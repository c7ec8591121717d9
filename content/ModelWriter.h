#pragma once

// Writes studio model files (".mdl") from a description: the model file, its
// texture file when the textures are kept apart, and its sequence-group
// files. The sample world's models and the model tests' fixtures are made
// with it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Vec3.h"

namespace content::mdl {

// One run of an animated channel: `frames` frames, of which the first
// values.size() have a stored value; the later ones repeat the last.
struct AnimRun {
  int frames = 1;
  std::vector<int16_t> values;
};
// No runs: the channel is not animated and keeps its bone's rest value.
using Channel = std::vector<AnimRun>;

// Channels per bone: position x, y, z, rotation x, y, z.
using BoneChannels = std::array<Channel, 6>;

// Run-length codes one value per frame; a channel of zeros is not animated.
Channel CompressChannel(const std::vector<int16_t>& perFrame);

struct Bone {
  std::string name;
  int32_t parent = -1;
  std::array<int32_t, 6> controllers = {-1, -1, -1, -1, -1, -1};
  std::array<float, 6> rest = {};  // positions in file units, angles in radians
  std::array<float, 6> scale = {1.0f / 64,   1.0f / 64,   1.0f / 64,
                                1.0f / 4096, 1.0f / 4096, 1.0f / 4096};
};

struct Controller {
  int32_t bone = 0;
  int32_t type = 0;
  float start = 0.0f, end = 0.0f;
  int32_t channel = 0;
};

struct Sequence {
  std::string label;
  float fps = 10.0f;
  int32_t frames = 1;
  int32_t motionFlags = 0;
  int32_t motionBone = 0;
  Vec3 boxMin, boxMax;  // file axes, z up
  // One per blended animation (1, 2 or 4), each with the channels of every
  // bone; bones past the end of a list are not animated.
  std::vector<std::vector<BoneChannels>> animations = {{}};
  int32_t blendTypes[2] = {0, 0};
  float blendStarts[2] = {0.0f, 0.0f};
  float blendEnds[2] = {0.0f, 0.0f};
  int32_t group = 0;
  // Written as the blend count when not 0, whatever the animations hold.
  int32_t blendCountOverride = 0;
};

struct Texture {
  std::string name;  // the picture's file name in the folder "model"
  int32_t flags = 0;
  int32_t width = 64, height = 64;
};

struct CommandVertex {
  int16_t vertex = 0;
  int16_t normal = 0;
  int16_t s = 0, t = 0;  // texels
};

struct Command {
  bool fan = false;  // else a strip
  std::vector<CommandVertex> vertices;
};

struct Mesh {
  int32_t skinRef = 0;
  std::vector<Command> commands;
  // -1: the number of triangles the commands make.
  int32_t triangles = -1;
};

struct Submodel {
  std::string name;
  std::vector<Vec3> vertices;  // in the space of their bones
  std::vector<uint8_t> vertexBones;
  std::vector<Mesh> meshes;
};

struct BodyPart {
  std::string name;
  int32_t base = 1;
  std::vector<Submodel> submodels;
};

struct Attachment {
  int32_t bone = 0;
  Vec3 point;
};

struct Model {
  std::string name;  // for the header
  std::vector<Bone> bones;
  std::vector<Controller> controllers;
  std::vector<Sequence> sequences;
  int32_t groupCount = 1;  // groups 1 and up become files of their own
  std::vector<Texture> textures;
  std::vector<std::vector<int16_t>> skins;  // families x references: texture indices
  std::vector<BodyPart> bodyParts;
  std::vector<Attachment> attachments;
  // The texture and skin tables go into a texture file of their own; the
  // model file keeps the skin counts.
  bool separateTextures = false;
};

struct ModelFiles {
  std::vector<uint8_t> model;
  std::vector<uint8_t> textures;             // empty unless the textures are kept apart
  std::vector<std::vector<uint8_t>> groups;  // group g at index g - 1
};

// False, with the reason, when the description cannot be written (a channel
// offset past 16 bits, a run past 255 frames or values).
bool WriteModel(const Model& model, ModelFiles& out, std::string& error);

}  // namespace content::mdl
