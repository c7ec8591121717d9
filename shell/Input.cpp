/*
 * Holds the shared mouse state and passes key queries to the platform.
 */
#include "shell/Input.h"

platform::input::Mouse mouseDevice;
platform::input::MouseState mouseState{};
uint8_t mouseButtonDown = 0;
uint8_t mouseButtonUp = 0;

bool IsKeyDown(int virtualKey) {
  return platform::input::IsKeyDown(virtualKey);
}
