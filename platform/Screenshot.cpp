/*
 * Writes and reads RGB pictures with libpng. Writing goes through the row interface, whose errors
 * come back by longjmp, while reading uses the simplified interface, whose calls return their
 * success.
 */
#include "platform/Screenshot.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/Files.h"
#include "platform/Report.h"

namespace platform {

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

bool WritePng(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<uint8_t>& rgb) {
  // Widening to size_t before multiplying keeps a large picture's byte count from wrapping at 32
  // bits. A 2 by 2 picture needs 12 bytes; a longer vector is accepted and its tail ignored.
  if (width == 0 || height == 0 || rgb.size() < size_t{width} * height * 3) {
    std::fprintf(stderr, "No picture to write to %s\n", ShownText(path).c_str());
    return false;
  }
  int error = 0;
  File file(files::OpenForWriting(path, false, &error));
  if (!file) {
    std::fprintf(stderr, "Cannot write %s: %s\n", ShownText(path).c_str(),
                 files::ReadFailure(path, error).c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Built before setjmp, so that a jump back from libpng skips no construction and the rows are
  // freed by the ordinary return.
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(rgb.data() + size_t{y} * width * 3);
  }
  // An error in any libpng call below lands here with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fprintf(stderr, "Failed to encode %s\n", ShownText(path).c_str());
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadPng(const std::string& path, uint32_t* width, uint32_t* height,
             std::vector<uint8_t>* rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  // The size follows from the format, which must therefore be set first.
  rgb->assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) {
    png_image_free(&image);
    // A failed decode leaves the caller an empty picture, with width and height untouched.
    rgb->clear();
    return false;
  }
  *width = image.width;
  *height = image.height;
  return true;
}

}  // namespace platform
