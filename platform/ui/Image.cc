#include "platform/ui/Image.h"

namespace platform::ui {

Image::Ptr Image::named(const std::string& name) {
  if (name.empty()) return nullptr;
  return std::make_shared<const Image>(name);
}

Image::Ptr Image::withRenderingMode(ImageRenderingMode mode) const { return std::make_shared<const Image>(name_, mode); }

}  // namespace platform::ui
