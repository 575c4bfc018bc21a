#include "qem/Services/AppRouter/QEMAppRouterURLSupport.h"

#include <vector>

#include "qem/Libraries/FileKit/QEMURLComponents.h"
#include "qem/Services/AppRouter/QEMHostFault.h"

using platform::app::URL;

namespace {

bool isHashedUserIDItem(const QEMURLQueryItem& item) {
  return QEMEqualsIgnoringCase(item.name, kQEMHashedUserIDQueryItemName);
}

}  // namespace

std::optional<std::string> QEMHashedUserIDFromURL(const URL& url) {
  auto components = QEMURLComponents::parse(url.absoluteString);
  if (!components) return std::nullopt;
  std::optional<std::string> hashedUserID;
  bool found = false;
  for (const auto& item : components->queryItems().value_or(std::vector<QEMURLQueryItem>{})) {
    if (isHashedUserIDItem(item)) {
      hashedUserID = item.value;
      found = true;
    }
  }
  return found ? hashedUserID : std::nullopt;
}

std::optional<URL> QEMStripURL(const URL& url) {
  auto components = QEMURLComponents::parse(url.absoluteString);
  if (!components) return url;
  auto items = components->queryItems().value_or(std::vector<QEMURLQueryItem>{});
  std::vector<QEMURLQueryItem> kept;
  for (const auto& item : items) {
    if (!isHashedUserIDItem(item)) kept.push_back(item);
  }
  if (kept.size() == items.size()) return url;
  // Keep the other items exactly as they were written.
  std::string query;
  std::string_view raw = *components->percentEncodedQuery();
  size_t start = 0;
  while (true) {
    size_t end = raw.find('&', start);
    std::string_view part = raw.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    auto parsed = QEMQueryItemsFromString(part);
    bool isHuid = parsed && parsed->size() == 1 && isHashedUserIDItem(parsed->front());
    if (!isHuid) {
      if (!query.empty()) query += "&";
      query += std::string(part);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (kept.empty()) {
    components->setPercentEncodedQuery(std::nullopt);
  } else {
    components->setPercentEncodedQuery(query);
  }
  std::string rebuilt = components->string();
  if (!QEMURLComponents::parse(rebuilt)) {
    QEM_ROUTER_FAULT("Stripped URL should still be a valid URL.");
    return std::nullopt;
  }
  return URL{rebuilt};
}

std::optional<std::string> QEMURLMapKeyForURL(const URL& url) {
  auto components = QEMURLComponents::parse(url.absoluteString);
  if (!components || !components->host() || components->host()->empty()) return std::nullopt;
  std::string key = QEMLowercased(*components->host() + components->pathWithoutTrailingSlash());
  if (const auto& fragment = components->percentEncodedFragment()) {
    if (key.empty() || key.back() != '/') key += "/";
    key += "#" + *fragment;
  }
  return key;
}

std::optional<std::string> QEMLowercasedSchemeOfURL(const URL& url) {
  auto components = QEMURLComponents::parse(url.absoluteString);
  if (!components || !components->scheme()) return std::nullopt;
  return QEMLowercased(*components->scheme());
}
