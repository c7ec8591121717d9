#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/CipherKeys.h"
#include "platform/Files.h"

// The encrypted container of the data files and track files: the plain text
// enciphered in CBC mode with count-byte padding, then the CRC-32 of the plain
// text as 4 bytes, least significant first.

enum class ContainerStatus {
  OK,
  TOO_SHORT,   // fewer than 4 bytes: no room for the check value
  BAD_LENGTH,  // the count byte gives a length outside the deciphered bytes
  BAD_CHECK,   // the text deciphered, but its check value differs
};

// What a status means, for messages.
const char* ContainerStatusText(ContainerStatus status);

// The longest text a container holds: the cipher's lengths are ints, so a
// text of 2 GiB less 8 bytes or more cannot be enciphered.
constexpr size_t MAX_CONTAINER_TEXT = 0x7FFFFFFFu - 8;

// Enciphers `text` and appends its check value: the bytes of a container file.
// Empty (a container never is) when the text is longer than MAX_CONTAINER_TEXT.
std::vector<uint8_t> EncodeContainer(std::string_view text, const CipherKey& key);

// Deciphers a container file's bytes. On OK and on BAD_CHECK `text` is
// replaced by the deciphered text; otherwise it is left as it was.
ContainerStatus DecodeContainer(std::span<const uint8_t> file, const CipherKey& key,
                                std::string& text);

// The same within the file's own bytes: on OK and on BAD_CHECK `bytes` is cut
// to the deciphered text; on TOO_SHORT it is left as it was; on BAD_LENGTH it
// holds the deciphered blocks, of no use.
ContainerStatus DecodeContainerInPlace(std::vector<uint8_t>& bytes, const CipherKey& key);

// The most a container file can be: the longest text, its padding and its
// check value. Tools that read any container use it as their limit.
constexpr platform::files::ByteLimit ANY_CONTAINER{MAX_CONTAINER_TEXT + 8 + 4, "a container"};

// Reads the whole file `name` (a stored name, see platform/Files.h) within
// `limit` and, when it deciphers and its check value matches, replaces `text`
// with its plain text. False, with `text` unchanged, when the file cannot be
// read, is larger than the limit (said on stderr) or is rejected.
bool ReadEncryptedFile(const std::string& name, std::string& text, const CipherKey& key,
                       const platform::files::ByteLimit& limit);
