/*
 * Creates the world's folders and then runs the content writers one after another, each filling
 * its own part. The folders come first so that they exist before any writer runs. The first
 * negative result ends the build with -1, and what was written until then stays on disk.
 */
#include "content/WorldBuilder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "content/HudPictures.h"
#include "content/MenuPictures.h"
#include "content/MenuSceneContent.h"
#include "content/MeshContent.h"
#include "content/ModelContent.h"
#include "content/ParticlePictures.h"
#include "content/PictureContent.h"
#include "content/RecordsContent.h"
#include "content/SoundContent.h"
#include "content/TerrainContent.h"
#include "content/TrackContent.h"

namespace content {

namespace {

// The folders the game's loaders open their files in.
const char* const WORLD_FOLDERS[] = {"cfg",   "model", "xfiles", "textures",
                                     "sound", "int",   "POINTS"};

}  // namespace

int BuildWorld(const std::string& folder) {
  namespace fs = std::filesystem;
  for (const char* sub : WORLD_FOLDERS) {
    std::error_code ec;
    // A folder that already exists is no error, so the build can run again over an existing world.
    // The call also creates the world folder itself when it is missing.
    fs::create_directories(fs::path(folder) / sub, ec);
    if (ec) {
      std::fprintf(stderr, "zephrin-content: cannot create %s/%s: %s\n", folder.c_str(), sub,
                   ec.message().c_str());
      return -1;
    }
  }
  if (WriteTrackAndBroomInfo(folder) < 0) return -1;
  if (WritePictures(folder) < 0) return -1;
  if (WriteSounds(folder) < 0) return -1;
  if (WriteMeshes(folder) < 0) return -1;
  if (WriteTerrainPictures(folder) < 0) return -1;
  if (WriteCourseFiles(folder) < 0) return -1;
  if (WriteMenuScene(folder) < 0) return -1;
  if (WriteMenuImages(folder) < 0) return -1;
  if (WriteModels(folder) < 0) return -1;
  if (WriteParticlePictures(folder) < 0) return -1;
  if (WriteHudPictures(folder) < 0) return -1;
  if (WriteFirstPlayer(folder) < 0) return -1;
  return 0;
}

}  // namespace content
