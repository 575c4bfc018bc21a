// PNG reading and writing for Image, through cairo (which uses libpng).

#include <cairo.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/Image.h"

namespace platform::ui {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t bigEndian32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// The header must be a PNG signature and a well-formed IHDR chunk with sides
// in 1...kMaxDecodedSide, checked before the decoder allocates anything.
std::optional<std::string> headerProblem(std::string_view bytes) {
  if (bytes.size() < 33) return "too short for a PNG header";
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (std::memcmp(p, kPngSignature, 8) != 0) return "no PNG signature";
  if (bigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return "no IHDR chunk first";
  const uint32_t width = bigEndian32(p + 16), height = bigEndian32(p + 20);
  if (width == 0 || height == 0) return "an empty image";
  if (width > Image::kMaxDecodedSide || height > Image::kMaxDecodedSide) {
    return "size " + std::to_string(width) + "x" + std::to_string(height) + " over " +
           std::to_string(Image::kMaxDecodedSide) + " pixels a side";
  }
  return std::nullopt;
}

struct ReadCursor {
  std::string_view bytes;
  size_t offset = 0;
};

cairo_status_t readFromCursor(void* closure, unsigned char* data, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  if (cursor->bytes.size() - cursor->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, cursor->bytes.data() + cursor->offset, length);
  cursor->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

Image::Ptr refuse(std::string* error, const std::string& reason) {
  warn("Image: refusing a PNG: " + reason);
  if (error) *error = reason;
  return nullptr;
}

}  // namespace

Image::Ptr Image::fromPngData(std::string_view bytes, double scale, std::string* error) {
  if (auto problem = headerProblem(bytes)) return refuse(error, *problem);
  ReadCursor cursor{bytes};
  cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readFromCursor, &cursor);
  if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
    const std::string reason = cairo_status_to_string(cairo_surface_status(decoded));
    cairo_surface_destroy(decoded);
    return refuse(error, "malformed: " + reason);
  }
  // Whatever format cairo chose (opaque, grey, wide), paint it onto ARGB32.
  const int width = cairo_image_surface_get_width(decoded), height = cairo_image_surface_get_height(decoded);
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, decoded, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(decoded);
  cairo_surface_flush(argb);
  if (cairo_surface_status(argb) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(argb);
    return refuse(error, "out of memory");
  }
  PixelBuffer buffer{width, height, {}};
  buffer.pixels.resize(static_cast<size_t>(width) * height);
  const unsigned char* data = cairo_image_surface_get_data(argb);
  const int stride = cairo_image_surface_get_stride(argb);
  for (int y = 0; y < height; ++y) {
    std::memcpy(&buffer.pixels[static_cast<size_t>(y) * width], data + static_cast<size_t>(y) * stride,
                static_cast<size_t>(width) * 4);
  }
  cairo_surface_destroy(argb);
  return fromPixels(std::move(buffer), scale);
}

Image::Ptr Image::fromPngFile(const std::filesystem::path& path, double scale, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse(error, "cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  auto image = fromPngData(bytes.str(), scale, error);
  if (!image) return nullptr;
  auto named = std::const_pointer_cast<Image>(image);
  named->name_ = path.stem().string();
  return named;
}

std::optional<std::string> Image::pngData() const {
  if (!pixels_) return std::nullopt;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels_->width, pixels_->height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < pixels_->height; ++y) {
    std::memcpy(data + static_cast<size_t>(y) * stride, &pixels_->pixels[static_cast<size_t>(y) * pixels_->width],
                static_cast<size_t>(pixels_->width) * 4);
  }
  cairo_surface_mark_dirty(surface);
  std::string out;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendToString, &out);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return out;
}

}  // namespace platform::ui
