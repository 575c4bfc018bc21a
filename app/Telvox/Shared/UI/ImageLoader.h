#pragma once

// Named images of the meeting screens. Screens declare small enumerations
// of their images that hold an asset name; the loader finds the image in the
// icon bundle ("SystemIcons.bundle" in the resources), then in the main
// bundle's resources, then in the program's own asset folder, and never
// answers none: a missing image is logged ("Missing image with name: ...")
// and comes back as an empty image.

#include <concepts>
#include <optional>
#include <source_location>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/TraitCollection.h"

namespace telvox {

// An image identifier: imageName() is the asset name, a path inside the
// icon set such as "system_icons_vq/close_24pt".
template <class T>
concept ImageNameHolding = requires(const T& image) {
  { image.imageName() } -> std::convertible_to<std::string>;
};

// The lookup behind ImageLoader, for any asset name. The icon bundle is
// resolved once per process, on first use.
platform::ui::Image::Ptr loadNamedImage(const std::string& assetName, const platform::ui::TraitCollection* traits,
                                        std::source_location caller = std::source_location::current());

template <ImageNameHolding Holder>
class ImageLoader {
 public:
  ImageLoader() = delete;

  static platform::ui::Image::Ptr image(const Holder& image,
                                        const std::optional<platform::ui::TraitCollection>& traits = std::nullopt,
                                        std::source_location caller = std::source_location::current()) {
    return loadNamedImage(std::string(image.imageName()), traits ? &*traits : nullptr, caller);
  }
  // The image recoloured: its shape filled with |tintColor|.
  static platform::ui::Image::Ptr image(const Holder& image, const platform::ui::Color& tintColor,
                                        std::source_location caller = std::source_location::current()) {
    return loadNamedImage(std::string(image.imageName()), nullptr, caller)->tinted(tintColor);
  }
  // The image as a template: drawn in the tint colour of its view.
  static platform::ui::Image::Ptr templateImage(
      const Holder& image, const std::optional<platform::ui::TraitCollection>& traits = std::nullopt,
      std::source_location caller = std::source_location::current()) {
    return loadNamedImage(std::string(image.imageName()), traits ? &*traits : nullptr, caller)
        ->withRenderingMode(platform::ui::ImageRenderingMode::AlwaysTemplate);
  }
};

}  // namespace telvox
