#include "qem/Libraries/FileKit/JEOURLPorlaKit.h"

#include <vector>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogMetadata.h"
#include "qem/Libraries/FileKit/JEOLogMetadata.h"
#include "qem/Libraries/FileKit/QEMURLComponents.h"

using platform::app::URL;
using qem_filekit_deps::OIVImageUrl;
using qem_filekit_deps::OIVImageUrlOptions;

namespace {

constexpr const char* kResourceKeyName = "resourcekey";
constexpr const char* kFolderResourceKeyName = "folderresourcekey";
constexpr const char* kSharingActionName = "sharingaction";
constexpr const char* kLinkSettingsAction = "advanced_link_settings";
constexpr const char* kOwnershipTransferAction = "ownershiptransfer";
constexpr const char* kCollaboratorAccountName = "ca";
constexpr const char* kApprovalName = "approval";
constexpr const char* kApprovalListPart = "approvals";

std::vector<QEMURLQueryItem> queryItemsOf(const URL& url) {
  auto components = QEMURLComponents::parse(url.absoluteString);
  if (!components) return {};
  return components->queryItems().value_or(std::vector<QEMURLQueryItem>{});
}

std::optional<std::string> firstValueNamedIgnoringCase(const URL& url, std::string_view name) {
  for (const auto& item : queryItemsOf(url)) {
    if (QEMEqualsIgnoringCase(item.name, name)) return item.value;
  }
  return std::nullopt;
}

std::optional<URL> appendingItem(const URL& url, const char* name, const std::optional<std::string>& value) {
  if (!value) return url;
  auto components = QEMURLComponents::parse(url.absoluteString);
  if (components) {
    auto items = components->queryItems().value_or(std::vector<QEMURLQueryItem>{});
    items.push_back({name, *value});
    components->setQueryItems(items);
    std::string rebuilt = components->string();
    if (QEMURLComponents::parse(rebuilt)) return URL{rebuilt};
  }
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, JEOLogMetadata(), "Expected valid URL.");
  return std::nullopt;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

std::optional<std::string> fragmentOf(const URL& url) {
  auto components = QEMURLComponents::parse(url.absoluteString);
  if (!components) return std::nullopt;
  return components->percentEncodedFragment();
}

}  // namespace

std::shared_ptr<EUKLogMetadata> JEOLogMetadata() {
  static const std::shared_ptr<EUKLogMetadata> metadata =
      EUKLogMetadata::withProperties({{EUKLogMetadataComponentKey, std::string(kJEOLogComponent)}});
  return metadata;
}

std::optional<std::string> jeo_extractResourceKey(const URL& url) {
  return firstValueNamedIgnoringCase(url, kResourceKeyName);
}

std::optional<std::string> jeo_extractFolderResourceKey(const URL& url) {
  return firstValueNamedIgnoringCase(url, kFolderResourceKeyName);
}

std::optional<URL> jeo_URLAppendingResourceKey(const URL& url, const std::optional<std::string>& key) {
  return appendingItem(url, kResourceKeyName, key);
}

std::optional<URL> jeo_URLAppendingFolderResourceKey(const URL& url, const std::optional<std::string>& key) {
  return appendingItem(url, kFolderResourceKeyName, key);
}

bool jeo_containsQueryParam(const URL& url, std::string_view name, std::string_view value) {
  for (const auto& item : queryItemsOf(url)) {
    if (QEMLowercased(item.name) == name && item.value && QEMLowercased(*item.value) == value) return true;
  }
  return false;
}

bool jeo_hasLinkSettingsAction(const URL& url) {
  return jeo_containsQueryParam(url, kSharingActionName, kLinkSettingsAction);
}

bool jeo_hasOwnershipTransferAction(const URL& url) {
  return jeo_containsQueryParam(url, kSharingActionName, kOwnershipTransferAction);
}

bool jeo_hasCollaboratorAccount(const URL& url) {
  for (const auto& item : queryItemsOf(url)) {
    if (item.name == kCollaboratorAccountName) return item.value && QEMLeadingIntegerValue(*item.value) == 1;
  }
  return false;
}

std::optional<std::string> jeo_extractApprovalID(const URL& url) {
  auto fragment = fragmentOf(url);
  if (!fragment || fragment->empty()) return std::nullopt;
  for (std::string_view part : split(*fragment, '&')) {
    auto pieces = split(part, '=');
    if (pieces.size() == 2 && pieces[0] == kApprovalName) return std::string(pieces[1]);
  }
  return std::nullopt;
}

bool jeo_hasApprovalListLink(const URL& url) {
  auto fragment = fragmentOf(url);
  if (!fragment || fragment->empty()) return false;
  for (std::string_view part : split(*fragment, '&')) {
    if (part == kApprovalListPart) return true;
  }
  return false;
}

std::string jeo_removeParamsFromPhotoPath(const URL& url) {
  auto components = QEMURLComponents::parse(url.absoluteString);
  if (!components) return "";
  std::string path = components->pathWithoutTrailingSlash();
  size_t equals = path.find('=');
  return equals == std::string::npos ? path : path.substr(0, equals);
}

URL jeo_scaledAvatarURLWithResolution(const URL& url, int64_t resolution) {
  auto imageUrl = OIVImageUrl::imageUrlWithURLString(url.absoluteString);
  if (!imageUrl) return url;
  auto options = jeo_defaultOptions();
  options->setSize(resolution, resolution);
  imageUrl->applyOptions(*options);
  if (!QEMURLComponents::parse(imageUrl->urlString())) return url;
  return URL{imageUrl->urlString()};
}

std::shared_ptr<OIVImageUrlOptions> jeo_defaultOptions() {
  auto options = OIVImageUrlOptions::defaultOptions();
  options->setAllowAlpha(true);
  options->setAllowAnimationAlpha(true);
  options->setPreferSyncImageDecoding(true);
  return options;
}
