// JPEG through libjpeg. libjpeg reports fatal errors through a callback that
// must not return; it jumps back to the decoder's set-up point instead, so the
// functions that call setjmp keep only plain values in their own frames.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// The message codes, whose macros use jpeglib.h.
#include <jerror.h>

#include "platform/image/ByteReader.h"
#include "platform/image/Codecs.h"

namespace platform::image {

namespace {

// A progressive file may hold any number of scans; this many is far past
// what an encoder writes and stops a file made to keep the decoder busy.
constexpr int MAX_SCANS = 500;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnFatal(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->base.format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings are silent, except that a file ending early and a scan whose data
// stops short (at the next marker) are errors: the library would otherwise fill
// the rest of the picture with grey.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) cinfo->err->error_exit(cinfo);
}

void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > MAX_SCANS) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "more than %d scans", MAX_SCANS);
    std::longjmp(err->jump, 1);
  }
}

void InstallErrors(ErrorManager& err) {
  jpeg_std_error(&err.base);
  err.base.error_exit = OnFatal;
  err.base.emit_message = OnMessage;
  err.message[0] = 0;
}

// Returns false with err.message (or sizeError) set when the decode failed.
// Everything with a destructor lives in the caller's frame, which a jump
// back to setjmp does not leave.
bool RunDecode(std::span<const uint8_t> bytes, const SizeLimit& limit, ErrorManager& err,
               Image& img, std::vector<uint8_t>& row, std::string& sizeError) {
  jpeg_decompress_struct cinfo;
  jpeg_progress_mgr progress;
  cinfo.err = &err.base;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.progress_monitor = OnProgress;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Only the header is read so far: a picture too large is refused before
  // anything of it is decoded.
  if (!SizeAllowed(cinfo.image_width, cinfo.image_height, limit, sizeError)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 3) ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);
  img.width = cinfo.output_width;
  img.height = cinfo.output_height;
  img.pixels.resize(size_t(img.width) * img.height);
  row.resize(size_t(img.width) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row.data()};
    const uint32_t y = cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, rows, 1);
    uint32_t* dst = &img.pixels[size_t(y) * img.width];
    for (uint32_t x = 0; x < img.width; ++x)
      dst[x] =
          0xFF000000u | uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2];
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool RunEncode(const Image& image, int quality, ErrorManager& err, std::vector<uint8_t>& row,
               std::vector<uint8_t>& out) {
  jpeg_compress_struct cinfo;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  cinfo.err = &err.base;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = image.width;
  cinfo.image_height = image.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  row.resize(size_t(image.width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t y = cinfo.next_scanline;
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      row[3 * x] = uint8_t(p >> 16);
      row[3 * x + 1] = uint8_t(p >> 8);
      row[3 * x + 2] = uint8_t(p);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  out.assign(buffer, buffer + size);
  std::free(buffer);
  return true;
}

}  // namespace

bool IsJpeg(std::span<const uint8_t> head) {
  return StartsWith(head, {0xFF, 0xD8, 0xFF});
}

// The first frame header (SOF0 to SOF15, but for the marker codes DHT, JPG
// and DAC among them) found by walking the segments from the start; a scan
// or the end of the picture before it ends the walk.
bool JpegHeaderSize(std::span<const uint8_t> head, int64_t& width, int64_t& height) {
  const ByteReader r(head);
  for (uint64_t pos = 2;;) {
    uint8_t marker = 0;
    if (!r.U8(pos, marker) || marker != 0xFF) return false;
    while (marker == 0xFF)
      if (!r.U8(++pos, marker)) return false;
    ++pos;
    const bool alone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
    if (alone) continue;
    if (marker == 0xD9 || marker == 0xDA) return false;
    const uint8_t* segment = r.At(pos, 7);
    if (!segment) return false;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      height = segment[3] << 8 | segment[4];
      width = segment[5] << 8 | segment[6];
      return true;
    }
    const uint32_t length = uint32_t(segment[0]) << 8 | segment[1];
    if (length < 2) return false;
    pos += length;
  }
}

bool DecodeJpeg(std::span<const uint8_t> bytes, Image& out, std::string& error,
                const SizeLimit& limit) {
  out = Image{};
  if (bytes.empty()) {
    error = "JPEG: the file is empty";
    return false;
  }
  ErrorManager err;
  InstallErrors(err);
  Image img;
  std::vector<uint8_t> row;
  std::string sizeError;
  if (!RunDecode(bytes, limit, err, img, row, sizeError)) {
    error = "JPEG: " + (sizeError.empty() ? std::string(err.message) : sizeError);
    return false;
  }
  out = std::move(img);
  return true;
}

bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out, std::string& error) {
  if (image.width == 0 || image.height == 0 || image.width > JPEG_MAX_DIMENSION ||
      image.height > JPEG_MAX_DIMENSION ||
      image.pixels.size() != size_t(image.width) * image.height) {
    error = "JPEG: the image's size cannot be written";
    return false;
  }
  ErrorManager err;
  InstallErrors(err);
  std::vector<uint8_t> row;
  if (!RunEncode(image, quality < 1 ? 1 : quality > 100 ? 100 : quality, err, row, out)) {
    error = std::string("JPEG: ") + err.message;
    out.clear();
    return false;
  }
  return true;
}

}  // namespace platform::image
