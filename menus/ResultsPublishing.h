#pragma once

// The record of a championship total sent to the results web service: its
// text, its encoding into decimal digits, and the address that carries it.
// The service's base address (empty by default: nothing is published) and
// the three constants of the encoding are settings kept here and nowhere
// else. They must agree with the service that reads the results.

#include <array>
#include <cstdint>
#include <string>

struct ResultsCode {
  std::array<uint8_t, 10> mixTable;  // one entry in turn for each encoded byte
  uint8_t sumMask;                   // mixed into every byte of the second check byte
  uint8_t chainStart;                // stands for the byte before the first
};

// The code the game shares with the results service.
const ResultsCode& ResultsServiceCode();
// The code from the texts of its mixing table (ten numbers 0..255), its sum
// mask and its chain start (a number 0..255 each), all in decimal digits
// ("010" is 10, "0x10" is refused); one that is nullptr or
// empty keeps the built-in value, as does a bad one, which is named in the
// answer.
struct ResultsCodeErrors {
  bool mixTable = false, sumMask = false, chainStart = false;
};
ResultsCodeErrors SetResultsServiceCode(const char* mixTable, const char* sumMask,
                                        const char* chainStart);
// The service's base address: scheme and host, as set (not checked here).
const std::string& ResultsServiceAddress();
void SetResultsServiceAddress(const std::string& address);
// The built-in code and no address, as a fresh process holds them.
void ResetResultsService();

// The record: total, TAB, skill level + 1, TAB, name, TAB, "vrx", TAB, "exe".
std::string ResultsRecord(int32_t total, int32_t skillLevel, const std::string& name);

// Two check bytes (the low 8 bits of the sum of the bytes, and of the sum of
// each byte mixed with the mask), then the record's bytes, each mixed with
// the previous one of these bytes and the table's entry of its index, as
// three decimal digits: 3 x (length + 2) digits. `encoded` is replaced.
void EncodeResultsText(const std::string& record, std::string& encoded,
                       const ResultsCode& code = ResultsServiceCode());

// A base address the game will open: "http://" or "https://", a host of at
// most 253 characters, labels of 1 to 63 letters, digits and hyphens (none
// first or last in a label) joined by single dots, an optional port from 1
// to 65535, and nothing more.
bool IsResultsServiceBase(const std::string& base);

// The request: base, "/cgi-bin/gameres.pl?g=vrx&e=", the encoded record.
std::string ResultsRequestAddress(const std::string& base, const std::string& encoded);

// Hands a checked address to the desktop's opener; headless it only goes to
// stdout as one line. The game does not wait. False when it could not be
// handed on (said on stderr).
bool OpenResultsAddress(const std::string& address);
