#pragma once

#include <cstdint>

namespace platform::gfx {

class Device;

// Something a device hands out. The device knows every live resource: a
// reset refuses to run while default-pool resources live (as Direct3D's
// does), and a device that goes first frees their GL objects, after which
// the resource keeps only its memory copy, taken from GL where only GL held
// it.
class Resource {
 public:
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;

  uint32_t GetPool() const { return pool_; }
  // The device that made it; null once that device is gone.
  Device* GetDevice() const { return device_; }

 protected:
  Resource(Device* device, uint32_t pool);
  virtual ~Resource();
  // Frees the GL object; the device's context is current. `keepContents`
  // when the resource outlives its device: what lives only in GL is copied
  // out first.
  virtual void ReleaseGl(bool keepContents) = 0;
  // Unregisters from the device and frees the GL object, keeping nothing:
  // the resource is going away.
  void Detach();

  Device* device_;
  uint32_t pool_;

  friend class Device;
};

}  // namespace platform::gfx
