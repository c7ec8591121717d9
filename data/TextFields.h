#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Numbers and texts as the data files hold them.

// The C library's decimal conversion: leading blanks, an optional sign, then
// digits up to the first other byte; no digits give 0. Out-of-range values
// stop at the int32 limits.
int32_t TextToInt(std::string_view text);

// The C library's decimal text-to-double conversion (hexadecimal, infinity
// and not-a-number forms are not read: they give 0).
double TextToDouble(std::string_view text);

// Appends printf-style formatted text to `out`, however long it comes out.
void AppendFormatted(std::string& out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// A field text as the files keep it: a TAB or line feed would split the
// field, so each becomes a space.
std::string CleanField(std::string_view text);

// Copies `text` into a zero-terminated record field, cut to fit (and at a
// zero byte, which would end it anyway).
template <size_t N>
void SetTextField(char (&field)[N], std::string_view text) {
  static_assert(N > 0);
  size_t n = text.size() < N - 1 ? text.size() : N - 1;
  const void* zero = std::memchr(text.data(), '\0', n);
  if (zero) n = static_cast<const char*>(zero) - text.data();
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The text of a zero-terminated record field, never reading past the field.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
  const void* zero = std::memchr(field, '\0', N);
  return {field, zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : N};
}

// Walks the TAB-separated fields of a record text: a field is the run of
// bytes up to the next TAB or the end of the text, and one TAB after it is
// skipped. Past the end every field is empty.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  std::string_view Next();

  // Sets a record field from the next field when that is not empty; an empty
  // field keeps what the record held.
  void ReadInt(int32_t& value);
  template <size_t N>
  void ReadText(char (&field)[N]) {
    const std::string_view f = Next();
    if (!f.empty()) SetTextField(field, f);
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};
