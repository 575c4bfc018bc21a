#pragma once

// The brand sans faces. Each face owns one font file shipped in the
// program's resources (<Resources>/<bundle directory>/<file name>),
// registers it with the text engine on first use and hands out fonts of any
// size; when the file is missing or unusable the face answers with the
// system font of the same size.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/Font.h"

namespace uikit::branding {

// One font file: made from the font name, the file name, the bundle
// directory and the base directory; absent when the file is not there.
class FontDiskLoader {
 public:
  static std::optional<FontDiskLoader> make(std::string fontName, std::string fileName, std::string bundleDirectory,
                                            const std::filesystem::path& baseDirectory);

  const std::string& fontName() const { return fontName_; }
  const std::filesystem::path& file() const { return file_; }

  // Registers the file for this process: at most once per file (a file
  // already registered counts as success), and a file that failed is not
  // tried again. True when the font name can be used.
  bool load() const;
  // load(), then the font of the font name at |size|; none when the file
  // could not be registered.
  std::optional<platform::ui::Font> fontOfSize(double size) const;

 private:
  FontDiskLoader(std::string fontName, std::filesystem::path file)
      : fontName_(std::move(fontName)), file_(std::move(file)) {}

  std::string fontName_;
  std::filesystem::path file_;
};

// The font of |loader| at |size|, or the system font of that size when the
// loader is absent or gives no font.
platform::ui::Font fontOfSizeOrSystem(const FontDiskLoader* loader, double size);

// Base of the faces; each face provides fontLoader(), made once per process
// from the main bundle's resources directory.
template <class Face>
struct ZintraFontLoader {
  static platform::ui::Font fontOfSize(double size) { return fontOfSizeOrSystem(Face::fontLoader(), size); }
  // fontOfSize(size) scaled by the metrics of |style|, so it follows the
  // user's text size the way the system style does.
  static platform::ui::Font scaledFontWithDefaultSize(double size, platform::ui::TextStyle style) {
    return platform::ui::FontMetrics::forTextStyle(style).scaledFont(fontOfSize(size));
  }
};

struct ZintraSansRegular : ZintraFontLoader<ZintraSansRegular> {
  static const FontDiskLoader* fontLoader();
};
struct ZintraSansMedium : ZintraFontLoader<ZintraSansMedium> {
  static const FontDiskLoader* fontLoader();
};
struct ZintraSansBold : ZintraFontLoader<ZintraSansBold> {
  static const FontDiskLoader* fontLoader();
};
struct ZintraSansDisplayRegular : ZintraFontLoader<ZintraSansDisplayRegular> {
  static const FontDiskLoader* fontLoader();
};

}  // namespace uikit::branding
