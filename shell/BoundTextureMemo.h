#pragma once

// The name of the texture a drawing routine last bound on stage 0. The
// sprite particles compare against it to skip binding the same one again;
// the game application holds the one memo, and the scene is handed it.
struct BoundTextureMemo {
  // Names are shorter than 52 characters; a longer one is cut, never overrun.
  void RememberBoundTexture(const char* name);

  char boundTextureName[54] = {};
};
