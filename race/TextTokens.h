#pragma once

#include <cstdint>
#include <string_view>

// Reads the plain-text files of a track (the lights file, the point files):
// tokens are runs of non-blank bytes of any length, separated by white space.
// A number must fill its whole token; anything else is not a number.
class TokenReader {
 public:
  explicit TokenReader(std::string_view text) : rest_(text) {}

  // The next token; false at the end of the text.
  bool Next(std::string_view& token);
  // The next token as a decimal number: optional sign, digits with an
  // optional decimal point, optional exponent, within the range of a float.
  bool NextFloat(float& value);
  // The next token as an integer of automatic base (0x... hexadecimal, 0...
  // octal, else decimal) with an optional sign, from -2^31 to 2^32 - 1.
  bool NextInteger(int64_t& value);

 private:
  std::string_view rest_;
};

bool ParseDecimalFloat(std::string_view token, float& value);
bool ParseAutoBaseInteger(std::string_view token, int64_t& value);
