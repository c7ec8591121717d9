/*
 * Reads text .x files into flat lists of vertices, triangles and materials, and prepares such
 * lists for drawing. ReadXFile checks the header, Tokenize cuts the rest into tokens, and Parser
 * walks them once by recursive descent, its methods sharing one position and appending to one
 * XMeshData. All meshes read end up merged there, their positions already moved by their frames.
 * The first failure leaves a message with a line number and travels up as false, and the output is
 * emptied. SortFacesByMaterial and ComputeVertexNormals then work on finished lists, independently
 * of the parser.
 */
#include "scene/XFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <numeric>
#include <string_view>

namespace gfx = platform::gfx;

namespace {

// Semicolons and commas share SEPARATOR because the parser accepts either, in any number, between
// values.
enum class Tok { NAME, NUMBER, STRING, GUID, OPEN, CLOSE, SEPARATOR, END };

// `text` is a view into the file's bytes, not a copy, so those bytes must outlive the tokens.
// `number` counts only when the type is NUMBER.
struct Token {
  Tok type;
  std::string_view text;
  double number = 0.0;
  uint32_t line = 0;
};

// A slash is missing here because a single one belongs to the word, as in a path; only a double
// slash starts a comment, and Tokenize checks for that itself.
bool IsDelimiter(char c) {
  return c == '{' || c == '}' || c == ';' || c == ',' || c == '"' || c == '<' || c == '>' ||
         c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#';
}

// Splits the text after the 16-byte header into tokens; the list always ends
// with an END token.
bool Tokenize(std::string_view text, std::vector<Token>& tokens, std::string& error) {
  // The 16-byte header has no line break in it, so counting from 1 matches the lines of the whole
  // file.
  uint32_t line = 1;
  size_t i = 0;
  auto fail = [&](const char* what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\0') {
      ++i;
    } else if (c == '#' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '{' || c == '}' || c == ';' || c == ',') {
      const Tok type = c == '{' ? Tok::OPEN : c == '}' ? Tok::CLOSE : Tok::SEPARATOR;
      tokens.push_back({type, text.substr(i, 1), 0.0, line});
      ++i;
    } else if (c == '"' || c == '<') {
      // Quoted text has no escapes: it ends at the next quote, and backslashes in a path stay as
      // written.
      const char close = c == '"' ? '"' : '>';
      const size_t end = text.find(close, i + 1);
      if (end == std::string_view::npos)
        return fail(c == '"' ? "a text runs to the end of the file" : "a GUID is not closed");
      // Built before `line` moves on, so a text spanning several lines carries the line on which
      // it opens.
      const Token token{c == '"' ? Tok::STRING : Tok::GUID, text.substr(i + 1, end - i - 1), 0.0,
                        line};
      line += uint32_t(std::count(text.begin() + i, text.begin() + end, '\n'));
      tokens.push_back(token);
      i = end + 1;
    } else if (c == '>') {
      return fail("a '>' outside a GUID");
    } else {
      size_t end = i;
      while (end < text.size() && !IsDelimiter(text[end]) &&
             !(text[end] == '/' && end + 1 < text.size() && text[end + 1] == '/'))
        ++end;
      Token token{Tok::NAME, text.substr(i, end - i), 0.0, line};
      const char* first = token.text.data();
      const char* last = first + token.text.size();
      if (*first == '+') ++first;  // from_chars takes no plus sign
      const auto [ptr, ec] = std::from_chars(first, last, token.number);
      // The whole word has to be used up to count as a number: "12" is one, while "3D" stops after
      // the 3 and stays a name.
      if (ec == std::errc() && ptr == last && first != last) token.type = Tok::NUMBER;
      tokens.push_back(token);
      i = end;
    }
  }
  // The parser looks at the current token without a bounds check and relies on this one to stop
  // at.
  tokens.push_back({Tok::END, {}, 0.0, line});
  return true;
}

// A row-vector transform (point x matrix), translation in the last row.
struct Transform {
  // Starts as the identity, which leaves points where they are; meshes outside any frame are read
  // with it.
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  // The result applies this transform first and the parent second. A move by (1, 0, 0) followed by
  // a parent's move by (0, 2, 0) takes the origin to (1, 2, 0).
  Transform Then(const Transform& parent) const {
    Transform r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += m[i][k] * parent.m[k][j];
        r.m[i][j] = sum;
      }
    return r;
  }
  // The fourth column is ignored, so there is no perspective division. The sums run in double and
  // are rounded to float once, at the end.
  Vec3 Apply(const Vec3& p) const {
    return {float(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0]),
            float(p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1]),
            float(p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2])};
  }
};

// Frames nest no deeper than this; deeper files are refused rather than
// walked with unbounded recursion.
constexpr int MAX_FRAME_DEPTH = 64;

// Stands in for the material of a mesh that names none, so that every face still has a material
// index.
XMaterial WhiteMaterial() {
  XMaterial white;
  white.material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  white.material.specular = {0.0f, 0.0f, 0.0f, 1.0f};
  white.material.emissive = {0.0f, 0.0f, 0.0f, 1.0f};
  return white;
}

// Compares without regard to case. The casts matter because tolower is undefined for negative char
// values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Methods return false once Fail has set the message, and callers pass that on without touching
// it. Those that read an object's body start just after its '{' and, on success, leave the
// position just after the matching '}'. The output and the error text are held by reference and
// must outlive the parser.
class Parser {
 public:
  Parser(std::vector<Token> tokens, XMeshData& out, std::string& error)
      : t_(std::move(tokens)), out_(out), error_(error) {}

  bool File() {
    while (Peek().type != Tok::END) {
      if (!TopLevelObject()) return false;
    }
    // A file may be well formed and still hold only templates, frames or materials; without
    // triangles it counts as unreadable.
    if (out_.indices.empty()) return Fail("the file holds no faces");
    return true;
  }

 private:
  const Token& Peek() const { return t_[pos_]; }
  // Leaves out the closing END token, which holds no data.
  size_t Remaining() const { return t_.size() - 1 - pos_; }

  // The line is that of the token now at the current position. After a value has been consumed,
  // that is the token following it.
  bool Fail(const std::string& what) {
    error_ = "line " + std::to_string(Peek().line) + ": " + what;
    return false;
  }

  void SkipSeparators() {
    while (Peek().type == Tok::SEPARATOR) ++pos_;
  }

  // Separators are skipped before the number, not after it, so "1.0;;" leaves its semicolons to
  // whatever reads next.
  bool Number(double& value, const char* what) {
    SkipSeparators();
    if (Peek().type != Tok::NUMBER) return Fail(std::string("expected a number for ") + what);
    value = Peek().number;
    ++pos_;
    return true;
  }

  bool Float(float& value, const char* what) {
    double d = 0.0;
    if (!Number(d, what)) return false;
    // The tokenizer also takes "inf" and "nan" as numbers; they are refused here. The limit lies
    // just below the largest float, so the cast cannot overflow.
    if (!std::isfinite(d) || std::abs(d) > 3.0e38) return Fail(std::string(what) + " is no float");
    value = float(d);
    return true;
  }

  // A whole number that is not negative: a count or an index.
  bool Whole(uint32_t& n, const char* what) {
    double d = 0.0;
    if (!Number(d, what)) return false;
    // Checked before the cast, since converting a double outside the range of uint32_t is
    // undefined. A fraction such as 3.5 is refused, and so is NaN, which is unequal to its own
    // floor.
    if (d < 0 || d != std::floor(d) || d > 4294967295.0)
      return Fail(std::string(what) + " is not a count");
    n = uint32_t(d);
    return true;
  }

  // A count of items that take at least `tokensEach` tokens each: it may not
  // promise more items than the tokens left can hold.
  bool Count(uint32_t& n, const char* what, size_t tokensEach) {
    if (!Whole(n, what)) return false;
    // Stops a false count before memory is set aside for it: with 100 tokens left, at most 33
    // vertices of 3 numbers each can be announced. Dividing, rather than multiplying the count,
    // rules out overflow.
    if (size_t(n) > Remaining() / tokensEach)
      return Fail(std::string(what) + " " + std::to_string(n) + " is more than the file holds");
    return true;
  }

  // After the type name: an optional object name, an optional GUID and '{'.
  bool ObjectHeader(std::string_view* name = nullptr) {
    // An object named with digits only, such as 01, arrives as a NUMBER token and is still a valid
    // name.
    if (Peek().type == Tok::NAME || Peek().type == Tok::NUMBER) {
      if (name) *name = Peek().text;
      ++pos_;
    }
    if (Peek().type == Tok::GUID) ++pos_;
    if (Peek().type != Tok::OPEN) return Fail("expected '{'");
    ++pos_;
    return true;
  }

  // Skips to just after the '}' that closes the object whose '{' was read.
  bool SkipBody() {
    // Nested objects are passed by counting braces, without recursion, so the depth of skipped
    // data does not matter. Braces inside quoted text do not count, as they are part of a STRING
    // token.
    int depth = 1;
    while (depth > 0) {
      switch (Peek().type) {
        case Tok::END:
          return Fail("an object is not closed");
        case Tok::OPEN:
          ++depth;
          break;
        case Tok::CLOSE:
          --depth;
          break;
        default:
          break;
      }
      ++pos_;
    }
    return true;
  }

  // Runs `child` on every object inside the current one, skipping the
  // separators between them, up to and past the closing '}'. A reference
  // ({ Name }) goes to `reference` when given, else it is skipped.
  template <typename Child, typename Reference>
  bool Children(Child child, Reference reference) {
    // `child` is called with the position just after the type name, so it must read the header
    // itself and finish behind its object's '}'. Numbers or texts met here mean that the data
    // before them was longer than its counts said, and the file is refused.
    while (true) {
      SkipSeparators();
      const Token& token = Peek();
      if (token.type == Tok::CLOSE) {
        ++pos_;
        return true;
      }
      if (token.type == Tok::END) return Fail("an object is not closed");
      if (token.type == Tok::OPEN) {
        ++pos_;
        // `reference` only looks at the name; SkipBody then moves past it and the '}'.
        if (!reference() || !SkipBody()) return false;
      } else if (token.type == Tok::NAME) {
        const std::string_view type = token.text;
        ++pos_;
        if (!child(type)) return false;
      } else {
        return Fail("unexpected data between objects");
      }
    }
  }

  // Skips whatever objects follow the data, up to and past the closing '}'.
  bool SkipChildren() {
    return Children([&](std::string_view) { return ObjectHeader() && SkipBody(); },
                    [] { return true; });
  }

  bool TopLevelObject() {
    SkipSeparators();
    const Token& token = Peek();
    if (token.type == Tok::END) return true;
    if (token.type == Tok::OPEN) {
      ++pos_;
      return SkipBody();
    }
    if (token.type != Tok::NAME) return Fail("unexpected data between objects");
    const std::string_view type = token.text;
    ++pos_;
    // Templates describe the layout of object types. The layouts needed are built into the methods
    // below, so the descriptions are skipped.
    if (type == "template") {
      if (Peek().type != Tok::NAME) return Fail("a template without a name");
      ++pos_;
      return ObjectHeader() && SkipBody();
    }
    std::string_view name;
    if (!ObjectHeader(&name)) return false;
    if (type == "Mesh") return Mesh(Transform{});
    if (type == "Frame") return Frame(Transform{}, 1);
    if (type == "Material") {
      XMaterial material;
      if (!Material(material)) return false;
      // Stored for the material lists that follow, so a material has to come before the mesh that
      // refers to it. A later one of the same name replaces it, and one without a name is read but
      // dropped.
      if (!name.empty()) namedMaterials_[std::string(name)] = material;
      return true;
    }
    return SkipBody();
  }

  // Passes its transform down to the meshes and frames inside it. The outermost frame has depth 1,
  // so 64 levels are read and the 65th is refused.
  bool Frame(const Transform& parent, int depth) {
    if (depth > MAX_FRAME_DEPTH) return Fail("frames nest too deep");
    Transform world = parent;
    return Children(
        [&](std::string_view type) {
          if (!ObjectHeader()) return false;
          if (type == "FrameTransformMatrix") {
            Transform local;
            for (auto& row : local.m)
              for (double& v : row)
                if (!Number(v, "a frame matrix entry")) return false;
            // Combined with the parent's transform, not with `world`, so a second matrix replaces
            // the first. It acts on the children that come after it; a mesh placed before the
            // matrix has already been read with the parent's transform alone.
            world = local.Then(parent);
            return SkipChildren();
          }
          if (type == "Frame") return Frame(world, depth + 1);
          if (type == "Mesh") return Mesh(world);
          return SkipBody();
        },
        [] { return true; });
  }

  // The values come in a fixed order: four for the face colour, the power, three specular and
  // three emissive. Reordering the calls in this condition would put numbers into the wrong fields
  // without any error.
  bool Material(XMaterial& m) {
    gfx::ColorValue& d = m.material.diffuse;
    gfx::ColorValue& s = m.material.specular;
    gfx::ColorValue& e = m.material.emissive;
    if (!Float(d.r, "a face colour") || !Float(d.g, "a face colour") ||
        !Float(d.b, "a face colour") || !Float(d.a, "a face colour") ||
        !Float(m.material.power, "a material power") || !Float(s.r, "a specular colour") ||
        !Float(s.g, "a specular colour") || !Float(s.b, "a specular colour") ||
        !Float(e.r, "an emissive colour") || !Float(e.g, "an emissive colour") ||
        !Float(e.b, "an emissive colour"))
      return false;
    // The file gives no alpha for these two colours.
    s.a = e.a = 1.0f;
    return Children(
        [&](std::string_view type) {
          if (!ObjectHeader()) return false;
          // Ignoring case lets the spelling TextureFileName through as well. If several names are
          // given, the last one stays.
          if (SameName(type, "TextureFilename")) {
            SkipSeparators();
            if (Peek().type != Tok::STRING) return Fail("expected a texture file name");
            m.textureFilename = std::string(Peek().text);
            ++pos_;
          }
          return SkipBody();
        },
        [] { return true; });
  }

  bool TooManyMaterials() {
    return Fail("more than " + std::to_string(MAX_MESH_MATERIALS) + " materials");
  }

  // The face indexes stand before the materials in the file, so they cannot be checked against the
  // list yet; Mesh does that once both are read.
  bool MaterialList(std::vector<XMaterial>& materials, std::vector<uint32_t>& faceIndexes) {
    uint32_t declared = 0, count = 0;
    if (!Count(declared, "the material count", 1) || !Count(count, "the face index count", 1))
      return false;
    // Tested on the announced number, before any material is read, and together with those of
    // earlier meshes.
    if (out_.materials.size() + declared > MAX_MESH_MATERIALS) return TooManyMaterials();
    faceIndexes.resize(count);
    for (uint32_t& index : faceIndexes)
      if (!Whole(index, "a face's material")) return false;
    if (!Children(
            [&](std::string_view type) {
              if (!ObjectHeader()) return false;
              if (type != "Material") return SkipBody();
              materials.emplace_back();
              return Material(materials.back());
            },
            [&] {
              if (Peek().type != Tok::NAME) return Fail("a material reference without a name");
              const auto found = namedMaterials_.find(std::string(Peek().text));
              if (found == namedMaterials_.end())
                return Fail("no material named " + std::string(Peek().text));
              // The material is copied, so each mesh has its own entry even when several refer to
              // the same name.
              materials.push_back(found->second);
              return true;
            }))
      return false;
    // Inline materials and references count alike. A mismatch is refused because the face indexes
    // were written for the announced number.
    if (materials.size() != declared)
      return Fail("the material list names " + std::to_string(declared) + " materials but gives " +
                  std::to_string(materials.size()));
    return true;
  }

  // Collects vertices, triangles and materials in local lists and appends them near the end, after
  // the child objects have supplied texture coordinates and materials. `base` is the number of
  // vertices from earlier meshes and stays valid because nothing else adds vertices in between.
  bool Mesh(const Transform& transform) {
    uint32_t vertexCount = 0;
    if (!Count(vertexCount, "the vertex count", 3)) return false;
    const size_t base = out_.vertices.size();
    if (base + vertexCount > MAX_MESH_VERTICES)
      return Fail("more than " + std::to_string(MAX_MESH_VERTICES) + " vertices");
    std::vector<MeshVertex> vertices(vertexCount);
    for (MeshVertex& v : vertices) {
      if (!Float(v.position.x, "a vertex") || !Float(v.position.y, "a vertex") ||
          !Float(v.position.z, "a vertex"))
        return false;
      v.position = transform.Apply(v.position);
    }

    uint32_t faceCount = 0;
    // The smallest face takes four tokens: its index count and three indexes.
    if (!Count(faceCount, "the face count", 4)) return false;
    std::vector<uint16_t> triangles;  // three per triangle
    std::vector<uint32_t> triangleFace;
    for (uint32_t f = 0; f < faceCount; ++f) {
      uint32_t corners = 0;
      if (!Count(corners, "a face's index count", 1)) return false;
      if (corners < 3) return Fail("face " + std::to_string(f) + " has fewer than 3 indices");
      uint32_t first = 0, previous = 0;
      for (uint32_t k = 0; k < corners; ++k) {
        uint32_t index = 0;
        if (!Whole(index, "a face index")) return false;
        if (index >= vertexCount)
          return Fail("face " + std::to_string(f) + " names vertex " + std::to_string(index) +
                      " of " + std::to_string(vertexCount));
        // The file numbers each mesh's vertices from 0. With 100 vertices already read, index 5
        // becomes 105. The casts to 16 bits below rely on MAX_MESH_VERTICES keeping the result
        // within 65535.
        index += uint32_t(base);
        if (k == 0) first = index;
        // Cuts the face into a fan around its first corner: corners 0 1 2 3 4 give (0, 1, 2), (0,
        // 2, 3) and (0, 3, 4), with the winding kept. Each triangle notes its source face, since
        // materials are given per face.
        if (k >= 2) {
          triangles.insert(triangles.end(), {uint16_t(first), uint16_t(previous), uint16_t(index)});
          triangleFace.push_back(f);
        }
        previous = index;
      }
    }

    std::vector<XMaterial> materials;
    std::vector<uint32_t> faceIndexes;
    bool hasList = false;
    if (!Children(
            [&](std::string_view type) {
              if (!ObjectHeader()) return false;
              if (type == "MeshMaterialList") {
                if (hasList) return Fail("a second material list");
                hasList = true;
                return MaterialList(materials, faceIndexes);
              }
              if (type == "MeshTextureCoords") return TextureCoords(vertices);
              // Normals stored in the file are among what is skipped here; ComputeVertexNormals
              // can make them from the triangles.
              return SkipBody();
            },
            [] { return true; }))
      return false;

    // Clearing the indexes sends every face to entry 0, the white material, whatever an empty list
    // had named.
    if (!hasList || materials.empty()) {
      materials.assign(1, WhiteMaterial());
      faceIndexes.clear();
    }
    const uint32_t materialBase = uint32_t(out_.materials.size());
    // Needed besides the test in MaterialList, because the white material added above has not been
    // counted by it.
    if (materialBase + materials.size() > MAX_MESH_MATERIALS) return TooManyMaterials();
    for (uint32_t face : triangleFace) {
      // Faces past the list's indexes take its last one.
      uint32_t m =
          faceIndexes.empty() ? 0 : faceIndexes[std::min<size_t>(face, faceIndexes.size() - 1)];
      if (m >= materials.size())
        return Fail("face " + std::to_string(face) + " names material " + std::to_string(m) +
                    " of " + std::to_string(materials.size()));
      // Shifted like the vertex indexes: material 1 of a mesh read after 4 other materials becomes
      // 5.
      out_.faceMaterials.push_back(materialBase + m);
    }
    out_.vertices.insert(out_.vertices.end(), vertices.begin(), vertices.end());
    out_.indices.insert(out_.indices.end(), triangles.begin(), triangles.end());
    out_.materials.insert(out_.materials.end(), materials.begin(), materials.end());
    return true;
  }

  // Writes into the vertices Mesh has not yet appended, matching them by order. Hence the exact
  // count: a shorter or longer list could not be assigned to its vertices.
  bool TextureCoords(std::vector<MeshVertex>& vertices) {
    uint32_t count = 0;
    if (!Count(count, "the texture coordinate count", 2)) return false;
    if (count != vertices.size())
      return Fail(std::to_string(count) + " texture coordinates for " +
                  std::to_string(vertices.size()) + " vertices");
    for (MeshVertex& v : vertices)
      if (!Float(v.u, "a texture coordinate") || !Float(v.v, "a texture coordinate")) return false;
    return SkipChildren();
  }

  std::vector<Token> t_;
  // Only moves forward, and never past the END token.
  size_t pos_ = 0;
  XMeshData& out_;
  std::string& error_;
  // Holds top-level materials only; those inside a material list belong to that mesh. Lookup is by
  // exact name, case included.
  std::map<std::string, XMaterial> namedMaterials_;
};

}  // namespace

// The 16 header bytes are "xof ", four for the version, four for the format and four for the float
// size. Only the first and third group are checked. The tokens point into `bytes`, which is needed
// until the function returns; the result holds copies.
bool ReadXFile(std::span<const uint8_t> bytes, XMeshData& out, std::string& error) {
  out = XMeshData{};
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.size() < 16 || text.substr(0, 4) != "xof ") {
    error = "not a .x file";
    return false;
  }
  const std::string_view format = text.substr(8, 4);
  if (format == "bin ") {
    error = "a binary .x file (only text .x files are read)";
    return false;
  }
  if (format == "tzip" || format == "bzip") {
    error = "a compressed .x file (only text .x files are read)";
    return false;
  }
  if (format != "txt ") {
    error = "an unknown .x format \"" + std::string(format) + "\"";
    return false;
  }
  std::vector<Token> tokens;
  if (!Tokenize(text.substr(16), tokens, error)) return false;
  Parser parser(std::move(tokens), out, error);
  if (!parser.File()) {
    // Meshes read before the failure have already been appended, so they are thrown away and the
    // caller never gets half a model.
    out = XMeshData{};
    return false;
  }
  return true;
}

// Reorders the triangles so that each material's faces form one run, which a single draw call can
// cover. Materials {1, 0, 1} give the face order 1, 0, 2, then a run of one face for material 0
// and of two for material 1. Expects three indices for each entry in faceMaterials.
std::vector<MeshSubset> SortFacesByMaterial(XMeshData& mesh) {
  const size_t faces = mesh.faceMaterials.size();
  std::vector<uint32_t> order(faces);
  std::iota(order.begin(), order.end(), 0u);
  // Being stable, the sort keeps the file's order among faces of the same material.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return mesh.faceMaterials[a] < mesh.faceMaterials[b];
  });
  std::vector<uint16_t> indices(mesh.indices.size());
  std::vector<uint32_t> materials(faces);
  for (size_t f = 0; f < faces; ++f) {
    std::copy_n(mesh.indices.begin() + 3 * order[f], 3, indices.begin() + 3 * f);
    materials[f] = mesh.faceMaterials[order[f]];
  }
  mesh.indices = std::move(indices);
  mesh.faceMaterials = std::move(materials);

  // One entry per material, at the material's own index. A material without faces keeps the
  // default entry, so positions still match the material list.
  std::vector<MeshSubset> subsets(mesh.materials.size());
  for (size_t f = 0; f < faces;) {
    const uint32_t m = mesh.faceMaterials[f];
    size_t end = f;
    // Tracks the span of vertices a run uses: indices between 4 and 9 give a start of 4 and a
    // count of 6. The loop takes at least the face at `f`, so `low` never keeps its starting
    // value.
    uint32_t low = UINT32_MAX, high = 0;
    for (; end < faces && mesh.faceMaterials[end] == m; ++end)
      for (int k = 0; k < 3; ++k) {
        low = std::min<uint32_t>(low, mesh.indices[3 * end + k]);
        high = std::max<uint32_t>(high, mesh.indices[3 * end + k]);
      }
    if (m < subsets.size()) subsets[m] = {uint32_t(f), uint32_t(end - f), low, high - low + 1};
    f = end;
  }
  return subsets;
}

// Replaces whatever normals were there. Each vertex gets the sum of its faces' unit normals,
// scaled back to length 1, so small and large faces weigh the same: (1, 0, 0) and (0, 1, 0) give
// about (0.707, 0.707, 0). Vertices at the same place but with different indices are not joined,
// which leaves a hard edge between them.
void ComputeVertexNormals(std::vector<MeshVertex>& vertices, std::span<const uint16_t> indices) {
  auto unit = [](Vec3 v) {
    const float length = v.Length();
    // A triangle without area has a zero cross product; returning zero avoids the division and
    // lets it add nothing. A vertex used by no face ends with a zero normal for the same reason.
    return length > 0.0f ? v.Times(1.0f / length) : Vec3{};
  };
  for (MeshVertex& v : vertices) v.normal = {};
  for (size_t f = 0; f + 2 < indices.size(); f += 3) {
    const uint16_t a = indices[f], b = indices[f + 1], c = indices[f + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    const Vec3& pa = vertices[a].position;
    // The side the normal points to follows from the winding, so swapping two corners of a
    // triangle would turn it round.
    const Vec3 n = unit(vertices[b].position.Minus(pa).Cross(vertices[c].position.Minus(pa)));
    vertices[a].normal.Add(n);
    vertices[b].normal.Add(n);
    vertices[c].normal.Add(n);
  }
  for (MeshVertex& v : vertices) v.normal = unit(v.normal);
}
