/*
 * Saves the sample models under the world folder's "model" directory. WriteModels builds all the
 * samples first, then takes them in turn: WriteModelFiles has each model turned into blocks of
 * bytes, WritePictures encodes its pictures, and both save through Write. The step that fails
 * reports it on stderr, and the first failure ends the run, leaving the files already written in
 * place.
 */
#include "content/ModelContent.h"

#include <cstdio>

#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/image/Codecs.h"

namespace content {

namespace {

bool Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = platform::files::Resolve("model/" + name, folder);
  if (platform::files::WriteAllAtomic(path, bytes.data(), bytes.size())) return true;
  std::fprintf(stderr, "zephrin-content: cannot write %s\n", platform::ShownText(path).c_str());
  return false;
}

// The model's files: the model, its texture file (the name ending "T.mdl")
// and its sequence groups ("01.mdl" and up).
bool WriteModelFiles(const std::string& folder, const SampleModel& sample) {
  mdl::ModelFiles files;
  std::string error;
  if (!mdl::WriteModel(sample.model, files, error)) {
    std::fprintf(stderr, "zephrin-content: %s: %s\n", sample.fileName.c_str(), error.c_str());
    return false;
  }
  // Drops the four characters of ".mdl": "flag1.mdl" gives "flag1", from which come "flag1T.mdl"
  // and, for group 0, "flag101.mdl". The file name must therefore end in a four-character
  // extension.
  const std::string stem = sample.fileName.substr(0, sample.fileName.size() - 4);
  bool ok = Write(folder, sample.fileName, files.model);
  if (!files.textures.empty()) ok = ok && Write(folder, stem + "T.mdl", files.textures);
  for (size_t g = 0; g < files.groups.size(); ++g) {
    char ending[16];
    std::snprintf(ending, sizeof ending, "%02d.mdl", int(g + 1) % 100);
    // Once one write has failed, ok stays false and the remaining groups are not tried.
    ok = ok && Write(folder, stem + ending, files.groups[g]);
  }
  return ok;
}

bool WritePictures(const std::string& folder, const SampleModel& sample) {
  for (const ModelPicture& p : sample.pictures) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The ending alone picks the codec, and case matters: any name without a lower-case ".tga"
    // after at least one other character becomes a BMP.
    const bool tga = p.name.size() > 4 && p.name.substr(p.name.size() - 4) == ".tga";
    const bool encoded = tga ? platform::image::EncodeTga(p.image, true, bytes, error)
                             : platform::image::EncodeBmp(p.image, bytes, error);
    if (!encoded) {
      std::fprintf(stderr, "zephrin-content: %s: %s\n", p.name.c_str(), error.c_str());
      return false;
    }
    if (!Write(folder, p.name, bytes)) return false;
  }
  return true;
}

}  // namespace

int WriteModels(const std::string& folder) {
  for (const SampleModel& sample :
       {RiderModel(), BroomModel(1), BroomModel(2), FlagModel(), SkyBoxModel()}) {
    if (!WriteModelFiles(folder, sample) || !WritePictures(folder, sample)) return -1;
  }
  return 0;
}

}  // namespace content
