#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/LittleEndian.h"
#include "platform/image/Image.h"

namespace platform::image {

// A big-endian field, as PNG and JPEG store them.
inline uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// True when the bytes begin with `magic`.
inline bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Little-endian fields read at offsets into a file's bytes. Every read checks
// its range first; a read out of range yields false and leaves the value alone.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Size() const { return bytes_.size(); }

  // True when `count` bytes from `offset` lie inside the bytes (no overflow).
  bool Has(uint64_t offset, uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }

  // The bytes from `offset` on, or null when `count` of them are not there.
  const uint8_t* At(uint64_t offset, uint64_t count) const {
    return Has(offset, count) ? bytes_.data() + offset : nullptr;
  }

  bool U8(uint64_t offset, uint8_t& v) const { return Read(offset, 1, &v); }
  bool U16(uint64_t offset, uint16_t& v) const {
    uint8_t b[2];
    if (!Read(offset, 2, b)) return false;
    v = LoadU16(b);
    return true;
  }
  bool U32(uint64_t offset, uint32_t& v) const {
    uint8_t b[4];
    if (!Read(offset, 4, b)) return false;
    v = LoadU32(b);
    return true;
  }
  bool I32(uint64_t offset, int32_t& v) const {
    uint32_t u;
    if (!U32(offset, u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
  }

 private:
  bool Read(uint64_t offset, uint64_t count, void* out) const {
    if (!Has(offset, count)) return false;
    std::memcpy(out, bytes_.data() + offset, count);
    return true;
  }

  std::span<const uint8_t> bytes_;
};

// Little-endian appenders for the writers.
inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// The checks every decoder makes on a header's size before it allocates or
// decodes anything: false with the reason in `error`.
inline bool SizeAllowed(uint64_t width, uint64_t height, const SizeLimit& limit,
                        std::string& error) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width < 1 || height < 1) {
    error = "bad size " + size;
  } else if (width > MAX_DIMENSION || height > MAX_DIMENSION || width * height > MAX_PIXELS) {
    error = "size " + size + " is larger than a picture may be";
  } else if (width > limit.width || height > limit.height) {
    error = "size " + size + " is larger than " + limit.what + " (" + std::to_string(limit.width) +
            " x " + std::to_string(limit.height) + ")";
  } else {
    return true;
  }
  return false;
}

}  // namespace platform::image
