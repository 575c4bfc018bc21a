#include "app/Application/Join/QEMMeetingGuestURLRegistration.h"

#include <cctype>
#include <utility>

#include "app/Application/Join/QEMMeetingLink.h"
#include "app/Logging/EUKLog.h"
#include "qem/Services/HostDependencies/QEMHostTabTypes.h"

QEMMeetingGuestURLRegistration::QEMMeetingGuestURLRegistration(std::string webHost, JoinHandler join)
    : webHost_(std::move(webHost)), join_(std::move(join)) {}

QEMAppRouterGuestRegistrationService::Claims QEMMeetingGuestURLRegistration::supportedURLs() const {
  std::string prefix = webHost_ + "/";
  for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return {{prefix, QEMGuestAppIdentifierCalls}};
}

bool QEMMeetingGuestURLRegistration::canOpenURL(const platform::app::URL& url, const QEMLinkSource&) {
  return QEMParseMeetingLink(url.absoluteString, webHost_).meetingCode.has_value();
}

bool QEMMeetingGuestURLRegistration::requestOpenURL(const platform::app::URL& url, const QEMLinkSource&,
                                                    std::optional<Error>& error) {
  const auto parsed = QEMParseMeetingLink(url.absoluteString, webHost_);
  if (!parsed.meetingCode) {
    EUK_LOG_ERROR("Meeting link refused: %@", *parsed.error);
    error = Error(kQEMMeetingLinkErrorDomain, 1, {{kErrorLocalizedDescriptionKey, *parsed.error}});
    return false;
  }
  if (join_) join_(*parsed.meetingCode);
  return true;
}
