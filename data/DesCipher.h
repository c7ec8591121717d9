#pragma once

#include <cstdint>
#include <span>

#include "data/CipherKeys.h"

// The block cipher of the encrypted data files: DES with its published tables,
// except that each 32-bit half is loaded from its four bytes little-endian
// after the initial permutation (and stored back so before the final one).
// The state is process-wide and valid only between DesStart and DesStop.

// Builds the permutation and S-box tables; does nothing when they exist.
void DesStart();
// Builds the 16 round subkeys from the 8 key bytes.
void DesLoadKey(const CipherKey& key);
// Enciphers or deciphers one block in place.
void DesEncryptBlock(std::span<uint8_t, 8> block);
void DesDecryptBlock(std::span<uint8_t, 8> block);
// Releases the tables and forgets the subkeys.
void DesStop();

// CBC from a zero start vector with count-byte padding: n plain bytes give
// n - n % 8 + 8 cipher bytes, the last block holding the count n % 8 in byte 7.
// Returns that length; writes nothing when `out` is smaller than it.
// The check value is not added here.
int DesCbcEncrypt(std::span<const uint8_t> plain, std::span<uint8_t> out, const CipherKey& key);

// Deciphers the whole blocks of `cipher` into `out` and returns the plain
// length from the signed count byte of the last block, 8 x (blocks - 1) + count,
// which the caller must check against the deciphered bytes (it may be negative).
// Returns 0 for fewer than 8 bytes, and the whole-block length without
// deciphering when `out` is smaller than it.
int DesCbcDecrypt(std::span<const uint8_t> cipher, std::span<uint8_t> out, const CipherKey& key);
