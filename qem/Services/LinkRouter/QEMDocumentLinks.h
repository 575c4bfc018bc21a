#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/app/ApplicationTypes.h"

class QEMSystemURLOpening;

// The editor app of a document link of the maker's file-storage product.
enum QEMDocumentApplication : int64_t {
  QEMDocumentApplicationNone = 0,
  QEMDocumentApplicationDocuments = 1,
  QEMDocumentApplicationSpreadsheets = 2,
  QEMDocumentApplicationPresentations = 3,
};

// The document web host and the custom schemes of the three editor apps.
inline constexpr const char* kQEMDocumentWebHost = "docs.zintra.com";
inline constexpr const char* kQEMDocumentsAppScheme = "zintradocs://";
inline constexpr const char* kQEMSpreadsheetsAppScheme = "zintrasheets://";
inline constexpr const char* kQEMPresentationsAppScheme = "zintraslides://";

// "https://docs.zintra.com/<kind>/d/<file id>/…": the kind names the editor.
QEMDocumentApplication QEMDocumentApplicationForURL(const platform::app::URL& url);
// The path component after "d"; nullopt when the path has none.
std::optional<std::string> QEMDocumentFileIDFromURL(const platform::app::URL& url);
// Whether the editor app of |application| is installed (reported for other
// values).
bool QEMDocumentAppIsInstalled(int64_t application, QEMSystemURLOpening& system);
// Whether an installed app handles the custom-scheme |deepLink|; web links
// and text that is not a URL are reported and answer false.
bool IsAppAvailableToHandleDeepLink(const std::string& deepLink, QEMSystemURLOpening& system);
