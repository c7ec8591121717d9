#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/Vec3.h"
#include "data/DottedKeyMap.h"

// Blocks nest at most this deep; a deeper block ends the parse as a failure.
constexpr size_t MAX_BLOCK_DEPTH = 64;

// The property tree of a track file: named values in nested blocks, kept as a
// map from full dotted keys ("Figure1.Part.Pos") to value texts as written
// (brackets and quotes included), with typed look-ups.
//
// Syntax: `name = value`, `name = { ... }` (a block), `name = { [..] [..] }`
// (a list block, stored as one value "{[..][..]}"), and `}` closing a block.
// A value is a bracketed list, a quoted text with backslash escapes, or a bare
// word up to a blank or "}". Comments run from "//" to the line end.
//
// The keys are kept segment by segment (DottedKeyMap), so parsing costs time
// and memory in proportion to the text however deep its blocks or long their
// names, and a look-up in proportion to its key.
class ConfigTree {
 public:
  // Empties the tree and parses `text`: 0 on success, 1 on failure. What was
  // stored before a failure stays and can be read. A block nested deeper than
  // MAX_BLOCK_DEPTH fails the parse there and says why in `refusal`.
  int Parse(const std::string& text);
  void Release();

  // Every look-up but HasBlock sets `lastFailed` to 1 and gives the default
  // when the key is missing, else sets it to 0.

  // "0x..." is read as hexadecimal (no digit gives the default), anything
  // else as a decimal integer.
  int GetInt(const std::string& key, int defaultValue);
  double GetFloat(const std::string& key, double defaultValue);
  // The numbers between the value's first and last byte, split at runs of
  // `separator`.
  std::vector<double> GetFloatList(const std::string& key, char separator);
  // The text between the value's first and last byte with the escapes \n, \0,
  // \t, \" and \\ resolved; a zero byte ends it.
  std::string GetText(const std::string& key, const char* defaultText = nullptr);
  // True when some key lies inside the block `path` (with or without its final ".").
  bool HasBlock(const std::string& path) const;
  // Exactly 3 (4, 5) numbers, else the default.
  Vec3 GetVector3(const std::string& key, const Vec3& defaultValue);
  Vec4 GetVector4(const std::string& key, const Vec4& defaultValue);
  Vec5 GetVector5(const std::string& key, const Vec5& defaultValue);

  // The tree with its keys spelt out in full, made when asked for (by tools
  // and tests): together the full keys can be far longer than the text.
  // Full key to value text:
  std::map<std::string, std::string> ValueMap() const;
  // The path of every block opened, in the order met:
  std::vector<std::string> BlockPaths() const;
  // The full key of every value stored, in the order met (a repeated key is
  // listed again):
  std::vector<std::string> KeyOrder() const;

  int lastFailed = 0;
  std::string sourceText;
  // Why the last parse stopped at one of the tree's limits, with the line
  // ("line 70: blocks nest deeper than 64 levels"); empty when it did not.
  std::string refusal;

 private:
  // Empties everything a parse fills but the source text.
  void ClearParse();
  int ParseText();
  const std::string* Find(const std::string& key);
  void Store(DottedKeyMap::Node key, std::string value);

  DottedKeyMap values_;
  std::vector<DottedKeyMap::Node> blockPaths_;
  std::vector<DottedKeyMap::Node> keyOrder_;
};
