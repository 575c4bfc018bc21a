#include "app/Telvox/Shared/UI/ImageLoader.h"

#include <filesystem>
#include <system_error>

#include "app/Telvox/Common/Logger.h"
#include "platform/bundle/MainBundle.h"

namespace telvox {
namespace {

namespace fs = std::filesystem;
using platform::ui::Image;

const std::optional<fs::path>& iconBundle() {
  static const std::optional<fs::path> bundle = []() -> std::optional<fs::path> {
    fs::path dir = platform::bundle::MainBundle::main().resourcesDirectory() / "SystemIcons.bundle";
    std::error_code error;
    if (!fs::is_directory(dir, error)) return std::nullopt;
    return dir;
  }();
  return bundle;
}

}  // namespace

Image::Ptr loadNamedImage(const std::string& assetName, const platform::ui::TraitCollection* traits,
                          std::source_location caller) {
  const double scale = traits && traits->displayScale > 0 ? traits->displayScale : 0;  // 0: the main screen's
  const fs::path mainResources = platform::bundle::MainBundle::main().resourcesDirectory();
  // Without an icon bundle the first lookup is the main bundle's. Names
  // that would leave a folder find nothing.
  const fs::path sources[] = {iconBundle().value_or(mainResources), mainResources, Image::assetDirectory()};
  for (const fs::path& folder : sources) {
    if (auto image = Image::fromAssetFolder(folder, assetName, scale)) return image;
  }
  Logger::error([&] { return "Missing image with name: " + assetName; }, caller);
  return std::make_shared<const Image>(std::string());
}

}  // namespace telvox
