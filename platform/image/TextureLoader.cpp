#include "platform/image/TextureLoader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/Files.h"
#include "platform/Resources.h"
#include "platform/emu/gfx/Device.h"

namespace platform::image {

namespace {

Status Fail(std::string* why, Status status, const std::string& text) {
  if (why) *why = text;
  return status;
}

uint32_t Channel(uint32_t argb, int shift, int bits) {
  return ((argb >> shift) & 0xFF) >> (8 - bits);
}

bool Storable(gfx::Format format) {
  switch (format) {
    case gfx::FMT_A8R8G8B8:
    case gfx::FMT_X8R8G8B8:
    case gfx::FMT_R5G6B5:
    case gfx::FMT_X1R5G5B5:
    case gfx::FMT_A1R5G5B5:
    case gfx::FMT_A4R4G4B4:
      return true;
    default:
      return false;
  }
}

// Writes one level in the byte layout of `format`.
void StoreLevel(const Image& image, gfx::Format format, uint8_t* bits, int32_t pitch) {
  if (format == gfx::FMT_A8R8G8B8 || format == gfx::FMT_X8R8G8B8) {
    StoreArgbRows(image, bits, pitch);
    return;
  }
  for (uint32_t y = 0; y < image.height; ++y) {
    uint8_t* row = bits + ptrdiff_t(y) * pitch;
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      uint32_t v = 0;
      switch (format) {
        case gfx::FMT_R5G6B5:
          v = Channel(p, 16, 5) << 11 | Channel(p, 8, 6) << 5 | Channel(p, 0, 5);
          break;
        case gfx::FMT_X1R5G5B5:
        case gfx::FMT_A1R5G5B5:
          v = (format == gfx::FMT_X1R5G5B5 ? 1u : Channel(p, 24, 1)) << 15 |
              Channel(p, 16, 5) << 10 | Channel(p, 8, 5) << 5 | Channel(p, 0, 5);
          break;
        case gfx::FMT_A4R4G4B4:
          v = Channel(p, 24, 4) << 12 | Channel(p, 16, 4) << 8 | Channel(p, 8, 4) << 4 |
              Channel(p, 0, 4);
          break;
        default:
          break;
      }
      row[2 * x] = uint8_t(v);
      row[2 * x + 1] = uint8_t(v >> 8);
    }
  }
}

// The device's largest texture: a picture that declares more is not decoded.
SizeLimit TextureLimit(const gfx::Device* device) {
  SizeLimit limit;
  gfx::Caps caps{};
  if (device && Succeeded(device->GetDeviceCaps(&caps)) && caps.maxTextureWidth > 0 &&
      caps.maxTextureHeight > 0) {
    limit.width = std::min(limit.width, caps.maxTextureWidth);
    limit.height = std::min(limit.height, caps.maxTextureHeight);
    limit.what = "the device's largest texture";
  }
  return limit;
}

PictureWork work;

// A shared texture's file (or the program's resource) and what it was
// loaded as.
struct SharedKey {
  files::FileIdentity file;
  uint32_t resource;  // 0 for a file
  uintptr_t device;
  uint32_t levels, format, pool;
  auto operator<=>(const SharedKey&) const = default;
};

// A load's outcome: the texture while anything holds it, or why it failed.
struct SharedLoad {
  std::weak_ptr<gfx::Texture> texture;
  Status failed = S_OK;
  std::string why;
};

struct SharedTextures {
  std::map<SharedKey, SharedLoad> loads;
  std::set<std::shared_ptr<gfx::Texture>> kept;
  int keepers = 0;
};

SharedTextures& Shared() {
  static SharedTextures shared;
  return shared;
}

// Forgets the textures that went, so that the table grows no larger than
// what lives and what failed.
void ForgetGoneTextures(SharedTextures& shared) {
  std::erase_if(shared.loads, [](const auto& entry) {
    return Succeeded(entry.second.failed) && entry.second.texture.expired();
  });
}

}  // namespace

gfx::Format NaturalFormat(const Image& image) {
  return image.hasAlpha ? gfx::FMT_A8R8G8B8 : gfx::FMT_X8R8G8B8;
}

Status CreateTextureFromImage(gfx::Device* device, const Image& image, uint32_t levels,
                              gfx::Format format, uint32_t pool, std::unique_ptr<gfx::Texture>* out,
                              std::string* why) {
  if (!device || !out) return Fail(why, D3DERR_INVALIDCALL, "no device or no texture to fill");
  out->reset();
  if (format == gfx::FMT_UNKNOWN) format = NaturalFormat(image);
  if (!Storable(format))
    return Fail(why, D3DERR_INVALIDCALL, "pictures cannot be stored in that format");
  const uint32_t count = MipChainLength(image.width, image.height, levels);
  std::unique_ptr<gfx::Texture> texture;
  Status status =
      device->CreateTexture(image.width, image.height, count, 0, format, pool, &texture);
  if (Failed(status) || !texture) return Fail(why, status, "the device made no texture");
  const bool filled = VisitMipChain(image, levels, [&](uint32_t level, const Image& picture) {
    // A level the picture covers whole is written whole: nothing to clear first.
    gfx::SurfaceDesc desc{};
    texture->GetLevelDesc(level, &desc);
    const bool whole = desc.width == picture.width && desc.height == picture.height;
    gfx::LockedRect locked{};
    status = texture->LockRect(level, &locked, nullptr, whole ? gfx::LOCK_DISCARD : 0);
    if (Failed(status)) return false;
    StoreLevel(picture, format, static_cast<uint8_t*>(locked.bits), locked.pitch);
    texture->UnlockRect(level);
    return true;
  });
  if (!filled) return Fail(why, status, "a texture level could not be locked");
  ++work.filled;
  *out = std::move(texture);
  return S_OK;
}

Status CreateTextureFromMemory(gfx::Device* device, std::span<const uint8_t> bytes, uint32_t levels,
                               gfx::Format format, uint32_t pool,
                               std::unique_ptr<gfx::Texture>* out, std::string* why) {
  if (out) out->reset();
  Image image;
  std::string error;
  ++work.decoded;
  if (!Decode(bytes, image, error, TextureLimit(device)))
    return Fail(why, D3DXERR_INVALIDDATA, error);
  return CreateTextureFromImage(device, image, levels, format, pool, out, why);
}

Status CreateTextureFromFile(gfx::Device* device, const std::string& path, uint32_t levels,
                             gfx::Format format, uint32_t pool, std::unique_ptr<gfx::Texture>* out,
                             std::string* why) {
  if (out) out->reset();
  std::vector<uint8_t> bytes;
  std::string error;
  const files::ReadStatus read = ReadPictureFile(path, bytes, TextureLimit(device), error);
  if (read == files::ReadStatus::TOO_LARGE) return Fail(why, D3DXERR_INVALIDDATA, error);
  if (read != files::ReadStatus::READ)
    return Fail(why, D3DERR_NOTAVAILABLE,
                path.empty() ? error : "cannot read " + path + ": " + error);
  return CreateTextureFromMemory(device, bytes, levels, format, pool, out, why);
}

namespace {

// The texture of `key`: the one that lives, or the outcome of the last load
// that failed, or a texture `load` makes now.
template <typename Load>
Status FindOrLoadShared(gfx::Device* device, const SharedKey& key,
                        std::shared_ptr<gfx::Texture>* out, std::string* why, Load load) {
  SharedTextures& shared = Shared();
  const auto found = shared.loads.find(key);
  if (found != shared.loads.end() && Failed(found->second.failed))
    return Fail(why, found->second.failed, found->second.why);
  std::shared_ptr<gfx::Texture> texture;
  if (found != shared.loads.end()) texture = found->second.texture.lock();
  // A device made where a gone one was is another device.
  if (!texture || texture->GetDevice() != device) {
    std::unique_ptr<gfx::Texture> made;
    std::string reason;
    const Status status = load(&made, &reason);
    ForgetGoneTextures(shared);
    if (Failed(status)) {
      shared.loads[key] = {{}, status, reason};
      return Fail(why, status, reason);
    }
    texture = std::move(made);
    shared.loads[key] = {texture, S_OK, {}};
  }
  if (shared.keepers > 0) shared.kept.insert(texture);
  *out = std::move(texture);
  return S_OK;
}

}  // namespace

Status LoadSharedTexture(gfx::Device* device, const std::string& path, uint32_t levels,
                         gfx::Format format, uint32_t pool, std::shared_ptr<gfx::Texture>* out,
                         std::string* why) {
  if (out) out->reset();
  // Without a device the picture would be decoded for nothing.
  if (!device || !out) return Fail(why, D3DERR_INVALIDCALL, "no device or no texture to fill");
  files::FileIdentity file;
  auto load = [&](std::unique_ptr<gfx::Texture>* made, std::string* reason) {
    return CreateTextureFromFile(device, path, levels, format, pool, made, reason);
  };
  if (!files::IdentifyFile(path, file)) {
    std::unique_ptr<gfx::Texture> texture;
    const Status status = load(&texture, why);
    *out = std::move(texture);
    return status;
  }
  const SharedKey key{file, 0, reinterpret_cast<uintptr_t>(device), levels, uint32_t(format), pool};
  return FindOrLoadShared(device, key, out, why, load);
}

Status LoadSharedResourceTexture(gfx::Device* device, uint32_t number,
                                 std::shared_ptr<gfx::Texture>* out, std::string* why) {
  if (out) out->reset();
  if (!device || !out) return Fail(why, D3DERR_INVALIDCALL, "no device or no texture to fill");
  // Resource 0 is none; the key's 0 stands for a file.
  if (number == 0) {
    std::unique_ptr<gfx::Texture> texture;
    const Status status = CreateTextureFromResource(device, number, &texture, why);
    *out = std::move(texture);
    return status;
  }
  const SharedKey key{{},
                      number,
                      reinterpret_cast<uintptr_t>(device),
                      DEFAULT_LEVELS,
                      uint32_t(gfx::FMT_UNKNOWN),
                      gfx::POOL_MANAGED};
  return FindOrLoadShared(device, key, out, why,
                          [&](std::unique_ptr<gfx::Texture>* made, std::string* reason) {
                            return CreateTextureFromResource(device, number, made, reason);
                          });
}

KeepSharedTextures::KeepSharedTextures() {
  SharedTextures& shared = Shared();
  if (shared.keepers++ > 0) return;
  for (const auto& [key, load] : shared.loads)
    if (std::shared_ptr<gfx::Texture> texture = load.texture.lock()) shared.kept.insert(texture);
}

KeepSharedTextures::~KeepSharedTextures() {
  SharedTextures& shared = Shared();
  if (--shared.keepers > 0) return;
  shared.kept.clear();
  ForgetGoneTextures(shared);
}

PictureWork PictureWorkSoFar() {
  return work;
}

Status CreateTextureFromResource(gfx::Device* device, uint32_t number,
                                 std::unique_ptr<gfx::Texture>* out, std::string* why) {
  if (out) out->reset();
  std::span<const uint8_t> bytes = FindResource(number);
  if (bytes.empty())
    return Fail(why, D3DERR_NOTAVAILABLE, "the program has no resource " + std::to_string(number));
  return CreateTextureFromMemory(device, bytes, DEFAULT_LEVELS, gfx::FMT_UNKNOWN, gfx::POOL_MANAGED,
                                 out, why);
}

}  // namespace platform::image
