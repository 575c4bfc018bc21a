#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::storage {

// Where this program keeps its files. Every function reads the environment
// on each call, so a test can point the whole layer at a temporary directory
// by setting ORVANDA_HOME.
//
// data root:        $ORVANDA_HOME, else $XDG_DATA_HOME/orvanda, else
//                   ~/.local/share/orvanda (relative XDG values are ignored)
// app-group folder: <data root>/group/<group id>
// user caches:      <data root>/caches when ORVANDA_HOME is set, else
//                   $XDG_CACHE_HOME/orvanda, else ~/.cache/orvanda
std::filesystem::path dataRoot();
std::filesystem::path userCachesDirectory();

// The user's documents directory: <data root>/Documents while ORVANDA_HOME
// is set (tests), else $XDG_DOCUMENTS_DIR when absolute, else ~/Documents.
// Not created here.
std::filesystem::path documentsDirectory();

// The container shared by the programs of one app group, created (0700) on
// first use. Empty for an identifier that is not a plain file name or when
// the directory cannot be created.
std::optional<std::filesystem::path> appGroupContainer(std::string_view groupId);

// A single path component that stays inside its directory: not empty, not
// "." or "..", no '/' and no NUL.
bool isPlainFileName(std::string_view name);

// Creates |dir| and its parents with mode 0700 for the new ones. True when
// the directory exists afterwards.
bool createPrivateDirectories(const std::filesystem::path& dir);

}  // namespace platform::storage
