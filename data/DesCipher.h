#pragma once

#include <cstdint>
#include <span>

#include "data/CipherKeys.h"

// The block cipher of the encrypted data files: DES with its published tables,
// except that each 32-bit half is loaded from its four bytes little-endian
// after the initial permutation (and stored back so before the final one).
// Its tables are built once, when the program is compiled.

// Builds the 16 round subkeys from the 8 key bytes, for the block functions.
void DesLoadKey(const CipherKey& key);
// Enciphers or deciphers one block in place with the key loaded last.
void DesEncryptBlock(std::span<uint8_t, 8> block);
void DesDecryptBlock(std::span<uint8_t, 8> block);
// Forgets the loaded key.
void DesStop();

// The chaining functions take their own key and leave the loaded one alone.

// CBC from a zero start vector with count-byte padding: n plain bytes give
// n - n % 8 + 8 cipher bytes, the last block holding the count n % 8 in byte 7.
// Returns that length (-1 when it would not fit an int: 2 GiB less 8 bytes of
// plain text or more); writes nothing when `out` is smaller than it. `out` may
// begin at `plain` itself. The check value is not added here.
int DesCbcEncrypt(std::span<const uint8_t> plain, std::span<uint8_t> out, const CipherKey& key);

// Deciphers the whole blocks of `cipher` into `out` and returns the plain
// length from the signed count byte of the last block, 8 x (blocks - 1) + count,
// which the caller must check against the deciphered bytes (it may be negative).
// Returns 0 for fewer than 8 bytes, and the whole-block length without
// deciphering when `out` is smaller than it. `out` may begin at `cipher` itself.
int DesCbcDecrypt(std::span<const uint8_t> cipher, std::span<uint8_t> out, const CipherKey& key);
