/*
 * Turns a model description into the bytes of a model file, an optional texture file and
 * sequence-group files. Each file grows in its own buffer: zeroed records are appended first and
 * filled in afterwards, so a record can point by offset to data appended later. The header holds
 * the offsets of the tables at fixed places and so has to be reserved before anything else. The
 * file length is stored once nothing more will be appended. CompressChannel prepares the
 * run-length channels that the animation step stores.
 */
#include "content/ModelWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace content::mdl {

namespace {

// Header fields the writer fills besides the tables: the studio format's tag
// and version, the name and the file's length.
constexpr int32_t HEADER_SIZE = 244;
// The tag (4 bytes), version (4), name (64) and file length (4, at 72) add up to 76.
constexpr int32_t GROUP_HEADER_SIZE = 76;

// A file under construction. Places are byte offsets, not pointers, because growing the vector may
// move its storage. The setters never grow it, so the bytes they write must have been appended
// before.
class Bytes {
 public:
  std::vector<uint8_t> data;

  int32_t Size() const { return int32_t(data.size()); }
  // Appends `n` zero bytes and returns where they start, 4-byte aligned.
  int32_t Reserve(size_t n) {
    while (data.size() % 4) data.push_back(0);
    const int32_t at = Size();
    data.resize(data.size() + n);
    return at;
  }
  void Int(int32_t at, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) data[size_t(at + i)] = uint8_t(u >> (8 * i));
  }
  void Float(int32_t at, float v) { Int(at, std::bit_cast<int32_t>(v)); }
  void Vector(int32_t at, const Vec3& v) {
    Float(at, v.x);
    Float(at + 4, v.y);
    Float(at + 8, v.z);
  }
  void Short(int32_t at, int16_t v) {
    data[size_t(at)] = uint8_t(uint16_t(v));
    data[size_t(at + 1)] = uint8_t(uint16_t(v) >> 8);
  }
  void Byte(int32_t at, uint8_t v) { data[size_t(at)] = v; }
  // A name field, cut to leave room for its terminator.
  void Name(int32_t at, const std::string& text, size_t field) {
    // The terminator is a zero left by Reserve, so the field must not have been written before. A
    // 64-byte field takes at most 63 bytes of text.
    std::memcpy(&data[size_t(at)], text.data(), std::min(text.size(), field - 1));
  }
};

void WriteTag(Bytes& out, const char* tag, const std::string& name) {
  std::memcpy(out.data.data(), tag, 4);
  out.Int(4, 10);
  out.Name(8, name, 64);
}

// A strip or fan of n vertices makes n - 2 triangles, so a strip of 4 and a fan of 5 give 2 + 3 =
// 5. A count set in the mesh is taken as it is.
int32_t CountTriangles(const Mesh& mesh) {
  if (mesh.triangles >= 0) return mesh.triangles;
  int32_t n = 0;
  for (const Command& c : mesh.commands)
    if (c.vertices.size() > 2) n += int32_t(c.vertices.size()) - 2;
  return n;
}

// The animations of one sequence at the end of `out`: the channel offsets of
// every bone, animation after animation, then the runs. Returns where they
// start, or -1 with the reason.
int32_t WriteAnimations(Bytes& out, const Sequence& s, size_t boneCount, std::string& error) {
  // Each bone has 12 bytes, six 16-bit offsets. The zeros stay for an empty channel and for bones
  // past the end of the animation's list, which marks them as not animated.
  const int32_t start = out.Reserve(s.animations.size() * boneCount * 12);
  for (size_t a = 0; a < s.animations.size(); ++a) {
    for (size_t b = 0; b < boneCount && b < s.animations[a].size(); ++b) {
      const int32_t entry = start + int32_t((a * boneCount + b) * 12);
      for (int j = 0; j < 6; ++j) {
        const Channel& channel = s.animations[a][b][size_t(j)];
        if (channel.empty()) continue;
        // Offsets count from the bone's own entry, not from the table: with one animation of 2
        // bones the table is 24 bytes, so runs right behind it are at 24 for bone 0 but at 12 for
        // bone 1.
        const int32_t runs = out.Reserve(0);
        if (runs - entry > 0xFFFF) {
          error = s.label + ": animation data too far from its bone's offsets";
          return -1;
        }
        out.data[size_t(entry + 2 * j)] = uint8_t(runs - entry);
        out.data[size_t(entry + 2 * j + 1)] = uint8_t((runs - entry) >> 8);
        for (const AnimRun& run : channel) {
          if (run.frames < 1 || run.frames > 255 || run.values.empty() || run.values.size() > 255) {
            error = s.label + ": a run must hold 1 to 255 values and frames";
            return -1;
          }
          // Runs of a channel follow one another without padding, so the buffer grows directly
          // here: after a run of two values (6 bytes) Reserve would insert 2 bytes.
          const int32_t at = out.Size();
          out.data.resize(out.data.size() + 2 + 2 * run.values.size());
          out.Byte(at, uint8_t(run.values.size()));
          out.Byte(at + 1, uint8_t(run.frames));
          for (size_t v = 0; v < run.values.size(); ++v)
            out.Short(at + 2 + 2 * int32_t(v), run.values[v]);
        }
      }
    }
  }
  return start;
}

void WriteSkinTable(Bytes& out, const Model& m, int32_t header) {
  // The first family sets the row length; a shorter family keeps zeros for its missing references
  // and a longer one is cut.
  const int32_t refs = m.skins.empty() ? 0 : int32_t(m.skins[0].size());
  const int32_t table = out.Reserve(m.skins.size() * size_t(refs) * 2);
  for (size_t f = 0; f < m.skins.size(); ++f)
    for (int32_t r = 0; r < refs && size_t(r) < m.skins[f].size(); ++r)
      out.Short(table + 2 * (int32_t(f) * refs + r), m.skins[f][size_t(r)]);
  out.Int(header + 192, refs);
  out.Int(header + 196, int32_t(m.skins.size()));
  out.Int(header + 200, table);
}

void WriteTextureTable(Bytes& out, const Model& m) {
  const int32_t table = out.Reserve(m.textures.size() * 80);
  for (size_t i = 0; i < m.textures.size(); ++i) {
    const int32_t at = table + int32_t(i) * 80;
    out.Name(at, m.textures[i].name, 64);
    out.Int(at + 64, m.textures[i].flags);
    out.Int(at + 68, m.textures[i].width);
    out.Int(at + 72, m.textures[i].height);
  }
  out.Int(180, int32_t(m.textures.size()));
  out.Int(184, m.textures.empty() ? 0 : table);
}

void WriteSubmodel(Bytes& out, const Submodel& sub, int32_t at) {
  out.Name(at, sub.name, 64);
  const int32_t meshes = out.Reserve(sub.meshes.size() * 20);
  // One bone byte per vertex; a vertex without an entry goes to bone 0. The next Reserve pads to 4
  // bytes, so 5 vertices take 8 bytes here.
  const int32_t bones = out.Reserve(sub.vertices.size());
  for (size_t i = 0; i < sub.vertices.size(); ++i)
    out.Byte(bones + int32_t(i), i < sub.vertexBones.size() ? sub.vertexBones[i] : 0);
  const int32_t vertices = out.Reserve(sub.vertices.size() * 12);
  for (size_t i = 0; i < sub.vertices.size(); ++i)
    out.Vector(vertices + 12 * int32_t(i), sub.vertices[i]);
  out.Int(at + 72, int32_t(sub.meshes.size()));
  out.Int(at + 76, meshes);
  out.Int(at + 80, int32_t(sub.vertices.size()));
  out.Int(at + 84, bones);
  out.Int(at + 88, vertices);
  for (size_t i = 0; i < sub.meshes.size(); ++i) {
    const Mesh& mesh = sub.meshes[i];
    const int32_t record = meshes + int32_t(i) * 20;
    // The closing 0, then for each command its count and four shorts per vertex: a strip of 4 and
    // a fan of 3 take 1 + 17 + 13 = 31 shorts.
    size_t shorts = 1;
    for (const Command& c : mesh.commands) shorts += 1 + 4 * c.vertices.size();
    int32_t p = out.Reserve(shorts * 2);
    out.Int(record, CountTriangles(mesh));
    out.Int(record + 4, p);
    out.Int(record + 8, mesh.skinRef);
    for (const Command& c : mesh.commands) {
      const int n = int(c.vertices.size());
      // The sign tells the two kinds apart: a fan of 5 is stored as -5, a strip of 5 as 5.
      out.Short(p, int16_t(c.fan ? -n : n));
      p += 2;
      for (const CommandVertex& v : c.vertices) {
        out.Short(p, v.vertex);
        out.Short(p + 2, v.normal);
        out.Short(p + 4, v.s);
        out.Short(p + 6, v.t);
        p += 8;
      }
    }
    // The list ends with a count of 0, already there.
  }
}

void WriteBones(Bytes& out, const Model& m) {
  const int32_t bones = out.Reserve(m.bones.size() * 112);
  for (size_t i = 0; i < m.bones.size(); ++i) {
    const Bone& b = m.bones[i];
    const int32_t at = bones + int32_t(i) * 112;
    out.Name(at, b.name, 32);
    out.Int(at + 32, b.parent);
    for (int j = 0; j < 6; ++j) {
      out.Int(at + 40 + 4 * j, b.controllers[size_t(j)]);
      out.Float(at + 64 + 4 * j, b.rest[size_t(j)]);
      out.Float(at + 88 + 4 * j, b.scale[size_t(j)]);
    }
  }
  out.Int(140, int32_t(m.bones.size()));
  out.Int(144, bones);
}

void WriteControllers(Bytes& out, const Model& m) {
  const int32_t controllers = out.Reserve(m.controllers.size() * 24);
  for (size_t i = 0; i < m.controllers.size(); ++i) {
    const Controller& c = m.controllers[i];
    const int32_t at = controllers + int32_t(i) * 24;
    out.Int(at, c.bone);
    out.Int(at + 4, c.type);
    out.Float(at + 8, c.start);
    out.Float(at + 12, c.end);
    out.Int(at + 20, c.channel);
  }
  out.Int(148, int32_t(m.controllers.size()));
  out.Int(152, controllers);
}

void WriteAttachments(Bytes& out, const Model& m) {
  const int32_t attachments = out.Reserve(m.attachments.size() * 88);
  for (size_t i = 0; i < m.attachments.size(); ++i) {
    const int32_t at = attachments + int32_t(i) * 88;
    out.Int(at + 36, m.attachments[i].bone);
    out.Vector(at + 40, m.attachments[i].point);
  }
  out.Int(212, int32_t(m.attachments.size()));
  out.Int(216, attachments);
}

// The group records, each "default" with the model's name; where they start.
int32_t WriteGroups(Bytes& out, const Model& m) {
  // The last 4 bytes of a record stay 0 except in group 0, where WriteSequences fills them in.
  const int32_t groups = out.Reserve(size_t(std::max(m.groupCount, 0)) * 104);
  out.Int(172, m.groupCount);
  out.Int(176, groups);
  for (int32_t g = 0; g < m.groupCount; ++g) {
    out.Name(groups + 104 * g, "default", 32);
    out.Name(groups + 104 * g + 32, m.name, 64);
  }
  return groups;
}

void WriteBodyParts(Bytes& out, const Model& m) {
  const int32_t parts = out.Reserve(m.bodyParts.size() * 76);
  out.Int(204, int32_t(m.bodyParts.size()));
  out.Int(208, parts);
  for (size_t i = 0; i < m.bodyParts.size(); ++i) {
    const BodyPart& part = m.bodyParts[i];
    const int32_t at = parts + int32_t(i) * 76;
    // The part's submodel records are reserved together before any is filled, because
    // WriteSubmodel appends data of its own and the records have to stay 112 bytes apart.
    const int32_t subs = out.Reserve(part.submodels.size() * 112);
    out.Name(at, part.name, 64);
    out.Int(at + 64, int32_t(part.submodels.size()));
    out.Int(at + 68, part.base);
    out.Int(at + 72, subs);
    for (size_t j = 0; j < part.submodels.size(); ++j)
      WriteSubmodel(out, part.submodels[j], subs + int32_t(j) * 112);
  }
}

void WriteSequence(Bytes& out, const Sequence& s, int32_t at, int32_t animation) {
  out.Name(at, s.label, 32);
  out.Float(at + 32, s.fps);
  out.Int(at + 56, s.frames);
  out.Int(at + 68, s.motionFlags);
  out.Int(at + 72, s.motionBone);
  out.Vector(at + 96, s.boxMin);
  out.Vector(at + 108, s.boxMax);
  out.Int(at + 120, s.blendCountOverride ? s.blendCountOverride : int32_t(s.animations.size()));
  out.Int(at + 124, animation);
  for (int b = 0; b < 2; ++b) {
    out.Int(at + 128 + 4 * b, s.blendTypes[b]);
    out.Float(at + 136 + 4 * b, s.blendStarts[b]);
    out.Float(at + 144 + 4 * b, s.blendEnds[b]);
  }
  out.Int(at + 156, s.group);
}

// The sequence records, with group 0's animations after them in the model
// and the other groups' in their own files, which this completes.
// Group 0's record holds where its animations start, and each sequence's
// offset counts from there; without a group record the offsets count from
// the file's start.
bool WriteSequences(Bytes& out, const Model& m, int32_t sequences, int32_t groups,
                    ModelFiles& files, std::string& error) {
  // Reserve(0) only aligns the end, so that group 0's first animation starts exactly here and gets
  // offset 0.
  const int32_t groupZero = m.groupCount > 0 ? out.Reserve(0) : 0;
  if (m.groupCount > 0) out.Int(groups + 100, groupZero);
  files.groups.assign(size_t(std::max(m.groupCount - 1, 0)), {});
  std::vector<Bytes> groupFiles(files.groups.size());
  // With the header's room taken first, offsets in a group file count from that file's start, and
  // its first animation lies at 76.
  for (Bytes& g : groupFiles) g.Reserve(GROUP_HEADER_SIZE);
  for (size_t i = 0; i < m.sequences.size(); ++i) {
    const Sequence& s = m.sequences[i];
    int32_t animation;
    if (s.group == 0) {
      animation = WriteAnimations(out, s, m.bones.size(), error) - groupZero;
    } else if (s.group > 0 && size_t(s.group) <= groupFiles.size()) {
      // Group g has index g - 1: with a group count of 3 there are two files, for groups 1 and 2.
      animation = WriteAnimations(groupFiles[size_t(s.group - 1)], s, m.bones.size(), error);
    } else {
      error = s.label + ": no such sequence group";
      return false;
    }
    // Failure shows in the text, not in the returned -1, from which groupZero may have been taken
    // off; error must therefore be empty on entry.
    if (!error.empty()) return false;
    WriteSequence(out, s, sequences + int32_t(i) * 176, animation);
  }
  for (size_t g = 0; g < groupFiles.size(); ++g) {
    WriteTag(groupFiles[g], "IDSQ", m.name);
    groupFiles[g].Int(72, groupFiles[g].Size());
    files.groups[g] = std::move(groupFiles[g].data);
  }
  return true;
}

// The texture file of a model whose textures are kept apart; empty otherwise.
std::vector<uint8_t> TextureFile(const Model& m) {
  if (!m.separateTextures) return {};
  Bytes t;
  // Full size, because the texture and skin table fields lie at 180 to 203, where the model file
  // has them too.
  t.Reserve(HEADER_SIZE);
  WriteTag(t, "IDST", m.name);
  WriteTextureTable(t, m);
  WriteSkinTable(t, m, 0);
  t.Int(72, t.Size());
  return std::move(t.data);
}

}  // namespace

// Each run stores its changing values and then lets the last one repeat: {1, 2, 2, 3} gives a run
// of 3 frames with the values 1 and 2, then a run of 1 frame with 3. No frames, or only zeros,
// give no runs.
Channel CompressChannel(const std::vector<int16_t>& perFrame) {
  Channel runs;
  bool animated = false;
  for (int16_t v : perFrame) animated = animated || v != 0;
  if (!animated) return runs;
  size_t i = 0;
  while (i < perFrame.size()) {
    AnimRun run;
    run.values.push_back(perFrame[i++]);
    bool repeating = false;
    // A run ends at 255 frames, the most WriteAnimations accepts, so 600 equal non-zero values
    // become runs of 255, 255 and 90 frames. Values never outnumber frames, so they keep to the
    // same limit.
    while (i < perFrame.size() && run.frames < 255) {
      if (perFrame[i] == run.values.back()) {
        repeating = true;
      } else if (repeating || run.values.size() == 255) {
        break;  // a new value after a repeated tail starts the next run
      } else {
        run.values.push_back(perFrame[i]);
      }
      ++run.frames;
      ++i;
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

// On failure files.model and files.textures are left as they were, but files.groups has already
// been reset.
bool WriteModel(const Model& m, ModelFiles& files, std::string& error) {
  Bytes out;
  out.Reserve(HEADER_SIZE);
  WriteTag(out, "IDST", m.name);
  WriteBones(out, m);
  WriteControllers(out, m);
  WriteAttachments(out, m);
  // Reserved here and filled by WriteSequences, once each animation's place is known.
  const int32_t sequences = out.Reserve(m.sequences.size() * 176);
  out.Int(164, int32_t(m.sequences.size()));
  out.Int(168, sequences);
  const int32_t groups = WriteGroups(out, m);
  WriteBodyParts(out, m);
  if (!m.separateTextures) WriteTextureTable(out, m);
  WriteSkinTable(out, m, 0);
  if (!WriteSequences(out, m, sequences, groups, files, error)) return false;
  out.Int(72, out.Size());
  files.model = std::move(out.data);
  files.textures = TextureFile(m);
  return true;
}

}  // namespace content::mdl
