#include "orvandakit/Services/CallingContacts/CallingContactsService.h"

Error MakeCallingContactsServiceError(CallingContactsServiceError error) {
  return Error(kCallingContactsServiceErrorDomain, static_cast<long>(error));
}

std::optional<CallingContactsServiceError> CallingContactsServiceErrorFromCode(int64_t code) {
  switch (code) {
    case 0:
      return CallingContactsServiceError::noEmailsFound;
    case 1:
      return CallingContactsServiceError::noTumoIDsFound;
    default:
      return std::nullopt;
  }
}

Promise<CallingContactsService::Contacts> CallingContactsService::resolveContactsFromEmails(
    const std::vector<std::string>& emails) {
  if (emails.empty()) {
    return Promise<Contacts>::withError(MakeCallingContactsServiceError(CallingContactsServiceError::noEmailsFound));
  }
  return lookUpEmails(emails);
}

Promise<CallingContactsService::Contacts> CallingContactsService::resolveContactsFromTumoIDs(
    const std::vector<std::string>& tumoIDs) {
  if (tumoIDs.empty()) {
    return Promise<Contacts>::withError(MakeCallingContactsServiceError(CallingContactsServiceError::noTumoIDsFound));
  }
  return lookUpTumoIDs(tumoIDs);
}
