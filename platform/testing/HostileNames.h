#pragma once

// Test support: names a data file may hold that would drive a terminal if a
// message printed them as they stand, each with the form a message shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::testing {

struct HostileName {
  std::string name;
  std::string shown;
};

inline const std::vector<HostileName>& HostileNames() {
  static const std::vector<HostileName> names = {
      // Clears the screen, then sets the terminal's title up to the bell.
      {"\x1b[2J\x1b]0;owned\a", "\\x1B[2J\\x1B]0;owned\\x07"},
      {"over\rwrite", "over\\x0Dwrite"},
      {"two\nlines", "two\\x0Alines"},
      {"del\x7f", "del\\x7F"},
      // The one-byte CSI of C1, raw and as UTF-8.
      {"\x9b"
       "2J",
       "\\x9B2J"},
      {"\xc2\x9b"
       "2J",
       "\\xC2\\x9B2J"},
      {"bad\xff\xfe\xc3(utf8", "bad\\xFF\\xFE\\xC3(utf8"},
      {"tab\there", "tab\\x09here"},
  };
  return names;
}

// Expects `said` to hold `shown` (a message's words around a name's escaped
// form) and nothing a terminal acts on: printable ASCII and line breaks only.
inline void ExpectShownEscaped(const std::string& said, const std::string& shown,
                               const std::string& where) {
  EXPECT_NE(said.find(shown), std::string::npos)
      << where << ": \"" << shown << "\" is not in: " << said;
  for (const char c : said) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte < 0x7F))
        << where << ": the byte 0x" << std::hex << int(byte) << " reached the terminal";
  }
}

}  // namespace platform::testing
