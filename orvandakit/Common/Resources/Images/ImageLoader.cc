#include "orvandakit/Common/Resources/Images/ImageLoader.h"

#include <cmath>
#include <system_error>
#include <vector>

#include "platform/ui/Screen.h"

namespace {

using platform::ui::Image;

// Asset names come from our own table, but a name is still kept inside the
// catalogue: no absolute path and no component that climbs out of it.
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

// The screen's scale first, then the other scales, then the plain file.
Image::Ptr loadBest(const std::filesystem::path& folder, const std::string& name) {
  if (!isRelativeAssetName(name)) return nullptr;
  const int screenScale = static_cast<int>(std::lround(platform::ui::Screen::main().scale()));
  std::vector<int> scales{screenScale};
  for (int s : {3, 2}) {
    if (s != screenScale) scales.push_back(s);
  }
  if (screenScale != 1) scales.push_back(1);
  for (int s : scales) {
    const auto file = folder / (s == 1 ? name + ".png" : name + "@" + std::to_string(s) + "x.png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    // A malformed file is reported by the decoder and counts as missing.
    if (auto image = Image::fromPngFile(file, s)) return Image::fromPixels(*image->pixels(), image->scale(), name);
  }
  return nullptr;
}

}  // namespace

std::filesystem::path ImageLoader::catalogueDirectory() { return Image::assetDirectory() / "OrvandaKit"; }

std::filesystem::path ImageLoader::systemSymbolDirectory() { return Image::assetDirectory() / "SystemSymbols"; }

Image::Ptr ImageLoader::image(const std::string& name) { return loadBest(catalogueDirectory(), name); }

Image::Ptr ImageLoader::systemSymbol(const std::string& name) { return loadBest(systemSymbolDirectory(), name); }
