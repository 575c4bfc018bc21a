#include "app/Application/QEMScreenOptions.h"

#include <array>
#include <cmath>
#include <memory>
#include <string_view>

#include "platform/ui/Image.h"
#include "platform/ui/LayoutTypes.h"
#include "platform/ui/Screen.h"
#include "platform/ui/render/SnapshotWriter.h"
#include "qem/Services/BuildConfiguration/QEMBuildSettings.h"

namespace {

constexpr std::string_view kSnapshotDirPrefix = "--snapshot-dir=";
constexpr std::string_view kScreenPrefix = "--screen=";
constexpr std::string_view kTextSizePrefix = "--text-size=";
constexpr std::array<std::string_view, 12> kTextSizes = {"XS",   "S",   "M",   "L",   "XL",  "XXL",
                                                          "XXXL", "AX1", "AX2", "AX3", "AX4", "AX5"};

std::optional<int> smallNumber(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// WxH@S with whole points, a scale of 1 to 4, and at most 16384 pixels a side.
bool parseScreenSize(std::string_view text, QEMScreenOptions& options) {
  const size_t x = text.find('x'), at = text.find('@');
  if (x == std::string_view::npos || at == std::string_view::npos || at < x) return false;
  const auto w = smallNumber(text.substr(0, x));
  const auto h = smallNumber(text.substr(x + 1, at - x - 1));
  const auto s = smallNumber(text.substr(at + 1));
  if (!w || !h || !s || *w < 1 || *h < 1 || *s < 1 || *s > 4) return false;
  if (*w * *s > platform::ui::Image::kMaxSurfaceSide || *h * *s > platform::ui::Image::kMaxSurfaceSide) return false;
  options.width = *w;
  options.height = *h;
  options.scale = *s;
  options.pad = false;
  return true;
}

}  // namespace

bool QEMParseScreenOption(const std::string& arg, QEMScreenOptions& options, std::optional<std::string>& error) {
  const std::string_view view(arg);
  if (view.starts_with(kSnapshotDirPrefix)) {
    const auto dir = view.substr(kSnapshotDirPrefix.size());
    if (dir.empty()) {
      error = "no folder in '" + arg + "'";
    } else {
      options.snapshotDirectory = std::filesystem::path(dir);
    }
    return true;
  }
  if (view.starts_with(kScreenPrefix)) {
    const auto screen = view.substr(kScreenPrefix.size());
    if (screen == "phone") {
      options.pad = false;
      options.width = options.height = options.scale = 0;
    } else if (screen == "pad") {
      options.pad = true;
      options.width = options.height = options.scale = 0;
    } else if (!parseScreenSize(screen, options)) {
      error = "SCREEN must be phone, pad or WxH@S (scale 1-4, at most 16384 pixels a side) in '" + arg + "'";
    }
    return true;
  }
  if (view.starts_with(kTextSizePrefix)) {
    const auto size = view.substr(kTextSizePrefix.size());
    for (auto known : kTextSizes) {
      if (size == known) {
        options.textSize = std::string(size);
        return true;
      }
    }
    error = "unknown text size in '" + arg + "'";
    return true;
  }
  if (arg == "--dark") {
    options.dark = true;
    return true;
  }
  if (arg == "--rtl") {
    options.rightToLeft = true;
    return true;
  }
  return false;
}

std::optional<std::string> QEMSetUpScreen(const QEMScreenOptions& options) {
  using namespace platform::ui;
  Image::setResourceDirectories(QEMBundleInfo::current().resourcesDirectory, std::nullopt);
  auto& screen = Screen::main();
  TraitCollection traits;
  if (options.pad) {
    screen.setBounds(Rect::make(0, 0, 1024, 1366));
    traits.userInterfaceIdiom = UserInterfaceIdiom::Pad;
    traits.horizontalSizeClass = UserInterfaceSizeClass::Regular;
    traits.verticalSizeClass = UserInterfaceSizeClass::Regular;
    traits.displayScale = 2;
  } else if (options.width > 0 && options.height > 0) {
    screen.setBounds(Rect::make(0, 0, options.width, options.height));
    traits.displayScale = options.scale;
    // Wide screens get the regular width class, as pads in landscape do.
    traits.horizontalSizeClass =
        options.width >= 768 ? UserInterfaceSizeClass::Regular : UserInterfaceSizeClass::Compact;
    traits.verticalSizeClass =
        options.height >= 768 ? UserInterfaceSizeClass::Regular : UserInterfaceSizeClass::Compact;
  }
  if (options.dark) traits.userInterfaceStyle = UserInterfaceStyle::Dark;
  if (options.textSize) traits.preferredContentSizeCategory = *options.textSize;
  screen.setTraitCollection(traits);
  if (options.rightToLeft) setApplicationLayoutDirection(UserInterfaceLayoutDirection::RightToLeft);

  if (!options.snapshotDirectory) return std::nullopt;
  if (auto problem = render::SnapshotWriter::prepareDirectory(*options.snapshotDirectory)) return problem;
  // Lives as long as the program.
  static std::shared_ptr<render::SnapshotWriter> writer;
  writer = render::SnapshotWriter::create(*options.snapshotDirectory);
  writer->start();
  // What is on screen already (nothing, or a window made before) counts as
  // the first change.
  writer->screenChanged();
  return std::nullopt;
}
