/*
 * Cuts text into blank-separated tokens and turns them into numbers. The reader holds only a view
 * of the unread rest, so the text must outlive it, and a token that proves not to be a number is
 * consumed all the same. The two parsers check a token's shape by hand, leave the conversion to
 * std::from_chars, and write the result only on success.
 */
#include "race/TextTokens.h"

#include <charconv>
#include <cmath>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Skips the digits from `i`; how many there were.
size_t SkipDigits(std::string_view s, size_t& i) {
  const size_t start = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i - start;
}

}  // namespace

bool TokenReader::Next(std::string_view& token) {
  size_t i = 0;
  while (i < rest_.size() && IsBlank(rest_[i])) ++i;
  size_t end = i;
  while (end < rest_.size() && !IsBlank(rest_[end])) ++end;
  // At the end of the text both indices equal the size, which substr accepts, so the token is
  // empty and further calls keep returning false.
  token = rest_.substr(i, end - i);
  rest_ = rest_.substr(end);
  return !token.empty();
}

bool TokenReader::NextFloat(float& value) {
  std::string_view token;
  return Next(token) && ParseDecimalFloat(token, value);
}

bool TokenReader::NextInteger(int64_t& value) {
  std::string_view token;
  return Next(token) && ParseAutoBaseInteger(token, value);
}

bool ParseDecimalFloat(std::string_view token, float& value) {
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  // std::from_chars takes no leading plus, so the number starts after the sign, which is applied
  // at the end.
  const size_t numberStart = i;
  size_t digits = SkipDigits(token, i);
  if (i < token.size() && token[i] == '.') {
    ++i;
    digits += SkipDigits(token, i);
  }
  // "5." and ".5" pass with one digit, "." fails, and so do "inf" and "nan", which std::from_chars
  // would accept.
  if (digits == 0) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (SkipDigits(token, i) == 0) return false;
  }
  if (i != token.size()) return false;
  float magnitude = 0.0f;
  const char* first = token.data() + numberStart;
  const auto [end, error] = std::from_chars(first, token.data() + token.size(), magnitude);
  if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(magnitude))
    return false;
  value = token[0] == '-' ? -magnitude : magnitude;
  return true;
}

bool ParseAutoBaseInteger(std::string_view token, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  int base = 10;
  // A lone "0" stays decimal and "010" is octal, 8. "0x" without digits is too short for this
  // branch and fails as octal at the x.
  if (token.size() - i > 2 && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (token.size() - i > 1 && token[i] == '0') {
    base = 8;
    ++i;
  }
  if (i >= token.size() || token[i] == '+' || token[i] == '-') return false;
  uint64_t magnitude = 0;
  const char* last = token.data() + token.size();
  const auto [end, error] = std::from_chars(token.data() + i, last, magnitude, base);
  if (error != std::errc() || end != last) return false;
  // The 64-bit magnitude lets the limits be tested before the sign is applied: -2147483648 passes,
  // -2147483649 does not.
  if (negative ? magnitude > 0x80000000u : magnitude > 0xFFFFFFFFu) return false;
  value = negative ? -int64_t(magnitude) : int64_t(magnitude);
  return true;
}
