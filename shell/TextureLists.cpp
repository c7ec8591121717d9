// The clean-up of the game's five texture lists, apart from the list type:
// the lists are global objects of the table, and a program that only uses
// the type needs none of them.
#include "shell/TextureNameList.h"

void ReleaseTextureLists() {
  modelTextureNames.Release(modelTextureCount, modelTextures);
  particleTextureNames.Release(particleTextureCount, particleTextures);
  widgetTextureNames.Release(widgetTextureCount, widgetTextures);
  spriteTextureNames.Release(spriteTextureCount, spriteTextures);
  terrainTextureNames.Release(terrainTextureCount, terrainTextures);
}
