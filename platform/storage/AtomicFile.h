#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::storage {

// Replaces |file| with |contents| so that readers see either the old or the
// new file, never a part: the bytes go to a temporary file in the same
// directory, which is synced, given |mode| and renamed over |file|; then the
// directory is synced so the rename survives a crash. The temporary file is
// removed on failure. Returns the first error, or an empty error_code.
std::error_code writeFileAtomically(const std::filesystem::path& file, std::string_view contents,
                                    mode_t mode = 0644);

// Reads a whole regular file. Files larger than |maxBytes| are refused with
// std::errc::file_too_large so a damaged or hostile file cannot exhaust
// memory.
std::error_code readFile(const std::filesystem::path& file, std::string& contents,
                         std::size_t maxBytes = 256u << 20);

// Convenience form of readFile: empty on any error.
std::optional<std::string> readFile(const std::filesystem::path& file,
                                    std::size_t maxBytes = 256u << 20);

// fsyncs a directory so that entries created, renamed or removed in it are
// durable.
std::error_code syncDirectory(const std::filesystem::path& dir);

// Marks a file or directory as not to be backed up (the freedesktop
// "user.xdg.robots.backup" attribute). File systems without user attributes
// have nothing to mark and count as success.
std::error_code setExcludedFromBackup(const std::filesystem::path& path);

}  // namespace platform::storage
