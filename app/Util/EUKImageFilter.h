#pragma once

// A transformation of images: one image in, one image out.

#include <memory>

namespace platform::ui {
class Image;
}

class EUKImageFilter {
 public:
  virtual ~EUKImageFilter() = default;
  virtual std::shared_ptr<const platform::ui::Image> filterImage(std::shared_ptr<const platform::ui::Image> image) = 0;
};
