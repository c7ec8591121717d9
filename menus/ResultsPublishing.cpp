#include "menus/ResultsPublishing.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/MessageBox.h"

namespace {

// The encoding's constants as the game ships them.
constexpr std::array<uint8_t, 10> RESULT_MIX_TABLE = {0x3C, 0xA5, 0x17, 0xE2, 0x4B,
                                                      0x90, 0x6D, 0xD8, 0x21, 0x7F};
constexpr uint8_t RESULT_SUM_MASK = 0x5A;
constexpr uint8_t RESULT_CHAIN_START = 0xC3;

constexpr char REQUEST_PATH[] = "/cgi-bin/gameres.pl?g=vrx&e=";

// A number 0..255 from the text at `*text`, moving past it; false when there
// is none or it is out of range.
bool ReadByte(const char** text, uint8_t& value) {
  while (**text == ' ' || **text == ',') ++*text;
  if (!std::isdigit(static_cast<unsigned char>(**text))) return false;
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(*text, &end, 0);
  if (errno || number < 0 || number > 255) return false;
  *text = end;
  value = static_cast<uint8_t>(number);
  return true;
}

void ByteSetting(const char* variable, uint8_t& value) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return;
  uint8_t read = 0;
  const char* at = text;
  if (ReadByte(&at, read) && *at == '\0')
    value = read;
  else
    std::fprintf(stderr, "%s: not a number 0..255; the built-in value stays.\n", variable);
}

void TableSetting(const char* variable, std::array<uint8_t, 10>& table) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return;
  std::array<uint8_t, 10> read{};
  const char* at = text;
  bool ok = true;
  for (uint8_t& entry : read) ok = ok && ReadByte(&at, entry);
  while (*at == ' ' || *at == ',') ++at;
  if (ok && *at == '\0')
    table = read;
  else
    std::fprintf(stderr, "%s: not ten numbers 0..255; the built-in table stays.\n", variable);
}

bool IsHostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

}  // namespace

const ResultsCode& ResultsServiceCode() {
  static const ResultsCode code = [] {
    ResultsCode c{RESULT_MIX_TABLE, RESULT_SUM_MASK, RESULT_CHAIN_START};
    TableSetting("ZEPHRIN_RESULT_MIX_TABLE", c.mixTable);
    ByteSetting("ZEPHRIN_RESULT_SUM_MASK", c.sumMask);
    ByteSetting("ZEPHRIN_RESULT_CHAIN_START", c.chainStart);
    return c;
  }();
  return code;
}

std::string ResultsServiceAddress() {
  const char* text = std::getenv("ZEPHRIN_RESULTS_ADDRESS");
  return text ? text : "";
}

std::string ResultsRecord(int32_t total, int32_t skillLevel, const std::string& name) {
  return std::to_string(total) + "\t" + std::to_string(skillLevel + 1) + "\t" + name + "\tvrx\texe";
}

void EncodeResultsText(const std::string& record, std::string& encoded, const ResultsCode& code) {
  uint32_t sum = 0, maskedSum = 0;
  for (char c : record) {
    const uint8_t b = static_cast<uint8_t>(c);
    sum += b;
    maskedSum += static_cast<uint8_t>(b ^ code.sumMask);
  }
  std::string work;
  work += static_cast<char>(sum & 0xFF);
  work += static_cast<char>(maskedSum & 0xFF);
  work += record;
  encoded.clear();
  encoded.reserve(3 * work.size());
  uint8_t previous = code.chainStart;
  for (size_t j = 0; j < work.size(); ++j) {
    const uint8_t w = static_cast<uint8_t>(work[j]);
    const uint8_t out = w ^ previous ^ code.mixTable[j % code.mixTable.size()];
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(out));
    encoded += digits;
    previous = w;
  }
}

bool IsResultsServiceBase(const std::string& base) {
  size_t at = 0;
  if (base.rfind("https://", 0) == 0)
    at = 8;
  else if (base.rfind("http://", 0) == 0)
    at = 7;
  else
    return false;
  const size_t hostStart = at;
  while (at < base.size() && IsHostCharacter(base[at])) ++at;
  if (at == hostStart || base[hostStart] == '-' || base[hostStart] == '.') return false;
  if (at < base.size() && base[at] == ':') {
    const size_t portStart = ++at;
    while (at < base.size() && std::isdigit(static_cast<unsigned char>(base[at]))) ++at;
    if (at == portStart || at - portStart > 5) return false;
  }
  return at == base.size();
}

std::string ResultsRequestAddress(const std::string& base, const std::string& encoded) {
  return base + REQUEST_PATH + encoded;
}

bool OpenResultsAddress(const std::string& address) {
  if (platform::win::IsHeadless()) {
    std::printf("%s\n", address.c_str());
    std::fflush(stdout);
    return true;
  }
  std::fprintf(stderr, "Cannot open %s: this build has no way to start the desktop's opener.\n",
               address.c_str());
  return false;
}
