#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

enum class ImageRenderingMode : int { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };
enum class ImageResizingMode : int { Tile = 0, Stretch = 1 };

// Decoded pixels: premultiplied ARGB32 (0xAARRGGBB), row by row from the top.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// An image: pixels with a scale, or only an asset name when no file holds
// it (the renderer draws such an image as a labelled box). Images are
// immutable; the with... members return changed copies that share pixels.
class Image : public std::enable_shared_from_this<Image> {
 public:
  using Ptr = std::shared_ptr<const Image>;

  // Largest PNG side accepted, and the largest drawing surface side.
  static constexpr int kMaxDecodedSide = 8192;
  static constexpr int kMaxSurfaceSide = 16384;

  // Without a bundle: the asset folder's <name>.png (or @2x/@3x), else an
  // image that is only the name. With a bundle: <resources>/<bundle>.bundle/
  // <name>.png, else none. An empty name gives none.
  static Ptr named(const std::string& name, const std::optional<std::string>& bundle = std::nullopt);
  // Where named() looks: the main bundle's resources folder and our own
  // asset folder. By default none and $ORVANDA_RESOURCES or <program dir>/Assets.
  static void setResourceDirectories(std::optional<std::filesystem::path> bundleResources,
                                     std::optional<std::filesystem::path> assets);
  static std::filesystem::path assetDirectory();
  // The best file for |name| in |folder|: <name>@<scale>x.png for
  // |displayScale| (the main screen's when 0) first, then the other scales,
  // then <name>.png. |name| may go into subfolders but never out of
  // |folder|. None when nothing fits or the name is unsafe; a malformed
  // file counts as missing (the decoder reports it).
  static Ptr fromAssetFolder(const std::filesystem::path& folder, const std::string& name, double displayScale = 0);

  // Decodes a PNG. A malformed file, or one over kMaxDecodedSide pixels a
  // side, gives none and, with |error|, the reason.
  static Ptr fromPngData(std::string_view bytes, double scale = 1, std::string* error = nullptr);
  static Ptr fromPngFile(const std::filesystem::path& path, double scale = 1, std::string* error = nullptr);
  // Pixels as they are; none when the buffer does not match its size.
  static Ptr fromPixels(PixelBuffer buffer, double scale = 1, std::string name = {});
  // An image of |size| points filled with |color|.
  static Ptr filled(const Color& color, Size size, double scale = 1);

  explicit Image(std::string name, ImageRenderingMode mode = ImageRenderingMode::Automatic)
      : name_(std::move(name)), renderingMode_(mode) {}

  const std::string& name() const { return name_; }
  bool hasPixels() const { return static_cast<bool>(pixels_); }
  // Null for an image that is only a name.
  const PixelBuffer* pixels() const { return pixels_.get(); }
  double scale() const { return scale_; }
  // In points: pixels divided by the scale; zero without pixels.
  Size size() const;
  // PNG bytes of the pixels; none without pixels.
  std::optional<std::string> pngData() const;

  ImageRenderingMode renderingMode() const { return renderingMode_; }
  Ptr withRenderingMode(ImageRenderingMode mode) const;
  // Drawn in |color| wherever the image has coverage (as a template).
  const std::optional<Color>& tintColor() const { return tintColor_; }
  Ptr withTintColor(const Color& color) const;
  // New pixels: the image's shape filled with |color| (source-in). An image
  // without pixels has no shape to fill and comes back unchanged.
  Ptr tinted(const Color& color) const;

  bool isHorizontallyFlipped() const { return horizontallyFlipped_; }
  Ptr withHorizontallyFlippedOrientation() const;
  // Drawn mirrored in views laid out right to left.
  bool flipsForRightToLeftLayoutDirection() const { return flipsForRightToLeft_; }
  Ptr imageFlippedForRightToLeftLayoutDirection() const;

  // Cap insets (points) stay unscaled when drawn larger; the middle stretches
  // or tiles.
  const EdgeInsets& capInsets() const { return capInsets_; }
  ImageResizingMode resizingMode() const { return resizingMode_; }
  Ptr resizableImage(EdgeInsets capInsets, ImageResizingMode mode = ImageResizingMode::Stretch) const;

 private:
  Ptr self() const;
  std::shared_ptr<Image> copy() const;

  std::string name_;
  ImageRenderingMode renderingMode_;
  std::shared_ptr<const PixelBuffer> pixels_;
  double scale_ = 1;
  std::optional<Color> tintColor_;
  bool horizontallyFlipped_ = false;
  bool flipsForRightToLeft_ = false;
  EdgeInsets capInsets_;
  ImageResizingMode resizingMode_ = ImageResizingMode::Stretch;
};

}  // namespace platform::ui
