#pragma once

// The image the user-disabled screen shows, by asset name. The shared image
// loader takes any ImageNameHolding.

#include <string>

// Anything that names an image for the image loader.
class ImageNameHolding {
 public:
  virtual ~ImageNameHolding() = default;
  virtual std::string imageName() const = 0;
};

class ImageResource final : public ImageNameHolding {
 public:
  ImageResource() = default;

  std::string imageName() const override { return imageName_; }
  void setImageName(std::string name) { imageName_ = std::move(name); }

 private:
  std::string imageName_ = "Logo";
};
