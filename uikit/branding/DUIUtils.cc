#include "uikit/branding/DUIUtils.h"

#include <cstdint>
#include <string>

#include "platform/storage/Base64.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/LayoutTypes.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using platform::ui::Image;
using platform::ui::ImageRenderingMode;
using platform::ui::Size;

namespace {

bool isBase64Character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The base64 alphabet's characters of |text|, padded again, decoded; none
// when what is left cannot be base64.
std::optional<std::vector<uint8_t>> decodeIgnoringOtherCharacters(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (isBase64Character(c)) kept.push_back(c);
  }
  if (kept.empty() || kept.size() % 4 == 1) return std::nullopt;
  while (kept.size() % 4 != 0) kept.push_back('=');
  return platform::storage::base64Decode(kept);
}

uint32_t bigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// Width and height of a PNG's header, read before anything is decoded.
std::optional<std::pair<uint32_t, uint32_t>> pngDimensions(const std::vector<uint8_t>& bytes) {
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 24) return std::nullopt;
  for (size_t i = 0; i < sizeof kSignature; ++i) {
    if (bytes[i] != kSignature[i]) return std::nullopt;
  }
  if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') return std::nullopt;
  return std::make_pair(bigEndian32(bytes, 16), bigEndian32(bytes, 20));
}

Image::Ptr blankIcon() {
  const Size side{DUIUtils::kIconSide, DUIUtils::kIconSide};
  Image::Ptr blank = platform::ui::ImageRenderer(side).image([](platform::ui::GraphicsContext&) {});
  if (!blank) blank = Image::filled(platform::ui::Color::clear(), side);
  return blank->withRenderingMode(ImageRenderingMode::AlwaysTemplate);
}

// Length in bytes of a whitespace character (not a line break) at the start
// of |s|, or 0: space, tab and the Unicode space separators.
size_t whitespaceLength(std::string_view s) {
  if (s.empty()) return 0;
  if (s[0] == ' ' || s[0] == '\t') return 1;
  static constexpr std::string_view kWide[] = {
      "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
      "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
      "\xE2\x80\x8A", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
  };
  for (std::string_view w : kWide) {
    if (s.substr(0, w.size()) == w) return w.size();
  }
  return 0;
}

}  // namespace

Image::Ptr DUIUtils::imageWithBase64(std::optional<std::string_view> base64) {
  if (!base64) return blankIcon();
  if (base64->size() > kMaxBase64Length) {
    platform::ui::warn("Dynamic UI image refused: " + std::to_string(base64->size()) + " characters of base64");
    return blankIcon();
  }
  std::optional<std::vector<uint8_t>> bytes = decodeIgnoringOtherCharacters(*base64);
  if (!bytes) {
    platform::ui::warn("Dynamic UI image refused: not base64");
    return blankIcon();
  }
  auto dimensions = pngDimensions(*bytes);
  if (!dimensions) {
    platform::ui::warn("Dynamic UI image refused: not a PNG");
    return blankIcon();
  }
  if (dimensions->first == 0 || dimensions->second == 0 || dimensions->first > static_cast<uint32_t>(kMaxImageSide) ||
      dimensions->second > static_cast<uint32_t>(kMaxImageSide)) {
    platform::ui::warn("Dynamic UI image refused: " + std::to_string(dimensions->first) + "x" +
                       std::to_string(dimensions->second) + " pixels");
    return blankIcon();
  }
  std::string error;
  Image::Ptr image =
      Image::fromPngData(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), 1, &error);
  if (!image) {
    platform::ui::warn("Dynamic UI image refused: " + error);
    return blankIcon();
  }
  Image::Ptr icon = imageWithImage(image, {kIconSide, kIconSide});
  if (!icon) return blankIcon();
  return icon->withRenderingMode(ImageRenderingMode::AlwaysTemplate);
}

bool DUIUtils::isValidColorWithHexString(std::optional<std::string_view> hex) {
  if (!hex || hex->size() != 7 || (*hex)[0] != '#') return false;
  for (char c : hex->substr(1)) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

bool DUIUtils::isRTL() {
  return platform::ui::applicationLayoutDirection() == platform::ui::UserInterfaceLayoutDirection::RightToLeft;
}

Size DUIUtils::appSizeWithView(const platform::ui::View* view) {
  if (!view) return {};
  std::shared_ptr<platform::ui::Window> window = view->window();
  if (!window) return {};
  return window->frame().size;
}

bool DUIUtils::isNavigateToActionURLWithURLString(std::optional<std::string_view> url) {
  return url && url->find("navigateToAction") != std::string_view::npos;
}

bool DUIUtils::isEmptyStringAfterTrimmingSpacesWithText(std::optional<std::string_view> text) {
  if (!text) return true;
  std::string_view rest = *text;
  while (size_t n = whitespaceLength(rest)) rest.remove_prefix(n);
  return rest.empty();
}

Image::Ptr DUIUtils::imageWithImage(const Image::Ptr& image, Size size) {
  return platform::ui::ImageRenderer(size, 0, false).image([&](platform::ui::GraphicsContext& context) {
    if (image) context.drawImage(*image, {{0, 0}, size});
  });
}
