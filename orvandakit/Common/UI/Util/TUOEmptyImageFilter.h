#pragma once

// The filter that leaves every image as it is: the very object it was given
// comes back (no copy), and no image gives no image.

#include "app/Util/EUKImageFilter.h"

class TUOEmptyImageFilter final : public EUKImageFilter {
 public:
  std::shared_ptr<const platform::ui::Image> filterImage(std::shared_ptr<const platform::ui::Image> image) override {
    return image;
  }
};
