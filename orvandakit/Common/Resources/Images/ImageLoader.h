#pragma once

// Resolves the client's own asset names ("system_icons_vq/close_24pt") in its
// asset catalogue: the folder "OrvandaKit" of the asset folder
// (platform::ui::Image::assetDirectory()), one PNG per asset, with optional
// @2x/@3x variants. System symbols ("chevron.forward") come from the folder
// "SystemSymbols" beside it.

#include <filesystem>
#include <string>

#include "platform/ui/Image.h"

class ImageLoader {
 public:
  ImageLoader() = delete;

  // The asset's image, or none when the catalogue has no such asset or its
  // file cannot be decoded. Names are relative paths inside the catalogue:
  // absolute paths, empty or "." / ".." components give none.
  static platform::ui::Image::Ptr image(const std::string& name);
  // A system symbol's image, or none when the symbol is missing.
  static platform::ui::Image::Ptr systemSymbol(const std::string& name);

  static std::filesystem::path catalogueDirectory();
  static std::filesystem::path systemSymbolDirectory();
};
