#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gfx {
class Device;
class Texture;
}  // namespace platform::gfx

// One texture slot: the texture a picture was loaded into, or none. Every
// slot of a picture file holds the one texture loaded from it, whatever name
// and list reached it.
using TextureSlot = std::shared_ptr<platform::gfx::Texture>;

// The number of slots of each of the five slot arrays.
constexpr int TEXTURE_SLOTS = 512;

// One entry: a picture's name and the index of the slot that holds it.
struct TextureName {
  std::string name;
  int32_t slot = 0;
};

// Maps picture names to the slots of a slot array kept beside the list, so
// that each picture is loaded once. While a list and its slot counter are
// emptied together, an entry's position equals its slot index.
class TextureNameList {
 public:
  // The index of the entry named exactly `name` (byte for byte, so case
  // counts), or the number of entries when there is none.
  int Find(std::string_view name) const;
  bool Holds(std::string_view name) const { return size_t(Find(name)) < entries_.size(); }

  // The texture registered under `name` in `slots`, or null when the name is
  // unknown or its picture failed to load: the caller then binds no texture.
  platform::gfx::Texture* FindTexture(std::string_view name,
                                      std::span<const TextureSlot> slots) const;

  // Does nothing when the name is registered. Otherwise loads the picture
  // `name` from `folder` into slots[counter], appends the entry (name, counter)
  // and advances the counter. A picture that fails to load still takes its
  // entry and slot (later slots rely on the positions), with the slot left
  // empty and the name reported once on stderr. When every slot is taken,
  // nothing is registered and the name is reported.
  void Register(const std::string& name, int32_t& counter, std::span<TextureSlot> slots,
                platform::gfx::Device* device, const std::string& folder = "");

  // The same with the picture taken from the program's bitmap resource
  // `resource` (16 bits of it count, as resource numbers have).
  void RegisterResource(const std::string& name, int32_t& counter, std::span<TextureSlot> slots,
                        platform::gfx::Device* device, uint32_t resource);

  // Releases the textures of the first `counter` slots, sets the counter to 0
  // and empties the list, so that the next registration loads again.
  void Release(int32_t& counter, std::span<TextureSlot> slots);

  size_t Size() const { return entries_.size(); }
  const TextureName& Entry(size_t index) const { return entries_[index]; }

 private:
  // The shared part of both registrations: `load` fills the slot.
  template <typename Load>
  void RegisterWith(const std::string& name, int32_t& counter, std::span<TextureSlot> slots,
                    Load load);

  std::vector<TextureName> entries_;
};

// The five lists, with their slot arrays and counters: the animated models',
// the sprite particles', the menu widgets', the screen sprites' and the
// terrain's (with sky and track pictures).
extern TextureNameList modelTextureNames;
extern TextureNameList particleTextureNames;
extern TextureNameList widgetTextureNames;
extern TextureNameList spriteTextureNames;
extern TextureNameList terrainTextureNames;

extern TextureSlot modelTextures[TEXTURE_SLOTS];
extern TextureSlot particleTextures[TEXTURE_SLOTS];
extern TextureSlot widgetTextures[TEXTURE_SLOTS];
extern TextureSlot spriteTextures[TEXTURE_SLOTS];
extern TextureSlot terrainTextures[TEXTURE_SLOTS];

extern int32_t modelTextureCount;
extern int32_t particleTextureCount;
extern int32_t widgetTextureCount;
extern int32_t spriteTextureCount;
extern int32_t terrainTextureCount;

// Releases all five lists with their slots (TextureNameList::Release on each).
void ReleaseTextureLists();
