#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/ConfigTreeWriter.h"
#include "core/Vec3.h"

namespace content {

// The figure blocks of the track files and of the menu scene file, as the
// figure loader reads them. A key left empty is not written, so the loader
// takes its default: for an instance that is the definition's value.

// The keys a primitive definition and its instances share. Angles are in
// degrees, angular speeds in degrees per second.
struct PrimitiveKeys {
  std::optional<Vec3> pos;                 // ".Pos"
  std::optional<Vec4> rotate;              // ".Rotate": axis, angle
  std::optional<Vec3> scale;               // ".Scale"
  std::optional<Vec3> rotateVector;        // ".Dynamic.RotateVector"
  std::optional<float> rotateAngleVector;  // ".Dynamic.RotateAngleVector"
  std::optional<Vec3> rotateCenter;        // ".Dynamic.RotateCenter"
  std::optional<float> rotateAngleCenter;  // ".Dynamic.RotateAngleCenter"
  std::optional<Vec5> move;                // ".Dynamic.Move": direction, speed, period
  std::optional<Vec4> pulse;               // ".Dynamic.Scale": change per second, period
  std::optional<Vec4> collisionMove;    // ".Collision.Move": push factor, friction, drift, return
  std::optional<Vec3> collisionRotate;  // ".Collision.Rotate": spin rate, damping, spin time
};

// A definition block, named by `name`, which any number of instances use.
// Its scale is always written (1 1 1 when none is given): the loader's
// default of 0 would draw the part at nothing.
struct PrimitiveDefinition {
  std::string name;
  std::string xmodel;  // ".Xmodel": the .x file in "xfiles"
  PrimitiveKeys keys;
};

// One part of a figure: the block prefix.primN.
struct PrimitiveInstance {
  std::string primitiveName;  // ".PrimitiveName"
  PrimitiveKeys keys;         // overrides for this part only
};

// A figure block. Its scale and its pulse factors are always written: their
// zero defaults would put every part at the figure's origin. A definition's
// turn never reaches an instance, so turned parts carry their own ".Rotate".
struct FigureDescription {
  Vec3 position;                            // ".Position"
  int32_t type = 0;                         // ".Type": 0 plain, 1 wall, 2 chaos box
  std::optional<Vec4> rotate;               // ".Rotate": axis, angle
  Vec3 scale{1.0f, 1.0f, 1.0f};             // ".Scale": multiplies the parts' positions
  std::optional<Vec3> drotateVector;        // ".DrotateVector"
  std::optional<float> drotateAngleVector;  // ".DrotateAngleVector"
  std::optional<Vec5> dmove;                // ".Dmove": vector, speed, period
  Vec4 dscale{1.0f, 1.0f, 1.0f, 0.0f};      // ".Dscale": factors, period
  std::optional<Vec3> chaosBox;             // ".ChaosBox" (walls and chaos boxes)
  std::optional<int32_t> wallHeight;        // ".WallHeight": rows of a wall
  std::optional<int32_t> wallWidth;         // ".WallWidth": columns of a wall
  std::optional<int32_t> interpolate;       // ".Interpolate"
  std::vector<PrimitiveInstance> parts;     // prim1, prim2, ...
};

// A definition of the .x file `xmodel` drawn at `scale` on every axis.
PrimitiveDefinition ScaledDefinition(const char* name, const char* xmodel, float scale);

void WritePrimitiveDefinition(ConfigTreeWriter& writer, const PrimitiveDefinition& definition);
void WriteFigure(ConfigTreeWriter& writer, std::string_view blockName,
                 const FigureDescription& figure);
// The definitions, then the figures as Figure1, Figure2, ...
void WriteFigureSet(ConfigTreeWriter& writer, std::span<const PrimitiveDefinition> definitions,
                    std::span<const FigureDescription> figures);

}  // namespace content
