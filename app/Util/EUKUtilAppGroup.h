#pragma once

#include <filesystem>
#include <optional>

#include "platform/storage/UserDefaults.h"

// The two app-group conveniences this folder needs from the settings layer,
// kept here (and namespaced, so the settings layer's own versions cannot
// clash) until that layer provides them: the container and the user
// defaults of the app group shared by the maker's apps.
namespace euk_util {

inline constexpr char kSharedAppGroupName[] = "group.com.zintra.common";

// The shared container, or empty when it is unavailable.
std::optional<std::filesystem::path> sharedAppGroupContainer();
// The user defaults suite of the shared app group; nullptr when it cannot be
// made.
platform::storage::UserDefaults::Ptr commonDefaults();

}  // namespace euk_util
