#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Vec3.h"

namespace content {

// Writes the text of a property tree that the game's reader (ConfigTree)
// parses back key for key: blocks as `name = { ... }`, numbers as bare words,
// number lists in brackets, texts in double quotes with the reader's escapes,
// and list blocks `name = { [..] [..] }`. Names are written as given, so a
// name may hold dots ("Dynamic.Move") and lands under the same full key as a
// nested block would.
//
// Anything the reader could not give back as written (a name with a blank or
// an "=", a number that is not finite) is not written and marks the writer
// failed.
class ConfigTreeWriter {
 public:
  void OpenBlock(std::string_view name);
  // Does nothing when no block is open.
  void CloseBlock();

  void Int(std::string_view name, int32_t value);
  void Number(std::string_view name, float value);
  // [a b c ...]
  void Numbers(std::string_view name, std::span<const float> values);
  void Vector(std::string_view name, const Vec3& v);
  void Vector(std::string_view name, const Vec4& v);
  void Vector(std::string_view name, const Vec5& v);
  void Text(std::string_view name, std::string_view text);
  // A list block: one bracketed list per entry, stored by the reader as the
  // one value "{[..][..]}". It needs at least one entry.
  void List(std::string_view name, std::span<const std::vector<float>> entries);

  // The text written so far with every open block closed and a final line
  // feed (the reader counts a text that ends right after a "}" as cut short).
  std::string Finish();

  // False once something could not be written.
  bool Ok() const { return ok_; }

 private:
  // Starts the line `name = `; false (and nothing written) for a name the
  // reader would not read back as one name.
  bool BeginValue(std::string_view name);
  // The line `name = value`; nothing but the failure when the value could
  // not be made.
  void WriteValue(std::string_view name, bool made, const std::string& value);
  // Appends the number's shortest text that the reader turns back into the
  // same 32-bit float; false for infinities and not-a-number.
  bool AppendNumber(std::string& out, float value);
  bool AppendList(std::string& out, std::span<const float> values);
  void Indent();

  std::string text_;
  int depth_ = 0;
  bool ok_ = true;
};

// True when `name` reads back as one name: not empty, no blank and no "=",
// not beginning with "}" or "//".
bool IsTreeName(std::string_view name);

// The quoted form of a text: backslash, double quote, line feed, TAB and the
// zero byte escaped as the reader resolves them.
std::string QuoteTreeText(std::string_view text);

}  // namespace content
