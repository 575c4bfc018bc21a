#pragma once

// The prompt that asks for camera and microphone permission.

#include <optional>
#include <string>
#include <string_view>

namespace orvandakit::strings {

struct PermissionPrompt {
  std::string title;
  std::string message;
};

// One title and message for what is missing: both permissions, only the
// camera's or only the microphone's; nothing when neither is missing.
// |productName| is the product name of the app configuration.
std::optional<PermissionPrompt> permissionPrompt(bool cameraMissing, bool microphoneMissing,
                                                 std::string_view productName);

}  // namespace orvandakit::strings
