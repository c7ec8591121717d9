/*
 * Fills materials and lights with starting values, and turns a picture's name and folder into a
 * shared managed texture. Loading takes its path from LocateMediaFile and hands it to the image
 * loader; the two fill functions stand apart and touch only the structure they are given.
 */
#include "shell/DeviceHelpers.h"

#include <cmath>

#include "platform/Files.h"
#include "platform/image/TextureLoader.h"

void FillMaterial(platform::gfx::Material& material, float r, float g, float b, float a) {
  material = platform::gfx::Material{};
  material.diffuse = {r, g, b, a};
  material.ambient = {r, g, b, a};
}

void FillLight(platform::gfx::Light& light, uint32_t type, float x, float y, float z) {
  light = platform::gfx::Light{};
  light.type = type;
  light.diffuse.r = light.diffuse.g = light.diffuse.b = 1.0f;
  light.position = {x, y, z};
  const float length = std::sqrt(x * x + y * y + z * z);
  // A zero vector would divide by zero, so the direction then keeps the fresh Light's value. (3,
  // 0, 4) has length 5 and gives (0.6, 0, 0.8).
  if (length > 0.0f) light.direction = {x / length, y / length, z / length};
  light.range = 1000.0f;
}

std::string GetMediaFolder() {
  return {};
}

platform::Status LocateMediaFile(std::string* path, const char* name, const std::string& folder) {
  if (!path || !name) return platform::E_INVALIDARG;
  if (platform::files::Exists(name, folder)) {
    *path = platform::files::Resolve(name, folder);
    return platform::S_OK;
  }
  const std::string inMedia = GetMediaFolder() + name;
  if (platform::files::Exists(inMedia, folder)) {
    *path = platform::files::Resolve(inMedia, folder);
    return platform::S_OK;
  }
  *path = platform::files::Resolve(name, folder);
  return platform::E_FAIL;
}

platform::Status LoadTextureFile(platform::gfx::Device* device, const std::string& name,
                                 TextureSlot* texture, platform::gfx::Format format,
                                 const std::string& folder, std::string* why) {
  std::string path;
  // On E_FAIL the path is still set, to the joined name, so the loader runs either way and its
  // status is the one answered.
  LocateMediaFile(&path, name.c_str(), folder);
  return platform::image::LoadSharedTexture(device, path, platform::image::DEFAULT_LEVELS, format,
                                            platform::gfx::POOL_MANAGED, texture, why);
}
