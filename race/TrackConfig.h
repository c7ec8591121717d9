#pragma once

#include <optional>
#include <string>

#include "core/Vec3.h"

// The settings of the current track, read from its track file. Each field
// bears the name of its key, in the order the loader reads them. Before the
// first load every number is 0, PlakatScale is (0, 0, 0) and every text is
// absent; a key missing from the file gives the default of LoadTrackConfig.
struct TrackConfig {
  float MaxSpeedRival = 0.0f;            // highest top speed of a rival, units per second
  float MinSpeedRival = 0.0f;            // lowest top speed of a rival
  std::optional<std::string> TreeName1;  // picture base names of the tree kinds;
  float TreeSizeX1 = 0.0f;               // "empty" plants no tree of the kind
  float TreeSizeY1 = 0.0f;
  std::optional<std::string> TreeName2;
  float TreeSizeX2 = 0.0f;
  float TreeSizeY2 = 0.0f;
  std::optional<std::string> TreeName3;
  float TreeSizeX3 = 0.0f;
  float TreeSizeY3 = 0.0f;
  std::optional<std::string> TerraTexture;  // picture of the terrain
  float ScaleTerraTexture = 0.0f;           // cells over which that picture repeats once
  std::optional<std::string> HeightMap;     // name of the height-map bitmap
  float TerraHeight = 0.0f;                 // world height per height step
  float TerraX = 0.0f;                      // size of a terrain cell along x
  float TerraZ = 0.0f;                      // and along z
  std::optional<std::string> AIpoints;      // point file of the track, folder "POINTS"
  std::optional<std::string> FlagPoints;    // point file of the flag line, folder "POINTS"
  std::optional<std::string> RadarMap;      // picture of the radar map
  float NumBlueRings = 0.0f;
  Vec3 PlakatScale;                   // scale of the start placard
  std::optional<std::string> SkyBox;  // model file of the sky box

  // Marks the nine texts absent.
  void ReleaseTexts();
};

extern TrackConfig trackConfig;

// "cfg\track<track>.crp": the track file of track `track`.
std::string TrackFileName(int track);

// The plain text of the encrypted track file (or menu scene file)
// `fileName`. A file that cannot be read, holds more than MAX_TRACK_FILE_SIZE
// bytes or fails its check ends the process with exit code 255, after a line
// on stderr that names the file and why.
std::string ReadTrackFile(const std::string& fileName);

class ConfigTree;

// Parses the track file (or menu scene file) `fileName`, read by
// ReadTrackFile, into `tree`. When the text passes one of the tree's limits,
// a line on stderr names the file and the line where the tree stops.
void ParseTrackFile(const std::string& fileName, ConfigTree& tree);

// Reads the track file `fileName` into trackConfig (ReadTrackFile's rule on
// failure). The keys stand at the top level of the file. A NumBlueRings
// above MAX_BLUE_RINGS is said on stderr and counts as that many.
void LoadTrackConfig(const std::string& fileName);
