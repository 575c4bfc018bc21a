// Where named images come from: the main bundle's resource bundles and our
// own asset folder.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace platform::ui {
namespace {

struct Directories {
  std::optional<std::filesystem::path> bundleResources;
  std::optional<std::filesystem::path> assets;
};

Directories& directories() {
  static Directories d;
  return d;
}

std::filesystem::path programDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

// A name is a file name inside the folder, never a path out of it.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// A relative path that stays inside its folder: no absolute path and no
// component that climbs out.
bool isRelativeAssetName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

void Image::setResourceDirectories(std::optional<std::filesystem::path> bundleResources,
                                   std::optional<std::filesystem::path> assets) {
  directories() = {std::move(bundleResources), std::move(assets)};
}

std::filesystem::path Image::assetDirectory() {
  if (directories().assets) return *directories().assets;
  if (const char* env = std::getenv("ORVANDA_RESOURCES"); env && *env) return env;
  return programDirectory() / "Assets";
}

Image::Ptr Image::fromAssetFolder(const std::filesystem::path& folder, const std::string& name, double displayScale) {
  if (!isRelativeAssetName(name)) return nullptr;
  const double scale = displayScale > 0 ? displayScale : Screen::main().scale();
  const int wanted = std::max(1, static_cast<int>(std::lround(scale)));
  std::vector<int> scales{wanted};
  for (int s : {3, 2, 1}) {
    if (s != wanted) scales.push_back(s);
  }
  for (int s : scales) {
    const auto file = folder / (s == 1 ? name + ".png" : name + "@" + std::to_string(s) + "x.png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    auto image = Image::fromPngFile(file, s);
    if (!image) continue;  // already reported
    // Keep the asked-for name, not the file's (which carries the scale).
    return Image::fromPixels(*image->pixels(), image->scale(), name);
  }
  return nullptr;
}

Image::Ptr Image::named(const std::string& name, const std::optional<std::string>& bundle) {
  if (name.empty()) return nullptr;
  if (bundle) {
    if (!isPlainName(name) || !isPlainName(*bundle) || !directories().bundleResources) return nullptr;
    return fromAssetFolder(*directories().bundleResources / (*bundle + ".bundle"), name);
  }
  if (isPlainName(name)) {
    if (auto image = fromAssetFolder(assetDirectory(), name)) return image;
  }
  return std::make_shared<const Image>(name);
}

}  // namespace platform::ui
