#include "data/TextFields.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

int32_t TextToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  constexpr int64_t LIMIT = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > LIMIT) value = LIMIT;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

double TextToDouble(std::string_view text) {
  std::string copy(text);
  size_t i = 0;
  while (i < copy.size() && IsSpace(copy[i])) ++i;
  if (i < copy.size() && (copy[i] == '+' || copy[i] == '-')) ++i;
  // Only a digit or a point may start the number; "0x" stops after the 0.
  if (i >= copy.size() || !((copy[i] >= '0' && copy[i] <= '9') || copy[i] == '.')) return 0.0;
  if (copy[i] == '0' && i + 1 < copy.size() && (copy[i + 1] == 'x' || copy[i + 1] == 'X'))
    copy.resize(i + 1);
  return std::strtod(copy.c_str(), nullptr);
}

void AppendFormatted(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(out.data() + start, static_cast<size_t>(length) + 1, format, again);
    out.resize(start + static_cast<size_t>(length));
  }
  va_end(again);
}

std::string CleanField(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\t' || c == '\n') c = ' ';
  return out;
}

std::string_view FieldReader::Next() {
  if (AtEnd()) return {};
  const size_t tab = text_.find('\t', pos_);
  const size_t end = tab == std::string_view::npos ? text_.size() : tab;
  const std::string_view field = text_.substr(pos_, end - pos_);
  pos_ = end < text_.size() ? end + 1 : end;
  return field;
}

void FieldReader::ReadInt(int32_t& value) {
  const std::string_view f = Next();
  if (!f.empty()) value = TextToInt(f);
}
