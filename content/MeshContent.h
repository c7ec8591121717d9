#pragma once

#include <string>
#include <vector>

#include "content/XFileWriter.h"

namespace content {

// The sample world's static meshes, written to "xfiles" with their pictures.
// Sizes are world units as the game sees them once it has turned the files
// onto y up; each mesh is centred on its origin unless said otherwise.
//
// - "box.x": a crate, a cube of 200 ("box.bmp").
// - "cylinder.x": a drum of radius 100 and height 200 about the y axis
//   ("cylinder.bmp").
// - "post.x": a pole of radius 25 and height 800 about the y axis, striped
//   ("post.bmp").
// - "ring.x": a hoop of radius 250 (tube 25) in the x-y plane, its axis
//   along z, the way the riders fly through it ("ring.bmp").
// - "arch.x": a half ring of bricks, outer radius 300, inner 220, 80 deep
//   along z, standing on its feet at y = 0 ("arch.bmp").
// - "blade.x": a two-bladed rotor 1200 across x and 120 along y, flat in the
//   x-y plane; its picture "blade.tga" is cut out by its alpha.
// - "placard1.x": the start gate: a banner 1000 wide from y 150 to 350 ("placard1.bmp")
//   on two posts down to y -1200, standing across the track at the start point.
struct SampleMesh {
  std::string file;
  std::vector<std::string> pictures;
  XFileMesh mesh;
};

std::vector<SampleMesh> SampleMeshes();

// Writes every sample mesh and its pictures into "<folder>/xfiles".
// Returns 0, or a negative value after reporting a failure on stderr.
int WriteMeshes(const std::string& folder);

}  // namespace content
