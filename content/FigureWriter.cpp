/*
 * Turns figure and primitive descriptions into named blocks of keys on a ConfigTreeWriter.
 * Optional values pass through the Write overloads, which skip empty ones, while required values
 * go straight to the writer. Definitions and the parts of a figure share WriteKeys, so both lay
 * out their common keys alike. WriteFigureSet drives the whole: definitions first, then the
 * figures. Output follows call order, and each opened block is closed by the function that opened
 * it.
 */
#include "content/FigureWriter.h"

namespace content {

namespace {

template <typename V>
void Write(ConfigTreeWriter& writer, std::string_view name, const std::optional<V>& value) {
  if (value) writer.Vector(name, *value);
}

// A plain function wins over the template for an exact match, so floats and integers reach Number
// and Int instead of Vector.
void Write(ConfigTreeWriter& writer, std::string_view name, const std::optional<float>& value) {
  if (value) writer.Number(name, *value);
}

void Write(ConfigTreeWriter& writer, std::string_view name, const std::optional<int32_t>& value) {
  if (value) writer.Int(name, *value);
}

// The keys of a definition or an instance after its first: position, turn,
// scale, then the Dynamic and Collision blocks when they hold anything.
void WriteKeys(ConfigTreeWriter& writer, const PrimitiveKeys& keys) {
  Write(writer, "Pos", keys.pos);
  Write(writer, "Rotate", keys.rotate);
  Write(writer, "Scale", keys.scale);
  // The block is opened only if one of its keys is set; a key added to it must join this test too,
  // or it is lost when it stands alone.
  if (keys.rotateVector || keys.rotateAngleVector || keys.rotateCenter || keys.rotateAngleCenter ||
      keys.move || keys.pulse) {
    writer.OpenBlock("Dynamic");
    Write(writer, "RotateVector", keys.rotateVector);
    Write(writer, "RotateAngleVector", keys.rotateAngleVector);
    Write(writer, "RotateCenter", keys.rotateCenter);
    Write(writer, "RotateAngleCenter", keys.rotateAngleCenter);
    Write(writer, "Move", keys.move);
    // The pulse shares the key name of the plain scale above; only the enclosing block tells them
    // apart.
    Write(writer, "Scale", keys.pulse);
    writer.CloseBlock();
  }
  if (keys.collisionMove || keys.collisionRotate) {
    writer.OpenBlock("Collision");
    Write(writer, "Move", keys.collisionMove);
    Write(writer, "Rotate", keys.collisionRotate);
    writer.CloseBlock();
  }
}

}  // namespace

PrimitiveDefinition ScaledDefinition(const char* name, const char* xmodel, float scale) {
  PrimitiveDefinition d{name, xmodel, {}};
  d.keys.scale = Vec3{scale, scale, scale};
  return d;
}

void WritePrimitiveDefinition(ConfigTreeWriter& writer, const PrimitiveDefinition& definition) {
  writer.OpenBlock(definition.name);
  writer.Text("Xmodel", definition.xmodel);
  // The default scale goes into a copy, as the definition is const. Parts skip this step, so a
  // part without a scale writes none.
  PrimitiveKeys keys = definition.keys;
  if (!keys.scale) keys.scale = Vec3{1.0f, 1.0f, 1.0f};
  WriteKeys(writer, keys);
  writer.CloseBlock();
}

void WriteFigure(ConfigTreeWriter& writer, std::string_view blockName,
                 const FigureDescription& figure) {
  writer.OpenBlock(blockName);
  writer.Vector("Position", figure.position);
  writer.Int("Type", figure.type);
  Write(writer, "Rotate", figure.rotate);
  writer.Vector("Scale", figure.scale);
  Write(writer, "DrotateVector", figure.drotateVector);
  Write(writer, "DrotateAngleVector", figure.drotateAngleVector);
  Write(writer, "Dmove", figure.dmove);
  writer.Vector("Dscale", figure.dscale);
  Write(writer, "ChaosBox", figure.chaosBox);
  Write(writer, "WallHeight", figure.wallHeight);
  Write(writer, "WallWidth", figure.wallWidth);
  Write(writer, "Interpolate", figure.interpolate);
  // Part names come from list order, counting from 1, so reordering the parts renames their
  // blocks.
  int number = 1;
  for (const PrimitiveInstance& part : figure.parts) {
    writer.OpenBlock("prim" + std::to_string(number++));
    writer.Text("PrimitiveName", part.primitiveName);
    WriteKeys(writer, part.keys);
    writer.CloseBlock();
  }
  writer.CloseBlock();
}

void WriteFigureSet(ConfigTreeWriter& writer, std::span<const PrimitiveDefinition> definitions,
                    std::span<const FigureDescription> figures) {
  for (const PrimitiveDefinition& definition : definitions)
    WritePrimitiveDefinition(writer, definition);
  int number = 1;
  for (const FigureDescription& figure : figures)
    WriteFigure(writer, "Figure" + std::to_string(number++), figure);
}

}  // namespace content
