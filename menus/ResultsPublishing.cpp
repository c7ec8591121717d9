#include "menus/ResultsPublishing.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/Process.h"
#include "platform/emu/win/MessageBox.h"

namespace {

// The encoding's constants as the game ships them.
constexpr std::array<uint8_t, 10> RESULT_MIX_TABLE = {0x3C, 0xA5, 0x17, 0xE2, 0x4B,
                                                      0x90, 0x6D, 0xD8, 0x21, 0x7F};
constexpr uint8_t RESULT_SUM_MASK = 0x5A;
constexpr uint8_t RESULT_CHAIN_START = 0xC3;

constexpr char REQUEST_PATH[] = "/cgi-bin/gameres.pl?g=vrx&e=";
constexpr char DESKTOP_OPENER[] = "/usr/bin/xdg-open";

// A number 0..255 in decimal digits from the text at `*text`, moving past it;
// false when there is none or it is out of range. Leading zeros are decimal
// too: "010" is 10.
bool ReadByte(const char** text, uint8_t& value) {
  while (**text == ' ' || **text == ',') ++*text;
  if (!std::isdigit(static_cast<unsigned char>(**text))) return false;
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(*text, &end, 10);
  if (errno || number < 0 || number > 255) return false;
  *text = end;
  value = static_cast<uint8_t>(number);
  return true;
}

// False for a text that is no number 0..255; empty or nullptr keeps `value`.
bool ByteSetting(const char* text, uint8_t& value) {
  if (!text || !*text) return true;
  uint8_t read = 0;
  const char* at = text;
  if (!ReadByte(&at, read) || *at != '\0') return false;
  value = read;
  return true;
}

bool TableSetting(const char* text, std::array<uint8_t, 10>& table) {
  if (!text || !*text) return true;
  std::array<uint8_t, 10> read{};
  const char* at = text;
  bool ok = true;
  for (uint8_t& entry : read) ok = ok && ReadByte(&at, entry);
  while (*at == ' ' || *at == ',') ++at;
  if (!ok || *at != '\0') return false;
  table = read;
  return true;
}

// A name's longest host and label, as the domain name system takes them.
constexpr size_t HOST_NAME_MAX_LENGTH = 253;
constexpr size_t HOST_LABEL_MAX_LENGTH = 63;

// 1 to 63 letters, digits and hyphens, a hyphen neither first nor last.
bool IsHostLabel(std::string_view label) {
  if (label.empty() || label.size() > HOST_LABEL_MAX_LENGTH) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  for (char c : label)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

// Labels joined by single dots, at most 253 characters in all; no label
// begins with a hyphen, so the host can never pass for an option.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > HOST_NAME_MAX_LENGTH) return false;
  for (size_t start = 0; start <= host.size();) {
    size_t dot = host.find('.', start);
    if (dot == std::string_view::npos) dot = host.size();
    if (!IsHostLabel(host.substr(start, dot - start))) return false;
    start = dot + 1;
  }
  return true;
}

// A port number from 1 to 65535 in decimal digits.
bool IsPort(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return false;
  uint32_t port = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    port = port * 10 + uint32_t(c - '0');
  }
  return port >= 1 && port <= 65535;
}

ResultsCode& ResultsCodeSetting() {
  static ResultsCode code{RESULT_MIX_TABLE, RESULT_SUM_MASK, RESULT_CHAIN_START};
  return code;
}

std::string& ResultsAddressSetting() {
  static std::string address;
  return address;
}

}  // namespace

void ResetResultsService() {
  ResultsCodeSetting() = ResultsCode{RESULT_MIX_TABLE, RESULT_SUM_MASK, RESULT_CHAIN_START};
  ResultsAddressSetting().clear();
}

const ResultsCode& ResultsServiceCode() {
  return ResultsCodeSetting();
}

ResultsCodeErrors SetResultsServiceCode(const char* mixTable, const char* sumMask,
                                        const char* chainStart) {
  ResultsCode c{RESULT_MIX_TABLE, RESULT_SUM_MASK, RESULT_CHAIN_START};
  ResultsCodeErrors errors;
  errors.mixTable = !TableSetting(mixTable, c.mixTable);
  errors.sumMask = !ByteSetting(sumMask, c.sumMask);
  errors.chainStart = !ByteSetting(chainStart, c.chainStart);
  ResultsCodeSetting() = c;
  return errors;
}

const std::string& ResultsServiceAddress() {
  return ResultsAddressSetting();
}

void SetResultsServiceAddress(const std::string& address) {
  ResultsAddressSetting() = address;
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
  std::string_view rest = base;
  if (rest.starts_with("https://"))
    rest.remove_prefix(8);
  else if (rest.starts_with("http://"))
    rest.remove_prefix(7);
  else
    return false;
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return IsHostName(rest);
  return IsHostName(rest.substr(0, colon)) && IsPort(rest.substr(colon + 1));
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
  // The desktop's opener by its absolute path, the address its one argument.
  std::string error;
  if (platform::StartProgram(DESKTOP_OPENER, {address}, &error, platform::ProgramOutput::DISCARDED))
    return true;
  std::fprintf(stderr, "Cannot open the results address: %s\n", error.c_str());
  return false;
}
