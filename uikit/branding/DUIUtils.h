#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace platform::ui {
class View;
}

// Small helpers of the server-described (dynamic) UI.
class DUIUtils {
 public:
  // Limits on images the server sends as base64 text: longer text, or a PNG
  // larger than this on a side, is refused before decoding.
  static constexpr size_t kMaxBase64Length = 1u << 20;
  static constexpr int kMaxImageSide = 1024;
  // The size icons are drawn at.
  static constexpr double kIconSide = 24;

  // The PNG in |base64| (characters outside the base64 alphabet are skipped)
  // redrawn at 24 x 24 points as a template image. Text that is not an image,
  // or is over the limits, gives a blank, transparent 24 x 24 template image
  // and a warning.
  static platform::ui::Image::Ptr imageWithBase64(std::optional<std::string_view> base64);
  // "#" and six upper-case hexadecimal digits, nothing else.
  static bool isValidColorWithHexString(std::optional<std::string_view> hex);
  // Whether the app lays out right to left.
  static bool isRTL();
  // The frame size of the window |view| is in; zero outside a window.
  static platform::ui::Size appSizeWithView(const platform::ui::View* view);
  static bool isNavigateToActionURLWithURLString(std::optional<std::string_view> url);
  // True when nothing but spaces and tabs (line breaks count as text) is in
  // |text|, and for no text.
  static bool isEmptyStringAfterTrimmingSpacesWithText(std::optional<std::string_view> text);
  // |image| drawn stretched into a new transparent bitmap of |size| points at
  // the main screen's scale.
  static platform::ui::Image::Ptr imageWithImage(const platform::ui::Image::Ptr& image, platform::ui::Size size);
};
