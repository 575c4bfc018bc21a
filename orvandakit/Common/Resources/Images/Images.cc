#include "orvandakit/Common/Resources/Images/Images.h"

#include <mutex>

#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/Common/Resources/Images/ImageLoader.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/Common/UI/Util/ImageUtil.h"

namespace {

using platform::ui::Color;
using platform::ui::ImageRenderingMode;

struct SchemeSlot {
  std::mutex mutex;
  std::shared_ptr<const ColorScheme> scheme;
};

SchemeSlot& schemeSlot() {
  static SchemeSlot slot;
  return slot;
}

Color shadowColor() {
  std::shared_ptr<const ColorScheme> scheme;
  {
    std::lock_guard lock(schemeSlot().mutex);
    scheme = schemeSlot().scheme;
  }
  if (scheme) {
    if (auto color = scheme->shadow()) return *color;
  }
  return Color(0, 0, 0, 0.3);
}

// The asset, or the placeholder when it is missing. Each entry loads once,
// so a missing asset is logged once.
Images::Ptr load(const std::string& asset) {
  if (auto image = ImageLoader::image(asset)) return image;
  orvandakit::Log::error([&] {
    return LogMessage{"Images: missing asset ", LogValue(asset, DataClassification::noUserData)};
  });
  return Images::placeholder();
}

Images::Ptr whiteWithShadow(const Images::Ptr& image) {
  return ImageWithShadow(ImageTinted(image, Color::white()), shadowColor());
}

}  // namespace

const Images::Ptr& Images::placeholder() {
  static const Ptr image = std::make_shared<const platform::ui::Image>(std::string());
  return image;
}

void Images::setColorScheme(std::shared_ptr<const ColorScheme> scheme) {
  std::lock_guard lock(schemeSlot().mutex);
  schemeSlot().scheme = std::move(scheme);
}

Images::Ptr Images::make(const std::string& asset, Treatment treatment) {
  const Ptr image = load(asset);
  switch (treatment) {
    case Treatment::Template:
      return image->withRenderingMode(ImageRenderingMode::AlwaysTemplate);
    case Treatment::AsDrawn:
      return image;
    case Treatment::NeverTinted:
      return image->withRenderingMode(ImageRenderingMode::AlwaysOriginal);
    case Treatment::TemplateMirrored:
      return image->withRenderingMode(ImageRenderingMode::AlwaysTemplate)
          ->imageFlippedForRightToLeftLayoutDirection();
    case Treatment::MirroredTemplate:
      return image->imageFlippedForRightToLeftLayoutDirection()->withRenderingMode(
          ImageRenderingMode::AlwaysTemplate);
    case Treatment::WhiteWithShadow:
      return whiteWithShadow(image);
    case Treatment::WhiteWithShadowMirrored:
      return whiteWithShadow(image)->imageFlippedForRightToLeftLayoutDirection();
  }
  return image;
}

// Function-local statics give each entry its own once-only, thread-safe
// initialisation.
#define ORV_IMAGE_ENTRY(entry, asset, treatment)                  \
  const Images::Ptr& Images::entry() {                            \
    static const Ptr image = make(asset, Treatment::treatment);   \
    return image;                                                 \
  }
#include "orvandakit/Common/Resources/Images/ImageEntries.inc"
#undef ORV_IMAGE_ENTRY

const Images::Ptr& Images::chevronForward() {
  static const Ptr image = ImageLoader::systemSymbol("chevron.forward");
  return image;
}

const Images::Ptr& Images::pipExit() {
  static const Ptr image = [] {
    if (auto symbol = ImageLoader::systemSymbol("pip.exit")) return symbol;
    return make("system_icons_vq/fullscreen_24pt", Treatment::AsDrawn);
  }();
  return image;
}
