#pragma once

// The image-list file: a widget's pictures for its three mouse states, kept as
// plain text in the folder "int". Tokens are separated by white space; the
// headers "onFree", "onMouse" and "onClick" (exact case) choose the list the
// following names go to, and may come again to append more. The order of the
// names in a list is the order of the animation.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "menus/widgets/WidgetTypes.h"

// Picture names are at most this long: one token of the file as the game
// reads it.
constexpr size_t IMAGE_NAME_MAX = 31;

// A file names at most this many pictures, far more than a widget's
// animation takes (a few); the names after them are skipped.
constexpr size_t IMAGE_LIST_MAX = 256;

// The bytes a file may hold: each of its IMAGE_LIST_MAX names, after a
// header of its own and with the blanks around both, takes well under 128
// bytes. A larger file is not read.
constexpr size_t IMAGE_LIST_MAX_SIZE = IMAGE_LIST_MAX * 128;

struct ImageListEntry {
  WidgetState list;  // which state's list the name is appended to
  std::string name;
};

struct ImageList {
  // Every accepted name in file order, the order in which its picture is
  // registered.
  std::vector<ImageListEntry> entries;
  // Tokens that were skipped, each with the reason: a name before the first
  // header, a name longer than IMAGE_NAME_MAX, a name holding a zero byte,
  // the names past IMAGE_LIST_MAX (one report for all of them).
  std::vector<std::string> problems;
};

// Reads the tokens of an image-list file's bytes. Never fails: what is not
// a header or an acceptable name is skipped and described in `problems`.
ImageList ParseImageList(std::span<const uint8_t> text);
