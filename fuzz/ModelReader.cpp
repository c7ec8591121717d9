// The studio model reader: the input is a model file, which also stands in
// for its texture file and its sequence-group files. A file the checks let
// through is posed and turned into triangle lists in every sequence, body
// value and skin family, where every read must stay inside its block.
// Seeds: world/model/*.mdl

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "scene/AnimatedModel.h"
#include "scene/ModelCheck.h"
#include "scene/ModelDraw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto block = std::make_shared<ModelBlock>();
  block->name = "fuzz.mdl";
  block->bytes.assign(data, data + size);
  if (!CheckModelHeader(*block).empty() || !CheckSequenceGroupCount(*block).empty()) return 0;
  const MdlHeader h = MdlHeader::Read(*block);
  ModelData groups[MAX_SEQUENCE_GROUPS];
  for (int g = 1; g < h.groupCount; ++g) groups[g] = block;
  if (!CheckModelFiles(*block, *block, groups).empty()) return 0;

  static const bool scratch = (CreateModelVertexScratch(), true);
  (void)scratch;
  AnimatedModel model;
  model.modelData = block;
  model.textureData = block;
  for (int g = 0; g < MAX_SEQUENCE_GROUPS; ++g) model.groupData[g] = groups[g];
  model.visible = 1;

  // What the triangle lists may hold at most: every body part's largest
  // submodel.
  size_t most = 0;
  for (int part = 0; part < h.bodyPartCount; ++part) {
    const MdlBodyPart p =
        MdlBodyPart::Read(*block, RecordOffset(h.bodyPartOffset, part, MDL_BODY_PART_SIZE));
    int largest = 0;
    for (int m = 0; m < p.submodelCount; ++m) {
      model.submodel = RecordOffset(p.submodelOffset, m, MDL_SUBMODEL_SIZE);
      largest = std::max(largest, model.CountTriangles());
    }
    most += size_t(largest) * 3;
  }

  const int sequences = std::min(h.sequenceCount, 8);
  for (int s = 0; s < sequences; ++s) {
    model.SelectSequence(s);
    model.bodyValue = s * 7;
    model.skinFamily = s % (h.skinFamilyCount + 2) - 1;
    for (int c = 0; c < MAX_MODEL_CONTROLLERS; ++c) model.SetControllerValue(c, float(s * 40 - 90));
    model.SetChannel4Value(float(s));
    model.blends[0] = uint8_t(s * 37);
    model.blends[1] = uint8_t(s * 91);
    for (int step = 0; step < 3; ++step) {
      std::vector<ModelVertex> triangles;
      model.AppendTriangles(triangles);
      FUZZ_CHECK(triangles.size() % 3 == 0, "%zu vertices", triangles.size());
      FUZZ_CHECK(triangles.size() <= most, "%zu vertices, room for %zu", triangles.size(), most);
      FUZZ_CHECK(model.sequence >= 0 && model.sequence < h.sequenceCount, "sequence %d",
                 model.sequence);
      model.StepAnimation(0.1f);
      model.Update(0.1f);
      model.SelectLod(float(step) * 1100.0f);
    }
  }
  return 0;
}
