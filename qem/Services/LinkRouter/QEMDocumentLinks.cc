#include "qem/Services/LinkRouter/QEMDocumentLinks.h"

#include <vector>

#include "qem/Libraries/FileKit/QEMURLComponents.h"
#include "qem/Services/AppRouter/QEMHostFault.h"
#include "qem/Services/AppRouter/QEMSystemURLOpening.h"

namespace {

// The path split at "/" (the leading empty component included); empty when
// the URL is not on the document host.
std::vector<std::string> documentPathComponents(const platform::app::URL& url) {
  auto components = QEMURLComponents::parse(url.absoluteString);
  if (!components || components->host() != kQEMDocumentWebHost) return {};
  std::vector<std::string> parts;
  const std::string path = components->pathWithoutTrailingSlash();
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

}  // namespace

QEMDocumentApplication QEMDocumentApplicationForURL(const platform::app::URL& url) {
  auto parts = documentPathComponents(url);
  if (parts.size() <= 3 || parts[2] != "d") return QEMDocumentApplicationNone;
  if (parts[1] == "document") return QEMDocumentApplicationDocuments;
  if (parts[1] == "spreadsheets") return QEMDocumentApplicationSpreadsheets;
  if (parts[1] == "presentation") return QEMDocumentApplicationPresentations;
  return QEMDocumentApplicationNone;
}

std::optional<std::string> QEMDocumentFileIDFromURL(const platform::app::URL& url) {
  auto parts = documentPathComponents(url);
  if (parts.size() <= 3) return std::nullopt;
  return parts[3];
}

bool QEMDocumentAppIsInstalled(int64_t application, QEMSystemURLOpening& system) {
  switch (application) {
    case QEMDocumentApplicationDocuments:
      return IsAppAvailableToHandleDeepLink(kQEMDocumentsAppScheme, system);
    case QEMDocumentApplicationSpreadsheets:
      return IsAppAvailableToHandleDeepLink(kQEMSpreadsheetsAppScheme, system);
    case QEMDocumentApplicationPresentations:
      return IsAppAvailableToHandleDeepLink(kQEMPresentationsAppScheme, system);
    case QEMDocumentApplicationNone:
      QEM_ROUTER_FAULT("Cannot query availability for non-porla applications.");
      return false;
    default:
      QEM_ROUTER_FAULT("Invalid and unhandled case.");
      return false;
  }
}

bool IsAppAvailableToHandleDeepLink(const std::string& deepLink, QEMSystemURLOpening& system) {
  auto components = QEMURLComponents::parse(deepLink);
  if (!components || !components->scheme()) {
    QEM_ROUTER_FAULT("Invalid deep link was supplied: %@.", deepLink);
    return false;
  }
  const std::string scheme = QEMLowercased(*components->scheme());
  if (scheme == "https" || scheme == "http") {
    QEM_ROUTER_FAULT("http[s] links are not deep links, we cannot verify if a relevant app is available.");
    return false;
  }
  return system.canOpenURL(platform::app::URL{deepLink});
}
