/*
 * Loads pictures by name into a slot array and finds their textures again by that name. Both ways
 * to register pass a loading function to RegisterWith, which skips known names, fills the slot at
 * the counter, and advances the list and counter together. The list does not own the array or the
 * counter, so the same pair has to be passed with a given list each time. Release empties all
 * three, after which names load afresh.
 */
#include "shell/TextureNameList.h"

#include "platform/Report.h"
#include "platform/emu/gfx/Device.h"
#include "platform/image/TextureLoader.h"
#include "shell/DeviceHelpers.h"

namespace {

// Each failed name is reported once per run, though device resets register
// the same pictures again and again.
void ReportOnce(const std::string& name, const std::string& why) {
  platform::ReportOnce("Cannot load the picture \"" + platform::ShownText(name) +
                       "\": " + platform::ShownText(why));
}

}  // namespace

// A linear search that compares whole names. The number of entries means not found, so callers
// test the result against the size before using it.
int TextureNameList::Find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return int(i);
  return int(entries_.size());
}

platform::gfx::Texture* TextureNameList::FindTexture(std::string_view name,
                                                     std::span<const TextureSlot> slots) const {
  const size_t index = size_t(Find(name));
  if (index >= entries_.size()) return nullptr;
  const int32_t slot = entries_[index].slot;
  // The slot is checked against the array passed in, which may be shorter than the one used to
  // register. The pointer returned is not an owner and is good only while some slot holds the
  // texture.
  if (slot < 0 || size_t(slot) >= slots.size()) return nullptr;
  return slots[size_t(slot)].get();
}

template <typename Load>
void TextureNameList::RegisterWith(const std::string& name, int32_t& counter,
                                   std::span<TextureSlot> slots, Load load) {
  if (Holds(name)) return;
  if (counter < 0 || size_t(counter) >= slots.size()) {
    ReportOnce(name, "every texture slot is taken");
    return;
  }
  TextureSlot& slot = slots[size_t(counter)];
  // The slot may still hold an earlier texture, which is let go before the load.
  slot.reset();
  std::string why;
  if (!load(slot, why)) {
    slot.reset();
    ReportOnce(name, why);
  }
  // A failed picture is entered too, so later calls find its name and do not try the file again
  // until Release.
  entries_.push_back({name, counter});
  ++counter;
}

void TextureNameList::Register(const std::string& name, int32_t& counter,
                               std::span<TextureSlot> slots, platform::gfx::Device* device,
                               const std::string& folder) {
  // The lambda captures by reference, which works because RegisterWith calls it before returning
  // and does not keep it.
  RegisterWith(name, counter, slots, [&](TextureSlot& slot, std::string& why) {
    return platform::Succeeded(
        LoadTextureFile(device, name, &slot, platform::gfx::FMT_UNKNOWN, folder, &why));
  });
}

void TextureNameList::RegisterResource(const std::string& name, int32_t& counter,
                                       std::span<TextureSlot> slots, platform::gfx::Device* device,
                                       uint32_t resource) {
  RegisterWith(name, counter, slots, [&](TextureSlot& slot, std::string& why) {
    return platform::Succeeded(
        platform::image::LoadSharedResourceTexture(device, resource & 0xFFFF, &slot, &why));
  });
}

void TextureNameList::Release(int32_t& counter, std::span<TextureSlot> slots) {
  // A counter outside the array is limited: -1 clears no slot, and 600 with 512 slots clears 512.
  // Resetting a slot frees its texture only if no other slot shares it.
  const size_t used = counter < 0 ? 0 : std::min(size_t(counter), slots.size());
  for (size_t i = 0; i < used; ++i) slots[i].reset();
  counter = 0;
  entries_.clear();
}

TextureSlot modelTextures[TEXTURE_SLOTS];
TextureSlot particleTextures[TEXTURE_SLOTS];
TextureSlot widgetTextures[TEXTURE_SLOTS];
TextureSlot spriteTextures[TEXTURE_SLOTS];
TextureSlot terrainTextures[TEXTURE_SLOTS];

// Each counter is the index of the next free slot in its array: after two registrations it is 2,
// and the third picture goes to slot 2.
int32_t modelTextureCount = 0;
int32_t particleTextureCount = 0;
int32_t widgetTextureCount = 0;
int32_t spriteTextureCount = 0;
int32_t terrainTextureCount = 0;
