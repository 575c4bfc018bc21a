#include "orvandakit/Common/Resources/Images/ImageLoader.h"

using platform::ui::Image;

std::filesystem::path ImageLoader::catalogueDirectory() { return Image::assetDirectory() / "OrvandaKit"; }

std::filesystem::path ImageLoader::systemSymbolDirectory() { return Image::assetDirectory() / "SystemSymbols"; }

Image::Ptr ImageLoader::image(const std::string& name) { return Image::fromAssetFolder(catalogueDirectory(), name); }

Image::Ptr ImageLoader::systemSymbol(const std::string& name) {
  return Image::fromAssetFolder(systemSymbolDirectory(), name);
}
