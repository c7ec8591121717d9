/*
 * Builds the text of a mesh file in one string that the helpers append to. WriteXFile first
 * computes normals on a copy of the vertices, then writes positions, faces, normals with the same
 * faces again, texture coordinates and materials, in that order. PutList adds the separators
 * between items, so its callback writes just the item itself.
 */
#include "content/XFileWriter.h"

#include <charconv>
#include <initializer_list>

namespace content {

namespace {

// Numbers in their shortest exact form, free of the locale.
void Put(std::string& out, float value) {
  char text[32];
  // to_chars writes no terminating zero, so the text is taken up to `end`; on an error the range
  // is empty and nothing is appended.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  out.append(text, ec == std::errc() ? end : text);
}

// Numbers each followed by ';', as the format's records are.
void PutFields(std::string& out, std::initializer_list<float> values) {
  for (float v : values) {
    Put(out, v);
    out += ";";
  }
}

// A count of zero writes nothing, not even the closing ';'. Items that end in ';' themselves get a
// second mark: two points come out as "0;0;0;," and "1;0;0;;".
void PutList(std::string& out, size_t count, auto item) {
  for (size_t i = 0; i < count; ++i) {
    out += "  ";
    item(i);
    out += i + 1 < count ? ",\n" : ";\n";
  }
}

// A triangle on vertices 0, 1 and 2 becomes "3;0,1,2;" before PutList adds its own mark.
void PutFaces(std::string& out, const std::vector<std::vector<uint16_t>>& faces) {
  out += "  " + std::to_string(faces.size()) + ";\n";
  PutList(out, faces.size(), [&](size_t f) {
    out += std::to_string(faces[f].size()) + ";";
    for (size_t k = 0; k < faces[f].size(); ++k)
      out += std::to_string(faces[f][k]) + (k + 1 < faces[f].size() ? "," : ";");
  });
}

void PutColour(std::string& out, const platform::gfx::ColorValue& c, bool alpha) {
  PutFields(out, {c.r, c.g, c.b});
  if (alpha) PutFields(out, {c.a});
  out += ";\n";
}

}  // namespace

std::string WriteXFile(const XFileMesh& mesh, const std::string& name) {
  // The normals as the game computes them, from the faces split into fans.
  std::vector<MeshVertex> normals = mesh.vertices;
  // A face 4, 5, 6, 7 gives the triangles 4, 5, 6 and 4, 6, 7, which keep its winding.
  std::vector<uint16_t> triangles;
  for (const auto& face : mesh.faces)
    for (size_t k = 2; k < face.size(); ++k)
      triangles.insert(triangles.end(), {face[0], face[k - 1], face[k]});
  ComputeVertexNormals(normals, triangles);

  std::string out = "xof 0302txt 0032\n// " + name + ", made by the sample-world builder\n\n";
  out += "Mesh " + name + " {\n  " + std::to_string(mesh.vertices.size()) + ";\n";
  PutList(out, mesh.vertices.size(), [&](size_t i) {
    const Vec3& p = mesh.vertices[i].position;
    PutFields(out, {p.x, p.y, p.z});
  });
  PutFaces(out, mesh.faces);

  out += "\n  MeshNormals {\n  " + std::to_string(normals.size()) + ";\n";
  PutList(out, normals.size(), [&](size_t i) {
    const Vec3& n = normals[i].normal;
    PutFields(out, {n.x, n.y, n.z});
  });
  // There is one normal per vertex in the same order, so the mesh's face indices fit the normals
  // too.
  PutFaces(out, mesh.faces);
  out += "  }\n";

  out += "\n  MeshTextureCoords {\n  " + std::to_string(mesh.vertices.size()) + ";\n";
  PutList(out, mesh.vertices.size(), [&](size_t i) {
    PutFields(out, {mesh.vertices[i].u, mesh.vertices[i].v});
  });
  out += "  }\n";

  out += "\n  MeshMaterialList {\n  " + std::to_string(mesh.materials.size()) + ";\n  " +
         std::to_string(mesh.faceMaterials.size()) + ";\n";
  PutList(out, mesh.faceMaterials.size(),
          [&](size_t f) { out += std::to_string(mesh.faceMaterials[f]); });
  // The order of the materials matters: the numbers written from faceMaterials count into this
  // list from zero.
  for (const XMaterial& m : mesh.materials) {
    out += "\n  Material {\n   ";
    PutColour(out, m.material.diffuse, true);
    out += "   ";
    PutFields(out, {m.material.power});
    out += "\n   ";
    PutColour(out, m.material.specular, false);
    out += "   ";
    PutColour(out, m.material.emissive, false);
    if (!m.textureFilename.empty())
      out += "   TextureFilename { \"" + m.textureFilename + "\"; }\n";
    out += "  }\n";
  }
  out += "  }\n}\n";
  return out;
}

}  // namespace content
