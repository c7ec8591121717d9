#pragma once

#include <cstdint>
#include <string>

#include "platform/emu/Status.h"
#include "platform/emu/gfx/Types.h"
#include "shell/TextureNameList.h"

// Zeroes the material, then sets its diffuse and ambient colours both to
// (r, g, b, a).
void FillMaterial(platform::gfx::Material& material, float r, float g, float b, float a);

// Zeroes the light, then sets its type, a white diffuse colour (alpha 0), the
// position (x, y, z), the direction (x, y, z) normalised (zero stays zero) and
// a range of 1000.
void FillLight(platform::gfx::Light& light, uint32_t type, float x, float y, float z);

// The folder of shared media pictures. No such folder exists here: empty.
std::string GetMediaFolder();

// Sets `path` to the data file `name` in `folder`: to its resolved path when
// it exists (S_OK), else, after the media folder has been tried, to the joined
// name (E_FAIL). E_INVALIDARG when either pointer is missing.
platform::Status LocateMediaFile(std::string* path, const char* name,
                                 const std::string& folder = "");

// Loads the picture `name` from `folder` into `texture` as a managed texture
// with its full mip chain, in `format` (FMT_UNKNOWN: the picture's own): the
// texture every load of the same file shares (LoadSharedTexture). On failure
// `why` (when given) says what went wrong.
platform::Status LoadTextureFile(platform::gfx::Device* device, const std::string& name,
                                 TextureSlot* texture, platform::gfx::Format format,
                                 const std::string& folder = "", std::string* why = nullptr);
