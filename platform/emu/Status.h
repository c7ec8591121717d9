#pragma once

#include <cstdint>

namespace platform {

// Status codes in the Direct3D manner: negative is failure. The values are the
// published Windows and Direct3D 8 ones, since the game compares against them.
using Status = int32_t;

constexpr Status StatusFromBits(uint32_t bits) {
  return static_cast<Status>(bits);
}

constexpr Status S_OK = 0;
constexpr Status S_FALSE = 1;
constexpr Status E_FAIL = StatusFromBits(0x80004005u);
constexpr Status E_OUTOFMEMORY = StatusFromBits(0x8007000Eu);
constexpr Status E_INVALIDARG = StatusFromBits(0x80070057u);
constexpr Status E_NOTIMPL = StatusFromBits(0x80004001u);

constexpr Status D3DERR_OUTOFVIDEOMEMORY = StatusFromBits(0x8876017Cu);
constexpr Status D3DERR_WRONGTEXTUREFORMAT = StatusFromBits(0x88760818u);
constexpr Status D3DERR_NOTAVAILABLE = StatusFromBits(0x8876086Au);
constexpr Status D3DERR_INVALIDCALL = StatusFromBits(0x8876086Cu);
constexpr Status D3DERR_DEVICELOST = StatusFromBits(0x88760868u);
constexpr Status D3DERR_DEVICENOTRESET = StatusFromBits(0x88760869u);

constexpr bool Failed(Status s) {
  return s < 0;
}
constexpr bool Succeeded(Status s) {
  return s >= 0;
}

}  // namespace platform
