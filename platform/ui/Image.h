#pragma once

#include <memory>
#include <string>

namespace platform::ui {

enum class ImageRenderingMode : int { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };

// An image known by its asset name. There are no pixels: screens compare and
// show names.
class Image {
 public:
  using Ptr = std::shared_ptr<const Image>;

  // The image of an asset name. There is no catalogue to miss in, so every
  // non-empty name resolves; an empty name gives null.
  static Ptr named(const std::string& name);

  const std::string& name() const { return name_; }
  ImageRenderingMode renderingMode() const { return renderingMode_; }
  Ptr withRenderingMode(ImageRenderingMode mode) const;

  explicit Image(std::string name, ImageRenderingMode mode = ImageRenderingMode::Automatic)
      : name_(std::move(name)), renderingMode_(mode) {}

 private:
  std::string name_;
  ImageRenderingMode renderingMode_;
};

}  // namespace platform::ui
