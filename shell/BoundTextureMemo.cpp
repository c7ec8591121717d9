/*
 * Keeps a zero-ended copy of a texture name, at most 53 characters.
 */
#include "shell/BoundTextureMemo.h"

#include <cstring>

void BoundTextureMemo::RememberBoundTexture(const char* name) {
  std::strncpy(boundTextureName, name, sizeof boundTextureName - 1);
  boundTextureName[sizeof boundTextureName - 1] = '\0';
}
