#pragma once

// The sample world's studio models and their pictures, in the folder
// "model": the rider "boy1.mdl", the brooms "broom1.mdl" and "broom2.mdl",
// the flag "flag1.mdl" (textures in "flag1T.mdl", its waving in the
// sequence group "flag101.mdl") and the sky box "skybox.mdl".

#include <string>
#include <vector>

#include "content/ModelWriter.h"
#include "platform/image/Image.h"

namespace content {

// A picture a model's texture names: ".bmp" pictures are written without
// alpha, ".tga" ones with it (the game draws those as cut-outs).
struct ModelPicture {
  std::string name;
  platform::image::Image image;
};

struct SampleModel {
  explicit SampleModel(const std::string& name) : fileName(name) { model.name = name; }

  std::string fileName;
  mdl::Model model;
  std::vector<ModelPicture> pictures;
};

// The rider: ten sequences, eight skin families, three levels of detail;
// attachment 0 is the broom's seat, attachment 1 the throwing hand.
SampleModel RiderModel();
// kind 1 or 2: "broom1.mdl" or "broom2.mdl", two skin families each. The
// broom's origin is its seat.
SampleModel BroomModel(int kind);
SampleModel FlagModel();
SampleModel SkyBoxModel();

// Writes every model with its pictures into "model" of the world `folder`.
// Returns 0, or a negative value after reporting a failure on stderr.
int WriteModels(const std::string& folder);

}  // namespace content
