/*
 * Checks a reader that turns the text of a .x file into one merged mesh, and the two steps that
 * can follow it: averaging vertex normals and sorting faces by material. Each test builds its file
 * as a string and passes it to Read, either directly, to look at the error text, or through
 * MustRead, where a refusal fails the test. Tests of good input compare exact indices and per-face
 * material numbers. Tests of bad input look for part of the message, and some also for an empty
 * result. The tests share helpers but no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/XFile.h"

namespace {

// The reader is handed a view of text's own bytes with their length, so text must stay alive and
// unchanged until the call returns.
bool Read(const std::string& text, XMeshData& out, std::string& error) {
  return ReadXFile({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, out, error);
}

// Uses EXPECT because gtest's ASSERT works only in functions returning void. After a refusal the
// test therefore goes on with whatever out holds, which is why a size is best asserted before
// indexing.
XMeshData MustRead(const std::string& text) {
  XMeshData out;
  std::string error;
  EXPECT_TRUE(Read(text, out, error)) << error;
  return out;
}

// Two triangles of one square, each with a material of its own; the second
// material names a picture. Comments of both kinds, a template and a header.
const char* const TWO_MATERIALS = R"(xof 0302txt 0032
template Header {
 <3D82AB43-62DA-11cf-AB39-0020AF71E433>
 WORD major;
 WORD minor;
 DWORD flags;
}
Header { 1; 0; 1; }
// the square, in the file's z-up axes
# a comment of the other kind
Mesh square {
 4;
 0.0; 0.0; 0.0;,
 10.0; 0.0; 0.0;,   // trailing comment
 10.0; 10.0; 0.0;,
 0.0; 10.0; 0.0;;
 2;
 3; 0, 1, 2;,
 3; 0, 2, 3;;
 MeshMaterialList {
  2;
  2;
  1,
  0;;
  Material red {
   1.0; 0.0; 0.0; 1.0;;
   8.0;
   0.5; 0.5; 0.5;;
   0.0; 0.1; 0.0;;
  }
  Material sign {
   1.0; 1.0; 1.0; 0.5;;
   0.0;
   0.0; 0.0; 0.0;;
   0.0; 0.0; 0.0;;
   TextureFilename { "sign.tga"; }
  }
 }
 MeshTextureCoords {
  4;
  0.0; 0.0;,
  1.0; 0.0;,
  1.0; 1.0;,
  0.0; 1.0;;
 }
}
)";

}  // namespace

TEST(XFileReader, ReadsVerticesFacesMaterialsAndTextureNames) {
  const XMeshData mesh = MustRead(TWO_MATERIALS);
  ASSERT_EQ(mesh.vertices.size(), 4u);
  EXPECT_EQ(mesh.vertices[2].position.x, 10.0f);
  EXPECT_EQ(mesh.vertices[2].position.y, 10.0f);
  EXPECT_EQ(mesh.vertices[2].u, 1.0f);
  EXPECT_EQ(mesh.vertices[3].v, 1.0f);
  EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  // The list in the file reads 1, 0, so the first triangle takes the second material, sign, and
  // the second takes red. Values in file order would not show a mix-up if both were 0.
  EXPECT_EQ(mesh.faceMaterials, (std::vector<uint32_t>{1, 0}));
  ASSERT_EQ(mesh.materials.size(), 2u);
  const auto& red = mesh.materials[0].material;
  EXPECT_EQ(red.diffuse.r, 1.0f);
  EXPECT_EQ(red.diffuse.g, 0.0f);
  EXPECT_EQ(red.power, 8.0f);
  EXPECT_EQ(red.specular.g, 0.5f);
  EXPECT_EQ(red.emissive.g, 0.1f);
  EXPECT_EQ(red.ambient.r, 0.0f) << "the file has no ambient colour";
  EXPECT_EQ(mesh.materials[0].textureFilename, "");
  EXPECT_EQ(mesh.materials[1].material.diffuse.a, 0.5f);
  EXPECT_EQ(mesh.materials[1].textureFilename, "sign.tga");
}

// A face of n corners becomes n - 2 triangles that share its first corner. The square 0, 1, 2, 3
// gives (0,1,2) and (0,2,3); the five corners 4, 0, 1, 2, 3 give (4,0,1), (4,1,2) and (4,2,3). The
// material number is repeated for each triangle, so 0, 1 becomes 0, 0, 1, 1, 1.
TEST(XFileReader, SplitsPolygonsIntoFansThatKeepTheirMaterial) {
  const XMeshData mesh = MustRead(R"(xof 0302txt 0064
Mesh {
 5;
 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 2;2;2;;
 2;
 4; 0, 1, 2, 3;,
 5; 4, 0, 1, 2, 3;;
 MeshMaterialList { 2; 2; 0, 1;;
  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
  Material { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; }
 }
})");
  EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 0, 1, 4, 1, 2, 4, 2, 3}));
  EXPECT_EQ(mesh.faceMaterials, (std::vector<uint32_t>{0, 0, 1, 1, 1}));
}

TEST(XFileReader, SkipsTheFilesNormalsAndComputesAverages) {
  // A roof of two faces meeting at the ridge 0-1; the file's normals point
  // anywhere and are not taken.
  XMeshData mesh = MustRead(R"(xof 0302txt 0032
Mesh roof {
 4; 0;0;0;, 0;10;0;, 10;0;10;, -10;0;10;;
 2; 3; 0,1,2;, 3; 1,0,3;;
 MeshNormals { 1; 0;0;1;; 2; 3; 0,0,0;, 3; 0,0,0;; }
})");
  // Zero normals after reading show that the (0,0,1) in the file was passed over; the caller has
  // to compute them in a step of its own.
  for (const MeshVertex& v : mesh.vertices) EXPECT_EQ(v.normal.Length(), 0.0f);
  ComputeVertexNormals(mesh.vertices, mesh.indices);
  // Face (0, 1, 2): (0,10,0) x (10,0,10) = (100, 0, -100); face (1, 0, 3):
  // (0,-10,0) x (-10,-10,10) = (-100, 0, -100). The ridge gets their mean.
  const float h = std::sqrt(0.5f);
  // Vertex 0 lies in both faces: the sum is (0, 0, -200), which has the unit direction (0, 0, -1).
  // Vertices 2 and 3 lie in one face each and keep its direction, for example (100, 0, -100) /
  // 141.4 = (0.707, 0, -0.707).
  EXPECT_NEAR(mesh.vertices[0].normal.x, 0.0f, 1e-6);
  EXPECT_NEAR(mesh.vertices[0].normal.z, -1.0f, 1e-6);
  EXPECT_NEAR(mesh.vertices[2].normal.x, h, 1e-6);
  EXPECT_NEAR(mesh.vertices[2].normal.z, -h, 1e-6);
  EXPECT_NEAR(mesh.vertices[3].normal.x, -h, 1e-6);
}

// Translations stand in the last row of each matrix, and a child's matrix applies before its
// parent's. The file also holds objects the mesh does not need (Extra, VertexDuplicationIndices,
// AnimationSet), some with references inside, which must be passed over without upsetting the
// nesting.
TEST(XFileReader, FindsMeshesInFramesAndMergesThemWithTheirTransforms) {
  const XMeshData mesh = MustRead(R"(xof 0302txt 0032
Material shared { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "post.bmp"; } }
Frame root {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 100,0,0,1;; }
 Frame child {
  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,5,0,1;; Extra { 7; { note } } }
  Mesh a { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3; 0,1,2;;
   VertexDuplicationIndices { 3; 3; 0, 1, 2; }
   MeshMaterialList { 1; 1; 0;; { shared } } }
 }
 Mesh b { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,2,1;; }
}
AnimationSet { Animation { { a } } }
)");
  ASSERT_EQ(mesh.vertices.size(), 6u);
  // a's first vertex: scaled by 2, lifted by 5, then moved by the root.
  EXPECT_EQ(mesh.vertices[0].position.x, 102.0f);
  EXPECT_EQ(mesh.vertices[0].position.y, 5.0f);
  EXPECT_EQ(mesh.vertices[3].position.x, 100.0f);
  // The indices of b are shifted by the three vertices of a: 0, 2, 1 becomes 3, 5, 4. Its material
  // number is shifted in the same way, from 0 to 1.
  EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 3, 5, 4}));
  ASSERT_EQ(mesh.materials.size(), 2u);
  EXPECT_EQ(mesh.materials[0].textureFilename, "post.bmp") << "the referenced material";
  EXPECT_EQ(mesh.materials[1].material.diffuse.r, 1.0f) << "b has no list: one white material";
  EXPECT_EQ(mesh.faceMaterials, (std::vector<uint32_t>{0, 1}));
}

// The list declares two materials but gives a number for just one of the three faces. That number,
// 1, is carried on to faces 1 and 2 instead of the file being refused.
TEST(XFileReader, FacesBeyondTheListsIndexesTakeItsLastOne) {
  const XMeshData mesh = MustRead(R"(xof 0302txt 0032
Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 3; 3;0,1,2;, 3;0,2,1;, 3;1,2,0;;
 MeshMaterialList { 2; 1; 1;;
  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
  Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } } })");
  EXPECT_EQ(mesh.faceMaterials, (std::vector<uint32_t>{1, 1, 1}));
}

TEST(XFileReader, SortsFacesByMaterialIntoOneSubsetPerMaterial) {
  XMeshData mesh = MustRead(R"(xof 0302txt 0032
Mesh { 6; 0;0;0;, 1;0;0;, 0;1;0;, 5;0;0;, 6;0;0;, 5;1;0;;
 4; 3;3,4,5;, 3;0,1,2;, 3;5,4,3;, 3;2,1,0;;
 MeshMaterialList { 3; 4; 2, 0, 2, 0;;
  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } })");
  // Sorting rewrites indices and faceMaterials in place, so the returned ranges fit the mesh only
  // as it is after the call. The faces come in with materials 2, 0, 2, 0 and leave as 0, 0, 2, 2.
  const std::vector<MeshSubset> subsets = SortFacesByMaterial(mesh);
  EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 0, 3, 4, 5, 5, 4, 3}))
      << "faces of one material keep their order";
  EXPECT_EQ(mesh.faceMaterials, (std::vector<uint32_t>{0, 0, 2, 2}));
  ASSERT_EQ(subsets.size(), 3u);
  EXPECT_EQ(subsets[0].faceStart, 0u);
  EXPECT_EQ(subsets[0].faceCount, 2u);
  EXPECT_EQ(subsets[0].vertexStart, 0u);
  EXPECT_EQ(subsets[0].vertexCount, 3u);
  // The unused material keeps an empty subset, so a subset's position still equals its material
  // number.
  EXPECT_EQ(subsets[1].faceCount, 0u) << "a material no face uses";
  EXPECT_EQ(subsets[2].faceStart, 2u);
  EXPECT_EQ(subsets[2].vertexStart, 3u);
  // Faces of material 2 use vertices 3 to 5, hence a start of 3 and a count of 3.
  EXPECT_EQ(subsets[2].vertexCount, 3u);
}

TEST(XFileReader, RefusesFilesItCannotReadWithAReason) {
  // This text stops inside the Mesh object, after its three vertices. Each case that uses it adds
  // the faces and the closing brace; the open object case leaves that brace out on purpose.
  const std::string mesh = "xof 0302txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;;\n";
  const std::string material = " Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }";
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // Each reason is matched as a part of the error, so a change to the reader's wording must be
  // made here too. In the open text case the closing braces fall inside the unclosed quote, so the
  // complaint has to be about the text and not the object.
  const Case cases[] = {
      {"empty", "", "not a .x file"},
      {"another format", "RIFF0302txt 0032 Mesh {}", "not a .x file"},
      {"binary", "xof 0302bin 0032\x01\x02", "binary"},
      {"compressed", "xof 0303tzip0032\x78\x9c", "compressed"},
      {"vertex count beyond the data", "xof 0302txt 0032\nMesh { 1000; 0;0;0;; 0;; }",
       "more than the file holds"},
      {"face count beyond the data", mesh + " 99; 3;0,1,2;; }", "more than the file holds"},
      {"index past the vertices", mesh + " 1; 3; 0,1,3;; }", "names vertex 3 of 3"},
      {"face of two indices", mesh + " 1; 2; 0,1;; }", "fewer than 3 indices"},
      {"material index past the list",
       mesh + " 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;;" + material + " } }",
       "names material 1 of 1"},
      {"fewer materials than declared",
       mesh + " 1; 3;0,1,2;; MeshMaterialList { 2; 1; 0;;" + material + " } }",
       "names 2 materials but gives 1"},
      {"unknown material reference",
       mesh + " 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; { nowhere } } }",
       "no material named nowhere"},
      {"texture coordinates for other vertices",
       mesh + " 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }", "2 texture coordinates"},
      {"no faces", "xof 0302txt 0032\nHeader { 1; 0; 1; }", "no faces"},
      {"an open object", mesh + " 1; 3;0,1,2;;", "not closed"},
      {"an open text",
       mesh + " 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; "
              "0;0;0;; TextureFilename { \"open; } } } }",
       "runs to the end"},
      {"a negative count", "xof 0302txt 0032\nMesh { -3; }", "not a count"},
      {"a fractional index", mesh + " 1; 3; 0,1.5,2;; }", "not a count"},
      {"a word where a number belongs", mesh + " 1; 3; 0,one,2;; }", "expected a number"},
  };
  for (const Case& c : cases) {
    XMeshData out;
    std::string error;
    EXPECT_FALSE(Read(c.text, out, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    // Many of these texts hold three good vertices before the fault, yet a refusal must not hand
    // back a partly filled mesh.
    EXPECT_TRUE(out.vertices.empty() && out.indices.empty()) << c.what << " leaves nothing";
  }
}

TEST(XFileReader, RefusesMoreVerticesThanSixteenBitIndicesReach) {
  // 65536 is the smallest count over the limit. The single face uses vertices 0, 1 and 2, so the
  // refusal has to come from the count and not from an index.
  std::string text = "xof 0302txt 0032\nMesh { 65536;\n";
  for (int i = 0; i < 65536; ++i) text += "0;0;0;,\n";
  text += "1; 3; 0,1,2;; }";
  XMeshData out;
  std::string error;
  EXPECT_FALSE(Read(text, out, error));
  EXPECT_NE(error.find("more than 65535 vertices"), std::string::npos) << error;
}

TEST(XFileReader, RefusesFramesNestedWithoutEnd) {
  std::string text = "xof 0302txt 0032\n";
  // None of the frames is closed either, so the depth must be checked on the way down; a check at
  // the end of the text would report an open object instead.
  for (int i = 0; i < 10000; ++i) text += "Frame {";
  XMeshData out;
  std::string error;
  EXPECT_FALSE(Read(text, out, error));
  EXPECT_NE(error.find("too deep"), std::string::npos) << error;
}

namespace {

// One face and `count` materials, each naming `picture`, spread over `meshes`
// meshes of one file.
std::string ManyMaterials(size_t count, size_t meshes, const std::string& picture) {
  std::string text = "xof 0302txt 0032\n";
  for (size_t m = 0; m < meshes; ++m) {
    // The first count % meshes meshes take one material more: 7 over 3 meshes gives 3, 2 and 2, so
    // the total is exact.
    const size_t here = count / meshes + (m < count % meshes ? 1 : 0);
    text += "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;\n MeshMaterialList { " +
            std::to_string(here) + "; 1; 0;;\n";
    for (size_t i = 0; i < here; ++i)
      text +=
          "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"" + picture + "\"; } }\n";
    text += " }\n}\n";
  }
  return text;
}

}  // namespace

// The limit itself is accepted and one more is refused. With two meshes each share is below the
// limit, so that case passes only if the reader adds up the materials of the whole file.
TEST(XFileReader, RefusesMoreMaterialsThanTheLimitInOneMeshOrAcrossMeshes) {
  const struct {
    size_t count, meshes;
    bool read;
  } cases[] = {{MAX_MESH_MATERIALS, 1, true},
               {MAX_MESH_MATERIALS, 3, true},
               {MAX_MESH_MATERIALS + 1, 1, false},
               {MAX_MESH_MATERIALS + 1, 2, false},
               {100000, 1, false}};
  for (const auto& c : cases) {
    XMeshData out;
    std::string error;
    EXPECT_EQ(Read(ManyMaterials(c.count, c.meshes, "one.bmp"), out, error), c.read)
        << c.count << " materials in " << c.meshes << " meshes: " << error;
    if (c.read) {
      // The materials are identical, picture included, and still count one by one; none are
      // merged.
      EXPECT_EQ(out.materials.size(), c.count);
    } else {
      EXPECT_NE(error.find("more than " + std::to_string(MAX_MESH_MATERIALS) + " materials"),
                std::string::npos)
          << error;
      EXPECT_TRUE(out.materials.empty());
    }
  }
}
