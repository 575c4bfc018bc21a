#include "uikit/branding/ZintraFontLoader.h"

#include <map>
#include <mutex>
#include <system_error>

#include "platform/bundle/MainBundle.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/text/FontLibrary.h"

namespace uikit::branding {
namespace {

// Outcome of registering each file under each name in this process.
struct Registrations {
  std::mutex mutex;
  std::map<std::string, bool> outcome;
};

Registrations& registrations() {
  static Registrations r;
  return r;
}

const FontDiskLoader* mainBundleLoader(const char* fontName, const char* fileName, const char* bundleDirectory) {
  // Made once per face; the pointer stays valid for the process.
  static std::mutex mutex;
  static std::map<std::string, std::optional<FontDiskLoader>> loaders;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = loaders.find(fontName);
  if (it == loaders.end()) {
    auto loader = FontDiskLoader::make(fontName, fileName, bundleDirectory,
                                       platform::bundle::MainBundle::main().resourcesDirectory());
    if (!loader) {
      platform::ui::warn(std::string("Fonts: no file ") + bundleDirectory + "/" + fileName +
                         " in the resources; \"" + fontName + "\" falls back to the system font");
    }
    it = loaders.emplace(fontName, std::move(loader)).first;
  }
  return it->second ? &*it->second : nullptr;
}

}  // namespace

std::optional<FontDiskLoader> FontDiskLoader::make(std::string fontName, std::string fileName,
                                                   std::string bundleDirectory,
                                                   const std::filesystem::path& baseDirectory) {
  std::filesystem::path file = baseDirectory / bundleDirectory / fileName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return FontDiskLoader(std::move(fontName), std::move(file));
}

bool FontDiskLoader::load() const {
  Registrations& r = registrations();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto [it, first] = r.outcome.emplace(file_.string() + '\n' + fontName_, false);
  if (first) it->second = platform::ui::text::registerFontFile(file_.string(), fontName_);
  return it->second;
}

std::optional<platform::ui::Font> FontDiskLoader::fontOfSize(double size) const {
  if (!load()) return std::nullopt;
  return platform::ui::Font::named(fontName_, size);
}

platform::ui::Font fontOfSizeOrSystem(const FontDiskLoader* loader, double size) {
  if (loader) {
    if (auto font = loader->fontOfSize(size)) return *font;
  }
  return platform::ui::Font::systemFont(size);
}

const FontDiskLoader* ZintraSansRegular::fontLoader() {
  return mainBundleLoader("ZintraSans-Regular", "ZintraSans-Regular.nohints.ttf", "ZintraSansRegular.bundle");
}
const FontDiskLoader* ZintraSansMedium::fontLoader() {
  return mainBundleLoader("ZintraSans-Medium", "ZintraSans-Medium.nohints.ttf", "ZintraSansMedium.bundle");
}
const FontDiskLoader* ZintraSansBold::fontLoader() {
  return mainBundleLoader("ZintraSans-Bold", "ZintraSans-Bold.nohints.ttf", "ZintraSansBold.bundle");
}
const FontDiskLoader* ZintraSansDisplayRegular::fontLoader() {
  return mainBundleLoader("ZintraSansDisplay-Regular", "ZintraSansDisplay-Regular.nohints.ttf",
                          "ZintraSansDisplayRegular.bundle");
}

}  // namespace uikit::branding
