// The results service's base address as a player's environment may set it:
// an address the game accepts can only be an http or https address of a
// host (labels of letters, digits and hyphens, none empty, an optional port
// from 1 to 65535), so the opener never sees an option, a file or another
// scheme; the request built on it adds only the fixed path and digits.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "menus/ResultsPublishing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string base(reinterpret_cast<const char*>(data), size);
  if (!IsResultsServiceBase(base)) return 0;
  const size_t start = base.rfind("https://", 0) == 0 ? 8 : 7;
  FUZZ_CHECK(start == 8 || base.rfind("http://", 0) == 0, "accepted without its scheme");
  FUZZ_CHECK(start < base.size() && std::isalnum(static_cast<unsigned char>(base[start])),
             "accepted a host that starts with \"%c\"", start < base.size() ? base[start] : ' ');
  int colons = 0;
  for (size_t i = start; i < base.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(base[i]);
    colons += c == ':' ? 1 : 0;
    FUZZ_CHECK(std::isalnum(c) || c == '.' || c == '-' || c == ':',
               "accepted the byte %u in the host", static_cast<unsigned>(c));
  }
  FUZZ_CHECK(colons <= 1, "accepted %d colons after the scheme", colons);
  const size_t colon = base.find(':', start);
  const std::string host = base.substr(start, colon == std::string::npos ? colon : colon - start);
  FUZZ_CHECK(host.find("..") == std::string::npos && host.back() != '.',
             "accepted the host \"%s\" with an empty label", host.c_str());
  if (colon != std::string::npos) {
    const long port = std::strtol(base.c_str() + colon + 1, nullptr, 10);
    FUZZ_CHECK(port >= 1 && port <= 65535, "accepted the port %ld", port);
  }
  std::string encoded;
  EncodeResultsText(base, encoded);
  const std::string request = ResultsRequestAddress(base, encoded);
  FUZZ_CHECK(request.find_first_not_of("0123456789", base.size() + 28) == std::string::npos,
             "the request ends in more than digits");
  return 0;
}
