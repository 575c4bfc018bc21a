#pragma once

// Pure path-string functions: no file-system access; the slash is the only
// separator. Split results view into the argument.

#include <string>
#include <string_view>
#include <utility>

namespace file {

// a/b; exactly one slash is dropped when a ends and b starts with one
// ("a/" + "//b" gives "a//b"); an empty side gives the other.
std::string JoinPath(std::string_view a, std::string_view b);

// |path| with a slash at the end, unless it is empty or already has one.
std::string EnsureTrailingSlash(std::string_view path);

// (directory, base) at the last slash: ("", p) without a slash; ("/", rest)
// when the only slash leads.
std::pair<std::string_view, std::string_view> SplitPathAtLastSlash(std::string_view path);

// The base name split at its last dot: (base, "") without a dot.
std::pair<std::string_view, std::string_view> SplitBasenameAtLastDot(std::string_view path);

std::string_view BasenameStem(std::string_view path);
std::string_view BasenameExtension(std::string_view path);

}  // namespace file
