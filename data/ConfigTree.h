#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/Vec3.h"

// The property tree of a track file: named values in nested blocks, kept as a
// map from full dotted keys ("Figure1.Part.Pos") to value texts as written
// (brackets and quotes included), with typed look-ups.
//
// Syntax: `name = value`, `name = { ... }` (a block), `name = { [..] [..] }`
// (a list block, stored as one value "{[..][..]}"), and `}` closing a block.
// A value is a bracketed list, a quoted text with backslash escapes, or a bare
// word up to a blank or "}". Comments run from "//" to the line end.
class ConfigTree {
 public:
  // Empties the tree and parses `text`: 0 on success, 1 on failure. What was
  // stored before a failure stays and can be read.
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

  int lastFailed = 0;
  std::map<std::string, std::string> valueMap;
  std::vector<std::string> blockPaths;  // every block opened, in the order met
  std::vector<std::string> keyOrder;    // every key stored, in the order met
  std::string sourceText;

 private:
  int ParseText();
  const std::string* Find(const std::string& key);
  void Store(const std::string& key, const std::string& value);
};
