#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Image.h"

namespace platform::ui::render {

// Writes |bytes| to a temporary file beside |path| and renames it over
// |path|, so readers see the old file or the whole new one. Returns an error
// message on failure (the temporary file is removed).
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The image as a PNG file, written atomically.
std::optional<std::string> writePngAtomically(const std::filesystem::path& path, const Image& image);

}  // namespace platform::ui::render
