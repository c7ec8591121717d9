/*
 * Makes text fit for a terminal and reports each distinct line once, remembering reported lines in
 * a set until ResetReports empties it.
 */
#include "platform/Report.h"

#include <cstdio>
#include <set>

namespace platform {

namespace {

std::set<std::string> reportedLines;

}  // namespace

std::string ShownText(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The byte 0x1B, for example, comes out as the four characters \x1B.
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += HEX[byte >> 4];
      shown += HEX[byte & 0xF];
    }
  }
  return shown;
}

std::string ShownLines(std::string_view text) {
  std::string shown;
  // The bound includes the text's size, so a last empty line ends the loop normally: "a\n" keeps
  // its break.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    shown += ShownText(text.substr(start, end - start));
    if (end < text.size()) shown += '\n';
    start = end + 1;
  }
  return shown;
}

void ReportOnce(const std::string& line) {
  if (reportedLines.insert(line).second) std::fprintf(stderr, "%s\n", line.c_str());
}

void ResetReports() {
  reportedLines.clear();
}

}  // namespace platform
