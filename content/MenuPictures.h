#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace content {

// One image-list file of the folder "int", with its text.
struct ImageListFile {
  std::string name;
  std::string text;
};

// The image-list files the menus name: the background, the arrows, the
// frames, the edit boxes, the slider, the cursor, the check boxes, the radio
// buttons and the 17 track previews.
std::vector<ImageListFile> MenuImageLists();

// One picture named by those files, drawn when asked for. Names ending in
// ".tga" are written as 32-bit TGA with 8 alpha bits, ".jpg" as JPEG and
// ".bmp" as 24-bit BMP.
struct MenuPicture {
  std::string name;
  std::function<platform::image::Image()> draw;
};

// Every picture the image-list files name, the track previews included.
std::vector<MenuPicture> MenuPictures();

// The eight frames of the text buttons' sparkle, "parti0.bmp" .. "parti7.bmp"
// of the folder "textures": a star on black, which the sparkle adds to the
// screen, growing and fading as it turns.
std::vector<MenuPicture> SparklePictures();

// Writes the image-list files and their pictures into "int" of the world
// `folder`, and the sparkle's frames into its "textures". Returns 0, or a
// negative value after reporting a failure on stderr.
int WriteMenuImages(const std::string& folder);

}  // namespace content
