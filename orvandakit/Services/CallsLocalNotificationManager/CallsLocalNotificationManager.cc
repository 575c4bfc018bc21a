#include "orvandakit/Services/CallsLocalNotificationManager/CallsLocalNotificationManager.h"

#include <algorithm>

#include "orvandakit/Common/Localization/LocalizedString.h"

bool IsCallsLocalNotificationNotAuthorized(const Error& error) {
  return error.domain() == kCallsLocalNotificationManagerErrorDomain &&
         error.code() == static_cast<long>(CallsLocalNotificationManagerError::notAuthorized);
}

Promise<Void> LocalNotificationCenter::add(LocalNotificationRequest request) {
  std::erase_if(delivered_, [&](const auto& n) { return n.identifier == request.identifier; });
  delivered_.push_back(std::move(request));
  return Promise<Void>::resolved();
}

void LocalNotificationCenter::removeDeliveredNotifications(const std::vector<std::string>& identifiers) {
  std::erase_if(delivered_, [&](const auto& n) {
    return std::find(identifiers.begin(), identifiers.end(), n.identifier) != identifiers.end();
  });
}

Promise<Void> CallsLocalNotificationManagerImpl::postKnockingNotification(
    const std::string& title, const std::string& body, int32_t type, const std::string& identifier,
    const std::optional<std::string>& callTitle) {
  if (!center_ || !center_->isAuthorized()) {
    return Promise<Void>::withError(Error(kCallsLocalNotificationManagerErrorDomain,
                                          static_cast<long>(CallsLocalNotificationManagerError::notAuthorized)));
  }
  LocalNotificationRequest request;
  request.identifier = identifier;
  request.body = body;
  request.categoryIdentifier = type == 0 ? "vosk_knocking" : "";
  if (!title.empty()) {
    request.title = title;
  } else if (callTitle && !callTitle->empty()) {
    std::string pattern = orvandakit::localizedString("Knocking_systemNotificationTitleFormat", "Your call: %@");
    const size_t at = pattern.find("%@");
    request.title = at == std::string::npos ? pattern : pattern.replace(at, 2, *callTitle);
  } else {
    request.title = orvandakit::localizedString("Knocking_systemNotificationTitlePlaceHolder", "Your call");
  }
  return center_->add(std::move(request));
}

void CallsLocalNotificationManagerImpl::removeDeliveredNotifications(const std::string& identifier) {
  if (center_) center_->removeDeliveredNotifications({identifier});
}
