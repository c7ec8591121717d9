#pragma once

// The studio model files (".mdl" in the folder "model"): each is read whole
// into one block and used in place. Every offset in a file counts bytes from
// the start of its block; integers are 32-bit little-endian, reals 32-bit
// floats, shorts 16-bit. The records below hold the fields the game reads;
// each is decoded from the block through reads checked against its size, so
// a read past the end gives zeros instead of touching other memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Vec3.h"

// The tables the game keeps for a model are this large; a file that needs
// more is refused when it is loaded.
constexpr int MAX_MODEL_BONES = 128;
constexpr int MAX_MODEL_CONTROLLERS = 4;
constexpr int MAX_MODEL_ATTACHMENTS = 10;
constexpr int MAX_SEQUENCE_GROUPS = 32;
constexpr int MAX_SUBMODEL_VERTICES = 2048;
constexpr int MAX_COMMAND_VERTICES = 10000;

// The bytes a model file (or its texture or sequence-group file) may hold.
// The format bounds its bones, not its sequences or frames: 32 MiB is room
// for over 20000 frames of all MAX_MODEL_BONES bones stored without runs (six
// channels of 2 bytes each), beside meshes of MAX_SUBMODEL_VERTICES vertices,
// far more than a rider, a broom, a flag or a sky box takes.
constexpr size_t MAX_MODEL_FILE_SIZE = size_t(32) << 20;

// Record sizes in bytes.
constexpr int64_t MDL_HEADER_SIZE = 220;  // the fields read end there
constexpr int64_t MDL_BONE_SIZE = 112;
constexpr int64_t MDL_CONTROLLER_SIZE = 24;
constexpr int64_t MDL_SEQUENCE_SIZE = 176;
constexpr int64_t MDL_SEQUENCE_GROUP_SIZE = 104;
constexpr int64_t MDL_TEXTURE_SIZE = 80;
constexpr int64_t MDL_BODY_PART_SIZE = 76;
constexpr int64_t MDL_SUBMODEL_SIZE = 112;
constexpr int64_t MDL_MESH_SIZE = 20;
constexpr int64_t MDL_ATTACHMENT_SIZE = 88;
constexpr int64_t MDL_BONE_ANIMATION_SIZE = 12;  // six 16-bit channel offsets
constexpr int64_t MDL_COMMAND_VERTEX_SIZE = 8;   // vertex, normal, s, t

// Controller and blend types: bits for the axis moved or turned about.
constexpr int32_t MDL_TYPE_ROTATIONS = 8 | 16 | 32;
constexpr int32_t MDL_TYPE_LOOPING = 0x8000;
// Texture flag: meshes with this texture are not drawn.
constexpr int32_t MDL_TEXTURE_HIDDEN = 2;

// One file read whole.
struct ModelBlock {
  std::string name;  // as the game named it, for messages
  std::vector<uint8_t> bytes;

  int64_t Size() const { return int64_t(bytes.size()); }
  // True when [offset, offset + length) lies inside the block.
  bool Holds(int64_t offset, int64_t length) const {
    return offset >= 0 && length >= 0 && offset <= Size() && length <= Size() - offset;
  }
  uint8_t Byte(int64_t offset) const { return Holds(offset, 1) ? bytes[size_t(offset)] : 0; }
  uint16_t UShort(int64_t offset) const;
  int16_t Short(int64_t offset) const { return int16_t(UShort(offset)); }
  int32_t Int(int64_t offset) const;
  float Float(int64_t offset) const;
  Vec3 Vector(int64_t offset) const {
    return {Float(offset), Float(offset + 4), Float(offset + 8)};
  }
  // A name field of `field` bytes: the text up to its first zero, or the
  // whole field when it has none.
  std::string_view Text(int64_t offset, int64_t field) const;
};

// The blocks belong to the model-cache slot that read them; the models bound
// to that slot share them.
using ModelData = std::shared_ptr<const ModelBlock>;

struct MdlHeader {
  int32_t boneCount, boneOffset;
  int32_t controllerCount, controllerOffset;
  int32_t sequenceCount, sequenceOffset;
  int32_t groupCount, groupOffset;
  int32_t textureCount, textureOffset;  // no table when the offset is 0
  int32_t skinRefCount, skinFamilyCount, skinOffset;
  int32_t bodyPartCount, bodyPartOffset;
  int32_t attachmentCount, attachmentOffset;

  static MdlHeader Read(const ModelBlock& block);
};

struct MdlBone {
  int32_t parent;          // -1 for a root bone
  int32_t controllers[6];  // per channel (position x, y, z, rotation x, y, z); -1 none
  float values[6];         // rest value of each channel
  float scales[6];         // a stored animation value is multiplied by it

  static MdlBone Read(const ModelBlock& block, int64_t offset);
};

struct MdlController {
  int32_t type;  // MDL_TYPE_* bits
  float start, end;
  int32_t channel;  // 0 to 3, or 4 for the fifth channel

  static MdlController Read(const ModelBlock& block, int64_t offset);
};

struct MdlSequence {
  std::string_view label;
  float fps;
  int32_t frameCount;
  int32_t motionFlags;  // 1, 2, 4: the motion bone's x, y, z held at 0
  int32_t motionBone;
  Vec3 boxMin, boxMax;  // file axes, z up
  int32_t blendCount;
  int32_t animationOffset;
  int32_t blendTypes[2];
  float blendStarts[2], blendEnds[2];
  int32_t group;

  static MdlSequence Read(const ModelBlock& block, int64_t offset);
};

struct MdlTexture {
  std::string_view name;  // a picture in the folder "model"
  int32_t flags;
  int32_t width, height;  // texture coordinates of the file are in texels

  static MdlTexture Read(const ModelBlock& block, int64_t offset);
};

struct MdlBodyPart {
  int32_t submodelCount;
  int32_t base;  // the divisor that picks this part's digit of the body value
  int32_t submodelOffset;

  static MdlBodyPart Read(const ModelBlock& block, int64_t offset);
};

struct MdlSubmodel {
  int32_t meshCount, meshOffset;
  int32_t vertexCount;
  int32_t vertexBoneOffset;  // one byte per vertex
  int32_t vertexOffset;      // three floats per vertex, in its bone's space

  static MdlSubmodel Read(const ModelBlock& block, int64_t offset);
};

struct MdlMesh {
  int32_t triangleCount;
  int32_t commandOffset;
  int32_t skinRef;  // a column of the skin table

  static MdlMesh Read(const ModelBlock& block, int64_t offset);
};

struct MdlAttachment {
  int32_t bone;
  Vec3 point;  // in the bone's space

  static MdlAttachment Read(const ModelBlock& block, int64_t offset);
};

// Where the records of a table start.
inline int64_t RecordOffset(int32_t tableOffset, int64_t index, int64_t size) {
  return int64_t(tableOffset) + index * size;
}

// The offset of group 0's animation data in the model file: a field of the
// first sequence-group record (0 when there is none).
int64_t GroupZeroDataOffset(const ModelBlock& block, const MdlHeader& header);
