#include "base/util/file/path.h"

namespace file {

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  bool aSlash = a.back() == '/';
  bool bSlash = b.front() == '/';
  std::string out(a);
  if (aSlash && bSlash) {
    out.append(b.substr(1));
  } else if (aSlash || bSlash) {
    out.append(b);
  } else {
    out.push_back('/');
    out.append(b);
  }
  return out;
}

std::string EnsureTrailingSlash(std::string_view path) {
  std::string out(path);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  return out;
}

std::pair<std::string_view, std::string_view> SplitPathAtLastSlash(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), path};
  if (slash == 0) return {path.substr(0, 1), path.substr(1)};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

std::pair<std::string_view, std::string_view> SplitBasenameAtLastDot(std::string_view path) {
  std::string_view base = SplitPathAtLastSlash(path).second;
  size_t dot = base.rfind('.');
  if (dot == std::string_view::npos) return {base, std::string_view()};
  return {base.substr(0, dot), base.substr(dot + 1)};
}

std::string_view BasenameStem(std::string_view path) { return SplitBasenameAtLastDot(path).first; }

std::string_view BasenameExtension(std::string_view path) { return SplitBasenameAtLastDot(path).second; }

}  // namespace file
