/*
 * Walks a model's tables in the order in which they depend on each other and returns the reason
 * for the first thing that does not fit, or an empty text. CheckModelHeader and
 * CheckSequenceGroupCount can run early, while files are still being read; CheckModelFiles repeats
 * both and then goes through skins, controllers, bones, attachments, sequences and body parts.
 * Later steps use counts that earlier ones have bounded, such as the bone count that attachments,
 * animations and vertices are held against. Nothing is changed in the blocks, and offsets are
 * tested against the block before the data behind them is read.
 */
#include "scene/ModelCheck.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <tuple>

namespace {

// The text is cut at 255 characters, so a long file name shortens the message but cannot overrun
// the buffer.
std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

bool TableInside(const ModelBlock& block, int32_t count, int32_t offset, int64_t recordSize) {
  // The size is multiplied in 64 bits, as a large count from the file could overflow 32 bits and
  // come out small enough to pass.
  return count >= 0 && block.Holds(offset, int64_t(count) * recordSize);
}

// A count of a table that must lie in the block and hold at most `limit`
// records (limit < 0: no limit of its own).
std::string CheckTable(const ModelBlock& block, const char* what, int32_t count, int32_t offset,
                       int64_t recordSize, int limit = -1) {
  if (count < 0) return Format("its %s count is negative (%d)", what, count);
  if (limit >= 0 && count > limit)
    return Format("it has %d %ss; at most %d are allowed", count, what, limit);
  // The offset of an empty table is not looked at, so a file may hold anything there when the
  // count is 0.
  if (count > 0 && !TableInside(block, count, offset, recordSize))
    return Format("its %s table (%d at offset %d) lies outside the file", what, count, offset);
  return {};
}

// Checks the runs of animation channels; a run list shared by several
// channels or sequences is walked once for each frame count.
class RunChecker {
 public:
  // The run list at `first` must cover frames 0 to frames - 1 with runs of
  // at least one value and one frame, each inside the block.
  bool Covers(const ModelBlock& block, int64_t first, int32_t frames) {
    // The key goes in before the walk, so a list that failed would count as covered if asked about
    // again. That does not arise, because CheckAnimation gives up at the first failure and the
    // whole check ends with it.
    if (!checked_.insert({&block, first, frames}).second) return true;
    int64_t k = frames - 1;
    for (int64_t p = first;;) {
      if (!block.Holds(p, 2)) return false;
      const int v = block.Byte(p), t = block.Byte(p + 1);
      // A run takes 2 bytes plus 2 for each of its v values. Since v is at least 1, each step
      // moves p forward, and a list that never covers its frames ends at the edge of the block.
      if (v == 0 || t == 0 || !block.Holds(p, 2 + 2 * int64_t(v))) return false;
      // k is the last frame, counted from the start of the current run. For 10 frames k starts at
      // 9; a run with v = 2 and t = 6 does not reach it, so k becomes 3 and p moves on 6 bytes; a
      // next run with t = 4 covers frame 3 and the walk ends.
      if (t > k) return true;
      k -= t;
      p += 2 * (int64_t(v) + 1);
    }
  }

 private:
  // The block is part of the key because equal offsets can occur in different group files, and the
  // frame count because a list that covers 10 frames may not cover 20.
  std::set<std::tuple<const ModelBlock*, int64_t, int32_t>> checked_;
};

std::string CheckSkins(const ModelBlock& textures) {
  const MdlHeader h = MdlHeader::Read(textures);
  // Without a texture table no texture can be named, so the count is taken as 0 and any skin entry
  // is refused.
  const int32_t usable = h.textureOffset != 0 ? h.textureCount : 0;
  if (h.skinRefCount < 0 || h.skinFamilyCount < 0)
    return Format("%s: its skin table has a negative size", textures.name.c_str());
  // No skin columns is accepted here; a mesh in such a model is refused later, in CheckSubmodel,
  // as no skinRef is below 0 columns and still valid.
  if (h.skinRefCount == 0) return {};
  // Drawing falls back to row 0 for a family it does not have, so that row
  // must exist even in a table of no families.
  const int64_t entries = int64_t(h.skinRefCount) * std::max(h.skinFamilyCount, 1);
  if (!textures.Holds(h.skinOffset, entries * 2))
    return Format("%s: its skin table lies outside the file", textures.name.c_str());
  for (int64_t i = 0; i < entries; ++i) {
    const int16_t texture = textures.Short(h.skinOffset + 2 * i);
    if (texture < 0 || texture >= usable)
      return Format("%s: skin entry %lld names texture %d of %d", textures.name.c_str(),
                    (long long)i, texture, usable);
  }
  return {};
}

std::string CheckBones(const ModelBlock& m, const MdlHeader& h) {
  std::string why =
      CheckTable(m, "bone", h.boneCount, h.boneOffset, MDL_BONE_SIZE, MAX_MODEL_BONES);
  if (!why.empty()) return why;
  for (int i = 0; i < h.boneCount; ++i) {
    const MdlBone bone = MdlBone::Read(m, RecordOffset(h.boneOffset, i, MDL_BONE_SIZE));
    // Parents come first: the pose is built down the table in one pass.
    if (bone.parent < -1 || bone.parent >= i)
      return Format("bone %d has the parent %d; parents must come before their bones", i,
                    bone.parent);
    // Each of the six channels may name a controller or hold -1 for none. The controller count was
    // bounded before this, so an index that passes also fits the game's controller arrays.
    for (int j = 0; j < 6; ++j)
      if (bone.controllers[j] < -1 || bone.controllers[j] >= h.controllerCount)
        return Format("bone %d names controller %d of %d", i, bone.controllers[j],
                      h.controllerCount);
  }
  return {};
}

std::string CheckAttachments(const ModelBlock& m, const MdlHeader& h) {
  std::string why = CheckTable(m, "attachment", h.attachmentCount, h.attachmentOffset,
                               MDL_ATTACHMENT_SIZE, MAX_MODEL_ATTACHMENTS);
  if (!why.empty()) return why;
  for (int i = 0; i < h.attachmentCount; ++i) {
    const MdlAttachment a =
        MdlAttachment::Read(m, RecordOffset(h.attachmentOffset, i, MDL_ATTACHMENT_SIZE));
    // Unlike a bone's parent, -1 is not accepted: an attachment needs a real bone, so a model
    // without bones can have no attachments.
    if (a.bone < 0 || a.bone >= h.boneCount)
      return Format("attachment %d names bone %d of %d", i, a.bone, h.boneCount);
  }
  return {};
}

std::string CheckAnimation(const ModelBlock& m, const MdlHeader& h, int index, const MdlSequence& s,
                           std::span<const ModelData> groups, RunChecker& runs) {
  const ModelBlock* block = &m;
  // In group 0 the animation offset counts from that group's data within the model file; in other
  // groups it counts from the start of the group's own block.
  int64_t base = GroupZeroDataOffset(m, h) + s.animationOffset;
  if (s.group != 0) {
    // A group without a block is refused here, whether its index lies past the span or its pointer
    // is empty.
    block = size_t(s.group) < groups.size() ? groups[size_t(s.group)].get() : nullptr;
    if (!block) return Format("sequence %d is in group %d, which was not read", index, s.group);
    base = s.animationOffset;
  }
  // Three blended animations are posed like two.
  const int used = s.blendCount == 4 ? 4 : s.blendCount >= 2 ? 2 : 1;
  for (int a = 0; a < used; ++a) {
    for (int b = 0; b < h.boneCount; ++b) {
      // Each animation has one record for each bone, stored one animation after another. With 20
      // bones, bone 3 of the second animation is record 1 * 20 + 3 = 23 after the base.
      const int64_t entry = base + (int64_t(a) * h.boneCount + b) * MDL_BONE_ANIMATION_SIZE;
      if (!block->Holds(entry, MDL_BONE_ANIMATION_SIZE))
        return Format("the animation data of sequence %d lies outside %s", index,
                      block->name.c_str());
      for (int j = 0; j < 6; ++j) {
        // A channel's offset counts from its own bone record, not from the base, and 0 means the
        // channel has no runs.
        const uint16_t offset = block->UShort(entry + 2 * j);
        if (offset != 0 && !runs.Covers(*block, entry + offset, s.frameCount))
          return Format("sequence %d, bone %d: the runs of channel %d do not cover its %d frames",
                        index, b, j, s.frameCount);
      }
    }
  }
  return {};
}

std::string CheckSequences(const ModelBlock& m, const MdlHeader& h,
                           std::span<const ModelData> groups) {
  std::string why = CheckTable(m, "sequence", h.sequenceCount, h.sequenceOffset, MDL_SEQUENCE_SIZE);
  if (!why.empty()) return why;
  if (h.sequenceCount == 0 && h.bodyPartCount > 0) return "it has body parts but no sequence";
  RunChecker runs;
  for (int i = 0; i < h.sequenceCount; ++i) {
    const MdlSequence s =
        MdlSequence::Read(m, RecordOffset(h.sequenceOffset, i, MDL_SEQUENCE_SIZE));
    // At least one frame is needed before CheckAnimation runs, as RunChecker starts its count at
    // frames - 1.
    if (s.frameCount < 1) return Format("sequence %d has %d frames", i, s.frameCount);
    // Written as a negated comparison so that a NaN fails too; infinity passes the first test and
    // is caught by the second.
    if (!(s.fps >= 0.0f) || !std::isfinite(s.fps))
      return Format("sequence %d plays at %g frames a second", i, double(s.fps));
    if (s.blendCount < 1 || s.blendCount > 4)
      return Format("sequence %d blends %d animations; 1 to 4 are allowed", i, s.blendCount);
    // Group 0 is the model file itself, so it is accepted even when the file counts no groups.
    if (s.group < 0 || s.group >= std::max(h.groupCount, 1))
      return Format("sequence %d is in group %d of %d", i, s.group, h.groupCount);
    // The motion bone matters only when one of the three lowest flag bits is set; otherwise its
    // value is ignored.
    if ((s.motionFlags & 7) && (s.motionBone < 0 || s.motionBone >= h.boneCount))
      return Format("sequence %d moves bone %d of %d", i, s.motionBone, h.boneCount);
    why = CheckAnimation(m, h, i, s, groups, runs);
    if (!why.empty()) return why;
  }
  return {};
}

// The strip and fan commands of one mesh, up to the count of 0 that ends them.
std::string CheckCommands(const ModelBlock& m, const MdlMesh& mesh, int32_t vertexCount,
                          const char* where) {
  int64_t triangles = 0;
  for (int64_t p = mesh.commandOffset;;) {
    if (!m.Holds(p, 2)) return Format("%s: its commands run past the end of the file", where);
    // The sign only tells strips from fans, and both make the same number of triangles. Widening
    // to int first keeps the lowest short, -32768, from overflowing when made positive.
    const int count = std::abs(int(m.Short(p)));
    p += 2;
    if (count == 0) break;
    if (count > MAX_COMMAND_VERTICES)
      return Format("%s: a command of %d vertices; at most %d are allowed", where, count,
                    MAX_COMMAND_VERTICES);
    if (!m.Holds(p, count * MDL_COMMAND_VERTEX_SIZE))
      return Format("%s: its commands run past the end of the file", where);
    for (int j = 0; j < count; ++j) {
      // Only the vertex index at the start of each record is tested; the other values in the
      // record are not looked at.
      const int16_t vertex = m.Short(p + j * MDL_COMMAND_VERTEX_SIZE);
      if (vertex < 0 || vertex >= vertexCount)
        return Format("%s: a command names vertex %d of %d", where, vertex, vertexCount);
    }
    // A command of 5 vertices makes 3 triangles. One of 1 or 2 makes none, and without the test a
    // single vertex would lower the sum.
    if (count > 2) triangles += count - 2;
    p += count * MDL_COMMAND_VERTEX_SIZE;
  }
  // The triangle list is made as large as the mesh says: never more than
  // its commands can fill.
  if (mesh.triangleCount < 0 || mesh.triangleCount > triangles)
    return Format("%s: it counts %d triangles, its commands make %lld", where, mesh.triangleCount,
                  (long long)triangles);
  return {};
}

std::string CheckSubmodel(const ModelBlock& m, const MdlHeader& h, const MdlHeader& textures,
                          const MdlSubmodel& sub, const char* where) {
  char what[96];
  std::string why = CheckTable(m, "mesh", sub.meshCount, sub.meshOffset, MDL_MESH_SIZE);
  if (!why.empty()) return Format("%s: %s", where, why.c_str());
  if (sub.vertexCount < 0 || sub.vertexCount > MAX_SUBMODEL_VERTICES)
    return Format("%s: it has %d vertices; at most %d are allowed", where, sub.vertexCount,
                  MAX_SUBMODEL_VERTICES);
  // Each vertex has one byte for its bone and 12 bytes for its position, in two separate tables.
  // Both must fit before the loop below reads the bone bytes.
  if (!m.Holds(sub.vertexBoneOffset, sub.vertexCount) ||
      !m.Holds(sub.vertexOffset, int64_t(sub.vertexCount) * 12))
    return Format("%s: its vertices lie outside the file", where);
  for (int i = 0; i < sub.vertexCount; ++i) {
    const int bone = m.Byte(sub.vertexBoneOffset + i);
    if (bone >= h.boneCount)
      return Format("%s: vertex %d is moved by bone %d of %d", where, i, bone, h.boneCount);
  }
  for (int i = 0; i < sub.meshCount; ++i) {
    const MdlMesh mesh = MdlMesh::Read(m, RecordOffset(sub.meshOffset, i, MDL_MESH_SIZE));
    std::snprintf(what, sizeof what, "%s, mesh %d", where, i);
    // The limit comes from the texture block's header, because that is where the skin table lies,
    // and it may be a different file from the model.
    if (mesh.skinRef < 0 || mesh.skinRef >= textures.skinRefCount)
      return Format("%s: it uses skin %d of %d", what, mesh.skinRef, textures.skinRefCount);
    why = CheckCommands(m, mesh, sub.vertexCount, what);
    if (!why.empty()) return why;
  }
  return {};
}

std::string CheckBodyParts(const ModelBlock& m, const MdlHeader& h, const ModelBlock& textures) {
  std::string why =
      CheckTable(m, "body part", h.bodyPartCount, h.bodyPartOffset, MDL_BODY_PART_SIZE);
  if (!why.empty()) return why;
  // The texture header is read once here for all submodels; its skin table has already passed
  // CheckSkins.
  const MdlHeader t = MdlHeader::Read(textures);
  char where[64];
  for (int i = 0; i < h.bodyPartCount; ++i) {
    const MdlBodyPart part =
        MdlBodyPart::Read(m, RecordOffset(h.bodyPartOffset, i, MDL_BODY_PART_SIZE));
    // With at least one submodel required, the table test below always covers a real record.
    if (part.submodelCount < 1 || part.base < 1)
      return Format("body part %d has %d submodels of base %d", i, part.submodelCount, part.base);
    if (!TableInside(m, part.submodelCount, part.submodelOffset, MDL_SUBMODEL_SIZE))
      return Format("the submodels of body part %d lie outside the file", i);
    for (int j = 0; j < part.submodelCount; ++j) {
      const MdlSubmodel sub =
          MdlSubmodel::Read(m, RecordOffset(part.submodelOffset, j, MDL_SUBMODEL_SIZE));
      std::snprintf(where, sizeof where, "body part %d, submodel %d", i, j);
      why = CheckSubmodel(m, h, t, sub, where);
      if (!why.empty()) return why;
    }
  }
  return {};
}

}  // namespace

std::string CheckModelHeader(const ModelBlock& block) {
  // The size comes first, since reading the header needs all of its bytes in the block.
  if (block.Size() < MDL_HEADER_SIZE)
    return Format("it holds %lld bytes, less than a model header", (long long)block.Size());
  const MdlHeader h = MdlHeader::Read(block);
  // A negative count is refused even when there is no table, because the loader decides by a count
  // other than 0 where the textures come from.
  if (h.textureCount < 0) return Format("its texture count is negative (%d)", h.textureCount);
  if (h.textureOffset == 0) return {};
  std::string why = CheckTable(block, "texture", h.textureCount, h.textureOffset, MDL_TEXTURE_SIZE);
  if (!why.empty()) return why;
  for (int i = 0; i < h.textureCount; ++i) {
    const MdlTexture t =
        MdlTexture::Read(block, RecordOffset(h.textureOffset, i, MDL_TEXTURE_SIZE));
    // The name is printed by its length, so it does not have to end in a zero byte.
    if (t.width <= 0 || t.height <= 0)
      return Format("texture %d (\"%.*s\") is %d x %d texels", i, int(t.name.size()), t.name.data(),
                    t.width, t.height);
  }
  return {};
}

// A count that passes lies between 0 and MAX_SEQUENCE_GROUPS, which lets the loader use group
// numbers as indices into its array.
std::string CheckSequenceGroupCount(const ModelBlock& model) {
  const MdlHeader h = MdlHeader::Read(model);
  return CheckTable(model, "sequence group", h.groupCount, h.groupOffset, MDL_SEQUENCE_GROUP_SIZE,
                    MAX_SEQUENCE_GROUPS);
}

std::string CheckModelFiles(const ModelBlock& model, const ModelBlock& textures,
                            std::span<const ModelData> groups) {
  // Both may be the same block, which is then just checked twice. The headers come first because
  // the steps below read them without testing the size.
  for (const ModelBlock* block : {&model, &textures}) {
    std::string why = CheckModelHeader(*block);
    if (!why.empty()) return block->name + ": " + why;
  }
  const MdlHeader h = MdlHeader::Read(model);
  std::string why = CheckSkins(textures);
  if (!why.empty()) return why;
  // In this order: each check may rely on the counts the earlier ones passed.
  why = CheckSequenceGroupCount(model);
  if (why.empty())
    why = CheckTable(model, "controller", h.controllerCount, h.controllerOffset,
                     MDL_CONTROLLER_SIZE, MAX_MODEL_CONTROLLERS);
  if (why.empty()) why = CheckBones(model, h);
  if (why.empty()) why = CheckAttachments(model, h);
  if (why.empty()) why = CheckSequences(model, h, groups);
  if (why.empty()) why = CheckBodyParts(model, h, textures);
  // The reason names the file it concerns, here as in the returns above, so the caller adds no
  // name of its own.
  return why.empty() ? why : model.name + ": " + why;
}
