#include "scene/ModelDraw.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Geometry.h"
#include "platform/emu/gfx/Device.h"
#include "scene/AnimatedModel.h"
#include "scene/BoneAnimation.h"

namespace gfx = platform::gfx;

std::unique_ptr<ModelVertex[]> modelVertexScratch;

namespace {

// A batch's vertices are reached by 16-bit indices.
constexpr size_t BATCH_VERTICES = 65536;

// The submodel's vertices posed, rewritten for every submodel drawn.
Vec3 transformedVertices[MAX_SUBMODEL_VERTICES];

// The submodel drawn last, tessellated; its storage keeps its size from one
// draw to the next.
ModelTessellation drawnSubmodel;

// Appends one mesh's strip and fan commands to the last batch of `out`, at
// most `capacity` triangles, and returns how many. The vertices of a command
// are gathered in the scratch table first: position (posed, plus the model's
// position), no normal, texels scaled by su and sv; a command that adds no
// triangle adds no vertices either.
size_t AppendCommandTriangles(const ModelBlock& block, int64_t p, int vertexCount,
                              const Vec3& origin, float su, float sv, size_t capacity,
                              ModelTessellation& out) {
  ModelVertex* scratch = modelVertexScratch.get();
  size_t written = 0;
  while (block.Holds(p, 2)) {
    const int command = block.Short(p);
    p += 2;
    if (command == 0) break;
    const int e = std::abs(command);
    if (e > MODEL_VERTEX_SCRATCH_SIZE || !block.Holds(p, e * MDL_COMMAND_VERTEX_SIZE)) break;
    for (int j = 0; j < e; ++j, p += MDL_COMMAND_VERTEX_SIZE) {
      const int vertex = block.Short(p);
      const Vec3 position =
          (vertex >= 0 && vertex < vertexCount ? transformedVertices[vertex] : Vec3{}).Plus(origin);
      scratch[j] = {position.x,
                    position.y,
                    position.z,
                    0.0f,
                    0.0f,
                    0.0f,
                    float(block.Short(p + 4)) * su,
                    float(block.Short(p + 6)) * sv};
    }
    if (e < 3 || written == capacity) continue;
    if (out.batches.back().vertexCount + size_t(e) > BATCH_VERTICES) {
      const ModelMeshBatch& full = out.batches.back();
      out.batches.push_back({full.textureRecord, out.vertices.size(), 0, out.indices.size(), 0});
    }
    ModelMeshBatch& batch = out.batches.back();
    const auto base = uint16_t(batch.vertexCount);
    out.vertices.insert(out.vertices.end(), scratch, scratch + e);
    batch.vertexCount += size_t(e);
    auto triangle = [&](int a, int b, int c) {
      if (written == capacity) return;
      for (int v : {a, b, c}) out.indices.push_back(uint16_t(base + v));
      batch.indexCount += 3;
      ++written;
    };
    if (command < 0) {
      for (int j = 1; j < e - 1; ++j) triangle(j + 1, j, 0);
    } else {
      for (int j = 0; j < e - 2; j += 2) triangle(j + 2, j + 1, j);
      for (int j = 1; j < e - 2; j += 2) triangle(j + 2, j, j + 1);
    }
  }
  return written;
}

// Pictures whose extension (after the first dot) is "TGA" or "tga" have an
// alpha channel: their meshes are drawn alpha-tested.
bool IsAlphaPicture(const char* name) {
  char extension[64];
  GetExtension(name, extension);
  return std::strcmp(extension, "TGA") == 0 || std::strcmp(extension, "tga") == 0;
}

// The picture name of a texture record (a field of 64 bytes in the file), as
// a terminated text.
struct PictureName {
  char text[65];
  explicit PictureName(std::string_view name) {
    const size_t n = std::min(name.size(), sizeof text - 1);
    std::memcpy(text, name.data(), n);
    text[n] = '\0';
  }
};

}  // namespace

void SetModelMeshStates(gfx::Device& device, const char* picture) {
  const bool alpha = IsAlphaPicture(picture);
  device.SetRenderState(gfx::RS_ALPHATESTENABLE, 0);
  device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device.SetRenderState(gfx::RS_SHADEMODE, gfx::SHADE_GOURAUD);
  device.SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
  device.SetTextureStageState(0, gfx::TSS_MIPFILTER, gfx::TEXF_LINEAR);
  if (alpha) {
    device.SetRenderState(gfx::RS_ALPHAREF, 31);
    device.SetRenderState(gfx::RS_ALPHATESTENABLE, 1);
    device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    // 14 is no blend factor: the device draws it as its default, one, and
    // the destination factor reads a back buffer without alpha as zero, so
    // such meshes come out as cut-outs.
    device.SetRenderState(gfx::RS_SRCBLEND, 14);
    device.SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVDESTALPHA);
    device.SetRenderState(gfx::RS_FOGENABLE, 0);
    device.SetRenderState(gfx::RS_LIGHTING, 0);
    device.SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_BLENDFACTORALPHA);
    device.SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
    device.SetRenderState(gfx::RS_ALPHAFUNC, gfx::CMP_GREATEREQUAL);
  }
  device.SetTextureStageState(0, gfx::TSS_MIPFILTER, gfx::TEXF_LINEAR);
  device.SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
  device.SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
}

void EndModelMeshStates(gfx::Device& device) {
  device.SetRenderState(gfx::RS_ALPHATESTENABLE, 0);
  device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device.SetTextureStageState(0, gfx::TSS_MIPFILTER, gfx::TEXF_POINT);
}

void CreateModelVertexScratch() {
  modelVertexScratch = std::make_unique<ModelVertex[]>(MODEL_VERTEX_SCRATCH_SIZE);
}

void AnimatedModel::Draw(gfx::Device* device, std::span<const TextureSlot> textures) {
  if (!visible || !device) return;
  DrawBodyParts(device, textures);
}

void AnimatedModel::DrawBodyParts(gfx::Device* device, std::span<const TextureSlot> textures) {
  if (!modelData) return;
  const int parts = MdlHeader::Read(*modelData).bodyPartCount;
  if (parts <= 0) return;
  BuildBoneMatrices();
  device->SetVertexShader(MODEL_VERTEX_FVF);
  for (int i = 0; i < parts; ++i) {
    SelectSubmodel(i);
    DrawSubmodel(device, textures);
  }
}

void AnimatedModel::SelectSubmodel(int bodyPart) {
  if (!modelData) return;
  const MdlHeader h = MdlHeader::Read(*modelData);
  if (h.bodyPartCount <= 0) return;
  if (bodyPart < 0 || bodyPart >= h.bodyPartCount) bodyPart = 0;
  const MdlBodyPart part =
      MdlBodyPart::Read(*modelData, RecordOffset(h.bodyPartOffset, bodyPart, MDL_BODY_PART_SIZE));
  if (part.submodelCount < 1) return;
  int index = (bodyValue / std::max(part.base, 1)) % part.submodelCount;
  if (index < 0) index += part.submodelCount;
  submodel = RecordOffset(part.submodelOffset, index, MDL_SUBMODEL_SIZE);
}

int AnimatedModel::CountTriangles() const {
  if (!modelData || submodel == 0) return 0;
  const MdlSubmodel sub = MdlSubmodel::Read(*modelData, submodel);
  int64_t sum = 0;
  for (int i = 0; i < sub.meshCount; ++i)
    sum += std::max(
        MdlMesh::Read(*modelData, RecordOffset(sub.meshOffset, i, MDL_MESH_SIZE)).triangleCount, 0);
  return int(std::min<int64_t>(sum, INT32_MAX));
}

void AnimatedModel::TessellateSubmodel(ModelTessellation& out) const {
  out.vertices.clear();
  out.indices.clear();
  out.batches.clear();
  if (!modelData || !textureData || submodel == 0) return;
  if (!modelVertexScratch) CreateModelVertexScratch();

  // The skin row of the family; a family the texture data does not have
  // draws with the base skins.
  const MdlHeader t = MdlHeader::Read(*textureData);
  const int64_t row =
      skinFamily > 0 && skinFamily < t.skinFamilyCount ? int64_t(skinFamily) * t.skinRefCount : 0;
  const int64_t skinRow = t.skinOffset + 2 * row;

  const MdlSubmodel sub = MdlSubmodel::Read(*modelData, submodel);
  const int vertexCount = std::clamp(sub.vertexCount, 0, MAX_SUBMODEL_VERTICES);
  for (int i = 0; i < vertexCount; ++i) {
    int bone = modelData->Byte(sub.vertexBoneOffset + i);
    if (bone >= MAX_MODEL_BONES) bone = 0;
    TransformByBoneMatrix(modelData->Vector(sub.vertexOffset + 12 * int64_t(i)),
                          modelBoneMatrices[bone], transformedVertices[i]);
  }

  const size_t capacity = size_t(CountTriangles());
  size_t written = 0;
  for (int i = 0; i < sub.meshCount; ++i) {
    const MdlMesh mesh = MdlMesh::Read(*modelData, RecordOffset(sub.meshOffset, i, MDL_MESH_SIZE));
    const int texture = textureData->Short(skinRow + 2 * int64_t(mesh.skinRef));
    const int64_t record = RecordOffset(t.textureOffset, texture, MDL_TEXTURE_SIZE);
    const MdlTexture picture = MdlTexture::Read(*textureData, record);
    out.batches.push_back({record, out.vertices.size(), 0, out.indices.size(), 0});
    if (!(picture.flags & MDL_TEXTURE_HIDDEN)) {
      const float su = picture.width > 0 ? 1.0f / float(picture.width) : 0.0f;
      const float sv = picture.height > 0 ? 1.0f / float(picture.height) : 0.0f;
      written += AppendCommandTriangles(*modelData, mesh.commandOffset, vertexCount, frame.position,
                                        su, sv, capacity - written, out);
    }
  }
}

void AnimatedModel::DrawSubmodel(gfx::Device* device, std::span<const TextureSlot> textures) {
  ModelTessellation& t = drawnSubmodel;
  TessellateSubmodel(t);
  for (const ModelMeshBatch& batch : t.batches) {
    const PictureName picture(MdlTexture::Read(*textureData, batch.textureRecord).name);
    SetModelMeshStates(*device, picture.text);
    device->SetTexture(0, modelTextureNames.FindTexture(picture.text, textures));
    // Issued also for a mesh without triangles.
    device->DrawIndexedPrimitiveUP(gfx::PT_TRIANGLELIST, 0, uint32_t(batch.vertexCount),
                                   uint32_t(batch.indexCount / 3),
                                   t.indices.data() + batch.firstIndex, gfx::FMT_INDEX16,
                                   t.vertices.data() + batch.firstVertex, sizeof(ModelVertex));
    EndModelMeshStates(*device);
  }
}

void AnimatedModel::AppendTriangles(std::vector<ModelVertex>& out, std::vector<MeshRange>* meshes) {
  if (!modelData) return;
  const int parts = MdlHeader::Read(*modelData).bodyPartCount;
  if (parts <= 0) return;
  BuildBoneMatrices();
  ModelTessellation t;
  for (int i = 0; i < parts; ++i) {
    SelectSubmodel(i);
    TessellateSubmodel(t);
    for (const ModelMeshBatch& batch : t.batches) {
      if (meshes)
        meshes->push_back({std::string(MdlTexture::Read(*textureData, batch.textureRecord).name),
                           out.size(), batch.indexCount});
      for (size_t k = 0; k < batch.indexCount; ++k)
        out.push_back(t.vertices[batch.firstVertex + t.indices[batch.firstIndex + k]]);
    }
  }
}
