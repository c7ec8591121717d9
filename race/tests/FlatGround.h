#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "scene/Terrain.h"

// trackTerrain as a flat ground at height 100 under a field of 12700 x 12700
// (cells of 100), made without a device. A vertical test through one of its
// sample points finds no cell: fixtures stand off them.
inline void MakeFlatGround() {
  trackTerrain = std::make_unique<Terrain>();
  testing::internal::CaptureStderr();  // no device for the pictures
  trackTerrain->Init(128, 128, 100.0f, 100.0f, 2.0f, "grass.bmp", 6.0f, nullptr);
  testing::internal::GetCapturedStderr();
  std::fill(trackTerrain->heights.begin(), trackTerrain->heights.end(), uint8_t{50});
  trackTerrain->BuildMesh(nullptr);
}
