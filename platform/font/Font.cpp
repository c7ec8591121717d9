#include "platform/font/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace platform::font {

namespace {

// Every character the game draws: the printable ASCII range.
constexpr char32_t FIRST_PRINTABLE = 32;
constexpr char32_t LAST_PRINTABLE = 126;

// The last resort when fontconfig offers nothing usable: the upright DejaVu
// Sans faces, which fonts-dejavu-core installs on every machine (its slanted
// faces come only with the extra package).
constexpr const char* DEJAVU_FOLDER = "/usr/share/fonts/truetype/dejavu/";

// The slant faked for an italic request where only an upright face is there:
// the shear fontconfig applies for the same purpose.
constexpr FT_Fixed OBLIQUE_SHEAR = 0x3333;  // 0.2

FcConfig* testConfig = nullptr;

// Faces the game asks for that few machines hold, each followed by installed
// faces of about its width, nearest first. fontconfig's own substitute for a
// missing face is chosen by kind, not by width, and a wider one runs texts
// laid out for the face into each other.
struct SimilarWidthFaces {
  const char* face;
  bool heavy;  // its stand-ins are taken in their bold weight
  std::array<const char*, 3> similar;
};
constexpr SimilarWidthFaces SIMILAR_WIDTH_FACES[] = {
    // Impact is condensed and black: its letters are about nine tenths as
    // wide as Arial's and its space two thirds. The bold narrow Helvetica-like
    // faces come within a tenth of it, DejaVu's condensed face within a third.
    {"Impact", true, {"Liberation Sans Narrow", "Nimbus Sans Narrow", "DejaVu Sans Condensed"}},
    // The game's own decorative face, which no system has: its big buttons
    // stand 200 units apart, room that only a condensed face leaves them.
    {"Tallowmereface",
     false,
     {"DejaVu Sans Condensed", "Liberation Sans Narrow", "Nimbus Sans Narrow"}},
};

const SimilarWidthFaces* SimilarWidthFacesOf(const std::string& faceName) {
  for (const SimilarWidthFaces& entry : SIMILAR_WIDTH_FACES)
    if (strcasecmp(faceName.c_str(), entry.face) == 0) return &entry;
  return nullptr;
}

// Whether one of the font's family names (a face may have several: "DejaVu
// Sans" and "DejaVu Sans Condensed") is one of those asked for.
bool HasFamily(const FcPattern* font, const std::vector<std::string>& families) {
  FcChar8* name = nullptr;
  for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &name) == FcResultMatch; ++k)
    for (const std::string& family : families)
      if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
  return false;
}

struct FreeTypeLibrary {
  FT_Library library = nullptr;
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library) FT_Done_FreeType(library);
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

// The style fontconfig asks to fake when the chosen file lacks it.
struct Synthesis {
  bool embolden = false;
  bool transform = false;
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
};

struct Candidate {
  std::string file;
  int index = 0;
  std::string family;
  Synthesis synthesis;
};

// A symbol face can map the ASCII codes to pictures (a dingbat for A); where
// the face names its glyphs, the letters must carry the letters' names.
bool IsLetterGlyph(FT_Face face, char letter) {
  if (!FT_HAS_GLYPH_NAMES(face)) return true;
  char name[64] = {};
  if (FT_Get_Glyph_Name(face, FT_Get_Char_Index(face, static_cast<unsigned char>(letter)), name,
                        sizeof name) != 0) {
    return true;
  }
  char uniName[16];
  std::snprintf(uniName, sizeof uniName, "uni%04X", static_cast<unsigned>(letter));
  return std::string_view(name) == std::string_view(&letter, 1) || uniName == std::string(name);
}

bool CoversPrintable(FT_Face face) {
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return false;
  for (char32_t c = FIRST_PRINTABLE; c <= LAST_PRINTABLE; ++c) {
    if (FT_Get_Char_Index(face, c) == 0) return false;
  }
  return IsLetterGlyph(face, 'A') && IsLetterGlyph(face, 'a');
}

bool CharSetCoversPrintable(const FcPattern* font) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return true;
  for (char32_t c = FIRST_PRINTABLE; c <= LAST_PRINTABLE; ++c) {
    if (!FcCharSetHasChar(charset, c)) return false;
  }
  return true;
}

FT_Fixed ToFixed(double v) {
  return static_cast<FT_Fixed>(std::lround(v * 65536.0));
}

Candidate DescribeMatch(FcPattern* rendered) {
  Candidate c;
  FcChar8* text = nullptr;
  if (FcPatternGetString(rendered, FC_FILE, 0, &text) == FcResultMatch) {
    c.file = reinterpret_cast<const char*>(text);
  }
  FcPatternGetInteger(rendered, FC_INDEX, 0, &c.index);
  if (FcPatternGetString(rendered, FC_FAMILY, 0, &text) == FcResultMatch) {
    c.family = reinterpret_cast<const char*>(text);
  }
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(rendered, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
    c.synthesis.embolden = embolden != FcFalse;
  }
  FcMatrix* m = nullptr;
  if (FcPatternGetMatrix(rendered, FC_MATRIX, 0, &m) == FcResultMatch && m) {
    c.synthesis.transform = true;
    c.synthesis.matrix = {ToFixed(m->xx), ToFixed(m->xy), ToFixed(m->yx), ToFixed(m->yy)};
  }
  return c;
}

// fontconfig's ranking of the installed faces for the families, best first,
// without those that lack a printable character (a symbol face offered as the
// substitute of a missing decorative one would draw no letters); with `named`
// only the faces of those families.
std::vector<Candidate> RankedCandidates(const std::vector<std::string>& families, bool bold,
                                        bool italic, bool named) {
  std::vector<Candidate> out;
  if (!FcInit()) return out;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return out;
  for (const std::string& family : families)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(testConfig, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* set = FcFontSort(testConfig, pattern, FcTrue, nullptr, &result);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      if (!CharSetCoversPrintable(set->fonts[i])) continue;
      if (named && !HasFamily(set->fonts[i], families)) continue;
      FcPattern* rendered = FcFontRenderPrepare(testConfig, pattern, set->fonts[i]);
      if (!rendered) continue;
      Candidate c = DescribeMatch(rendered);
      FcPatternDestroy(rendered);
      if (!c.file.empty()) out.push_back(std::move(c));
    }
    FcFontSetDestroy(set);
  }
  FcPatternDestroy(pattern);
  return out;
}

// The face itself where it is installed; else, for the game's faces, the
// installed faces of about their width, before fontconfig's own substitutes.
std::vector<Candidate> CandidatesFor(const std::string& faceName, bool bold, bool italic) {
  std::vector<Candidate> ranked = RankedCandidates({faceName}, bold, italic, false);
  const SimilarWidthFaces* similar = SimilarWidthFacesOf(faceName);
  if (!similar || !RankedCandidates({faceName}, bold, italic, true).empty()) return ranked;
  std::vector<Candidate> out = RankedCandidates({similar->similar.begin(), similar->similar.end()},
                                                bold || similar->heavy, italic, true);
  out.insert(out.end(), ranked.begin(), ranked.end());
  return out;
}

std::vector<Candidate> DejaVuCandidates(bool bold, bool italic) {
  Synthesis slant;
  if (italic) {
    slant.transform = true;
    slant.matrix.xy = OBLIQUE_SHEAR;
  }
  std::vector<Candidate> out;
  if (bold) out.push_back({std::string(DEJAVU_FOLDER) + "DejaVuSans-Bold.ttf", 0, "", slant});
  out.push_back({std::string(DEJAVU_FOLDER) + "DejaVuSans.ttf", 0, "", slant});
  if (bold) out.back().synthesis.embolden = true;
  return out;
}

int32_t RoundToInt(double v) {
  return static_cast<int32_t>(std::lround(v));
}

}  // namespace

CoverageBitmap::CoverageBitmap(int32_t w, int32_t h)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

struct Font::Impl {
  FreeTypeLibrary freeType;
  FT_Face face = nullptr;
  Synthesis synthesis;

  ~Impl() {
    if (face) FT_Done_Face(face);
  }

  // Loads the character's outline at the chosen size with the faked style
  // applied; false when the face has no usable outline for it.
  bool LoadGlyph(char32_t character) const {
    if (FT_Load_Char(face, character, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    if (synthesis.embolden) FT_GlyphSlot_Embolden(face->glyph);
    return true;
  }

  int32_t Advance(char32_t character) const {
    if (!LoadGlyph(character)) return 0;
    return static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
  }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const std::string& faceName, int32_t height, bool bold,
                                 bool italic) {
  auto impl = std::make_unique<Impl>();
  if (!impl->freeType.library) return nullptr;

  std::vector<Candidate> candidates = CandidatesFor(faceName, bold, italic);
  for (Candidate& c : DejaVuCandidates(bold, italic)) candidates.push_back(std::move(c));

  const Candidate* chosen = nullptr;
  for (const Candidate& c : candidates) {
    FT_Face face = nullptr;
    if (FT_New_Face(impl->freeType.library, c.file.c_str(), c.index, &face) != 0) continue;
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0 && CoversPrintable(face)) {
      impl->face = face;
      chosen = &c;
      break;
    }
    FT_Done_Face(face);
  }
  if (!chosen) {
    std::fprintf(stderr, "No usable font for \"%s\"\n", faceName.c_str());
    return nullptr;
  }
  FT_Face face = impl->face;
  impl->synthesis = chosen->synthesis;
  if (impl->synthesis.transform) FT_Set_Transform(face, &impl->synthesis.matrix, nullptr);

  // The cell is measured on the Windows ascent and descent where the face has
  // them, since those bound every glyph; otherwise on the typographic ones.
  double winAscent = 0.0;
  double winDescent = 0.0;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFFu && os2->usWinAscent + os2->usWinDescent > 0) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  } else {
    winAscent = face->ascender;
    winDescent = -face->descender;
  }
  if (winAscent + winDescent <= 0.0) {
    winAscent = face->bbox.yMax;
    winDescent = -face->bbox.yMin;
  }
  if (winAscent + winDescent <= 0.0) winAscent = face->units_per_EM;

  constexpr int32_t DEFAULT_HEIGHT = -16;  // 12 points
  if (height == 0) height = DEFAULT_HEIGHT;
  double pixelsPerEm = 0.0;
  auto font = std::unique_ptr<Font>(new Font(std::move(impl)));
  if (height < 0) {
    pixelsPerEm = -static_cast<double>(height);
    const double scale = pixelsPerEm / face->units_per_EM;
    font->ascent_ = RoundToInt(winAscent * scale);
    font->descent_ = RoundToInt(winDescent * scale);
  } else {
    // A cell height: the em is what makes ascent + descent that tall.
    pixelsPerEm = height * face->units_per_EM / (winAscent + winDescent);
    font->ascent_ = RoundToInt(height * winAscent / (winAscent + winDescent));
    font->descent_ = height - font->ascent_;
  }
  const auto size26Dot6 = static_cast<FT_F26Dot6>(std::lround(pixelsPerEm * 64.0));
  if (FT_Set_Char_Size(face, 0, std::max<FT_F26Dot6>(size26Dot6, 64), 72, 72) != 0) {
    std::fprintf(stderr, "Font \"%s\" cannot be sized to %d\n", chosen->file.c_str(), height);
    return nullptr;
  }
  font->filePath_ = chosen->file;
  font->familyName_ = !chosen->family.empty() ? chosen->family
                      : face->family_name     ? face->family_name
                                              : "";
  return font;
}

bool Font::HasGlyph(char32_t character) const {
  return FT_Get_Char_Index(impl_->face, character) != 0;
}

Extent Font::TextExtent(std::string_view text) const {
  Extent e{0, CellHeight()};
  for (char ch : text) e.cx += impl_->Advance(static_cast<unsigned char>(ch));
  return e;
}

void Font::DrawText(CoverageBitmap& target, int32_t x, int32_t y, std::string_view text) const {
  const Extent box = TextExtent(text);
  const int32_t clearLeft = std::clamp(x, 0, target.width);
  const int32_t clearRight = std::clamp(x + box.cx, 0, target.width);
  for (int32_t row = std::max(y, 0); row < std::min(y + box.cy, target.height); ++row) {
    uint8_t* line = target.pixels.data() + static_cast<size_t>(row) * target.width;
    std::fill(line + clearLeft, line + clearRight, uint8_t{0});
  }

  const int32_t baseline = y + ascent_;
  int32_t penX = x;
  FT_GlyphSlot slot = impl_->face->glyph;
  for (char ch : text) {
    if (!impl_->LoadGlyph(static_cast<unsigned char>(ch))) continue;
    const auto advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
        slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const FT_Bitmap& glyph = slot->bitmap;
      const int32_t left = penX + slot->bitmap_left;
      const int32_t top = baseline - slot->bitmap_top;
      for (int32_t gy = 0; gy < static_cast<int32_t>(glyph.rows); ++gy) {
        const int32_t ty = top + gy;
        if (ty < 0 || ty >= target.height) continue;
        const uint8_t* src = glyph.buffer + static_cast<ptrdiff_t>(gy) * glyph.pitch;
        for (int32_t gx = 0; gx < static_cast<int32_t>(glyph.width); ++gx) {
          const int32_t tx = left + gx;
          if (tx < 0 || tx >= target.width || src[gx] == 0) continue;
          // White ink over what is there, as antialiased text is blended.
          uint8_t& dst = target.pixels[static_cast<size_t>(ty) * target.width + tx];
          dst = static_cast<uint8_t>(dst + (255 - dst) * src[gx] / 255);
        }
      }
    }
    penX += advance;
  }
}

void UseFontFolderForTesting(const std::string& folder) {
  if (testConfig) FcConfigDestroy(testConfig);
  testConfig = nullptr;
  if (folder.empty()) return;
  std::string escaped;
  for (char c : folder) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else
      escaped += c;
  }
  // A cache folder of its own keeps fontconfig from complaining that it can
  // write no cache for the folder.
  const std::string xml = "<fontconfig><dir>" + escaped + "</dir><cachedir>" + escaped +
                          "/.fontcache</cachedir></fontconfig>";
  testConfig = FcConfigCreate();
  if (!testConfig) return;
  FcConfigParseAndLoadFromMemory(testConfig, reinterpret_cast<const FcChar8*>(xml.c_str()),
                                 FcFalse);
  FcConfigBuildFonts(testConfig);
}

}  // namespace platform::font
