#include "scene/ModelFormat.h"

#include <bit>
#include <cstring>

#include "platform/LittleEndian.h"

uint16_t ModelBlock::UShort(int64_t offset) const {
  if (!Holds(offset, 2)) return 0;
  return platform::LoadU16(bytes.data() + offset);
}

int32_t ModelBlock::Int(int64_t offset) const {
  if (!Holds(offset, 4)) return 0;
  return int32_t(platform::LoadU32(bytes.data() + offset));
}

float ModelBlock::Float(int64_t offset) const {
  return std::bit_cast<float>(Int(offset));
}

std::string_view ModelBlock::Text(int64_t offset, int64_t field) const {
  if (!Holds(offset, field)) return {};
  const char* p = reinterpret_cast<const char*>(bytes.data() + offset);
  const void* end = std::memchr(p, 0, size_t(field));
  return {p, end ? size_t(static_cast<const char*>(end) - p) : size_t(field)};
}

MdlHeader MdlHeader::Read(const ModelBlock& b) {
  MdlHeader h;
  h.boneCount = b.Int(140);
  h.boneOffset = b.Int(144);
  h.controllerCount = b.Int(148);
  h.controllerOffset = b.Int(152);
  h.sequenceCount = b.Int(164);
  h.sequenceOffset = b.Int(168);
  h.groupCount = b.Int(172);
  h.groupOffset = b.Int(176);
  h.textureCount = b.Int(180);
  h.textureOffset = b.Int(184);
  h.skinRefCount = b.Int(192);
  h.skinFamilyCount = b.Int(196);
  h.skinOffset = b.Int(200);
  h.bodyPartCount = b.Int(204);
  h.bodyPartOffset = b.Int(208);
  h.attachmentCount = b.Int(212);
  h.attachmentOffset = b.Int(216);
  return h;
}

MdlBone MdlBone::Read(const ModelBlock& b, int64_t o) {
  MdlBone bone;
  bone.parent = b.Int(o + 32);
  for (int j = 0; j < 6; ++j) {
    bone.controllers[j] = b.Int(o + 40 + 4 * j);
    bone.values[j] = b.Float(o + 64 + 4 * j);
    bone.scales[j] = b.Float(o + 88 + 4 * j);
  }
  return bone;
}

MdlController MdlController::Read(const ModelBlock& b, int64_t o) {
  return {b.Int(o + 4), b.Float(o + 8), b.Float(o + 12), b.Int(o + 20)};
}

MdlSequence MdlSequence::Read(const ModelBlock& b, int64_t o) {
  MdlSequence s;
  s.label = b.Text(o, 32);
  s.fps = b.Float(o + 32);
  s.frameCount = b.Int(o + 56);
  s.motionFlags = b.Int(o + 68);
  s.motionBone = b.Int(o + 72);
  s.boxMin = b.Vector(o + 96);
  s.boxMax = b.Vector(o + 108);
  s.blendCount = b.Int(o + 120);
  s.animationOffset = b.Int(o + 124);
  for (int i = 0; i < 2; ++i) {
    s.blendTypes[i] = b.Int(o + 128 + 4 * i);
    s.blendStarts[i] = b.Float(o + 136 + 4 * i);
    s.blendEnds[i] = b.Float(o + 144 + 4 * i);
  }
  s.group = b.Int(o + 156);
  return s;
}

MdlTexture MdlTexture::Read(const ModelBlock& b, int64_t o) {
  return {b.Text(o, 64), b.Int(o + 64), b.Int(o + 68), b.Int(o + 72)};
}

MdlBodyPart MdlBodyPart::Read(const ModelBlock& b, int64_t o) {
  return {b.Int(o + 64), b.Int(o + 68), b.Int(o + 72)};
}

MdlSubmodel MdlSubmodel::Read(const ModelBlock& b, int64_t o) {
  return {b.Int(o + 72), b.Int(o + 76), b.Int(o + 80), b.Int(o + 84), b.Int(o + 88)};
}

MdlMesh MdlMesh::Read(const ModelBlock& b, int64_t o) {
  return {b.Int(o), b.Int(o + 4), b.Int(o + 8)};
}

MdlAttachment MdlAttachment::Read(const ModelBlock& b, int64_t o) {
  return {b.Int(o + 36), b.Vector(o + 40)};
}

int64_t GroupZeroDataOffset(const ModelBlock& block, const MdlHeader& header) {
  if (header.groupCount < 1) return 0;
  return block.Int(int64_t(header.groupOffset) + 100);
}
